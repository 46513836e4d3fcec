/*
 * Builds the program's services over the platform bundle, ties them together and takes them down
 * again. The constructor makes just the part the Claude Code switches need; buildServices then
 * makes the rest in one order, and buildMenuBar comes last. Most services get raw pointers or
 * small closures over services built before them, so the order of the build calls is a dependency
 * order. Where two services need each other, the later one is handed over through a setter.
 * Services kept in SharedInstance are registered once built and withdrawn in the destructor before
 * they are deleted.
 */
#include "Quelp/shell/CompositionRoot.h"

#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/alerts/BannerCheck.h"
#include "Quelp/alerts/notes/AlertPermissions.h"
#include "Quelp/alerts/notes/SettingsNote.h"
#include "Quelp/browsers/BrowserConnector.h"
#include "Quelp/browsers/ChromeAddonFolder.h"
#include "Quelp/browsers/ChromePages.h"
#include "Quelp/browsers/SafariSupport.h"
#include "Quelp/claude/ClaudeCodeConnector.h"
#include "Quelp/desktop/DesktopWatcher.h"
#include "Quelp/editor/EditorView.h"
#include "Quelp/focus/Focuser.h"
#include "Quelp/focus/WindowArranger.h"
#include "Quelp/hotkey/HotKey.h"
#include "Quelp/hotkey/KeyboardLayout.h"
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/instructions/QtInstructionDialogs.h"
#include "Quelp/look/AccessibilityExplainer.h"
#include "Quelp/look/AccessibilityReady.h"
#include "Quelp/look/DesktopGuide.h"
#include "Quelp/look/DraftStore.h"
#include "Quelp/look/LookKit.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/menubar/FrogArt.h"
#include "Quelp/menubar/FrogView.h"
#include "Quelp/menubar/MenuBarItem.h"
#include "Quelp/menubar/MenuView.h"
#include "Quelp/menubar/PickRoad.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/onboarding/BrowserCardSources.h"
#include "Quelp/onboarding/BrowserConnectCard.h"
#include "Quelp/onboarding/OnboardingView.h"
#include "Quelp/panels/QuickPanel.h"
#include "Quelp/paste/MessageBoxConsent.h"
#include "Quelp/paste/MessageBoxNotice.h"
#include "Quelp/paste/Paster.h"
#include "Quelp/paste/QtPasteboard.h"
#include "Quelp/pasteguard/PasteGuard.h"
#include "Quelp/pasteguard/PasteGuardWords.h"
#include "Quelp/pasteguard/WarningPanel.h"
#include "Quelp/phone/NtfyPush.h"
#include "Quelp/phone/PhoneConnections.h"
#include "Quelp/phone/views/ConnectPhoneView.h"
#include "Quelp/phone/views/PhoneViews.h"
#include "Quelp/platform/autostart/LoginItem.h"
#include "Quelp/platform/processes/SnapshotProcessTable.h"
#include "Quelp/platform/secrets/SecretService.h"
#include "Quelp/platform/updates/UpdateController.h"
#include "Quelp/processes/ClaudeCodeProcesses.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/AppConfig.h"
#include "Quelp/settings/Keychain.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/SelfTestRun.h"
#include "Quelp/settingswindow/AlertsSettings.h"
#include "Quelp/settingswindow/GeneralSettings.h"
#include "Quelp/settingswindow/LibrarySettings.h"
#include "Quelp/settingswindow/PasteGuardSettings.h"
#include "Quelp/settingswindow/SettingsSelection.h"
#include "Quelp/settingswindow/SettingsTabs.h"
#include "Quelp/settingswindow/ShortcutOffer.h"
#include "Quelp/settingswindow/ShortcutRecorder.h"
#include "Quelp/shell/PlatformServices.h"
#include "Quelp/shell/RunningWatch.h"
#include "Quelp/status/StatusReport.h"
#include "Quelp/updater/Updater.h"
#include "Quelp/usage/EarlierUsageData.h"
#include "Quelp/usage/UsageMeter.h"
#include "Quelp/usage/views/UsageCard.h"
#include "Quelp/usage/views/UsageIntro.h"
#include "Quelp/usage/views/UsageViews.h"
#include "Quelp/windows/WindowManager.h"
#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/base/SharedInstance.h"
#include "WimbleCore/browser/AddonOrigin.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QSettings>
#include <QSysInfo>

#ifndef QUELP_VERSION
// A build that doesn't define the version still compiles, and the status report then shows "?". A
// definition must be a quoted string literal, because QStringLiteral works on literals only.
#define QUELP_VERSION "?"
#endif

namespace {

// The one clock handed to the phone connections, focuser, browser connector, running watch and
// quick panel. It gives UTC, so a change of the computer's time zone doesn't change how these
// times are expressed.
QDateTime currentTime() {
    return QDateTime::currentDateTimeUtc();
}

// Turns a key constant into the QString that AppConfig looks up. An empty optional is passed on as
// it is, so callers must handle a value that isn't configured.
std::optional<QString> configured(const char *key) {
    return AppConfig::string(QString::fromLatin1(key));
}

// Makes a service's `shared()` return the root's instance.
template <class T> void registerAs(const std::unique_ptr<T> &service) {
    // The registration holds a plain pointer and the unique_ptr stays the owner. Whatever is
    // registered here needs a matching withdraw in the destructor, or the shared pointer would
    // outlive its object.
    SharedInstance<T>::set(service.get());
}

// Withdraws the registration, then destroys the service.
template <class T> void withdraw(std::unique_ptr<T> &service) {
    // The pointer is cleared first so that code running during the service's destruction can't
    // reach the dying object through the registration. An empty unique_ptr is fine here: the reset
    // then does nothing.
    SharedInstance<T>::set(nullptr);
    service.reset();
}

// The popover's usage section shows the usage views' own cards.
class ViewUsageCards : public UsageCards {
public:
    // Keeps a reference, so the usage views must exist before this object is made and no card may
    // be asked for after they are gone.
    explicit ViewUsageCards(const UsageViews &views) : m_views(views) {}
    QWidget *card(UsageServiceID service, bool compact, QWidget *parent) override {
        return m_views.card(service, compact, parent);
    }

private:
    const UsageViews &m_views;
};

// A pick in the popover pastes through the paster, or opens the quick panel's fill-in form,
// into the window of the app that was in front before the popover opened.
class PanelInstructionPaster : public InstructionPaster {
public:
    // Holds references to three objects it doesn't own. The paster and the panel come from
    // buildQuickPaste, so that has to run before one of these is made.
    PanelInstructionPaster(Paster &paster, QuickPanel &panel, const WindowSystem &windows)
        : m_paster(paster), m_panel(panel), m_windows(windows) {}
    // The text goes to the paster together with the window found now, at the pick. When no window
    // is found the paster gets an empty optional and decides for itself what to do.
    void paste(const Instruction &instruction, const std::optional<FrontAppInfo> &target) override {
        m_paster.paste(instruction.text, windowOf(target));
    }
    void fillIn(const Instruction &instruction,
                const std::optional<FrontAppInfo> &target) override {
        // Nothing is pasted at this point: the panel takes over the instruction and remembers
        // nothing from here but the window, looked up the same way as for a direct paste.
        m_panel.show(instruction, windowOf(target));
    }

private:
    // The app's window, by its process; none when it has no window we can name.
    std::optional<quint64> windowOf(const std::optional<FrontAppInfo> &target) const {
        // A process id of 0 counts as unknown. Without this test it would match the first window
        // whose own process id is 0, and the text could be aimed at an unrelated window.
        if (!target || target->pid == 0)
            return std::nullopt;
        // The first match in the window system's order wins. With windows 7 (process 40), 9
        // (process 52) and 11 (process 52), a target of process 52 gives window 9, even if the
        // user last worked in 11.
        for (const ClientWindow &window : m_windows.clientWindows())
            if (window.pid == target->pid)
                return window.id;
        return std::nullopt;
    }

    Paster &m_paster;
    QuickPanel &m_panel;
    const WindowSystem &m_windows;
};

} // namespace

// After the constructor alone the secret store has its platform and the Claude Code connector is
// registered, while the other service pointers are still empty. The platform is kept by reference
// and must outlive this root.
CompositionRoot::CompositionRoot(PlatformServices &platform) : m_platform(platform) {
    registerPlatform();
    buildClaudeCodeConnector();
}

// Users go before what they use: the menu bar before the quick panel and paster its picks reach,
// the paste guard before the warning panel it shows, the panel before the paster. Members not
// named here, such as the process table and the draft store, are destroyed after this body, so
// they outlast the services that point to them. The body also works when buildServices never ran,
// since resetting an empty pointer does nothing. A new service needs its place in this order.
CompositionRoot::~CompositionRoot() {
    m_usageViews.reset();
    m_phoneViews.reset();
    m_menuBar.reset();
    withdraw(m_quickPanel);
    withdraw(m_pasteGuard);
    m_warningPanel.reset();
    withdraw(m_paster);
    m_pasteNotice.reset();
    m_pasteConsent.reset();
    m_pasteboard.reset();
    withdraw(m_hotKey);
    m_keyboardLayout.reset();
    withdraw(m_windows);
    withdraw(m_lookKit);
    withdraw(m_statusReport);
    withdraw(m_runningWatch);
    withdraw(m_updater);
    withdraw(m_instructions);
    withdraw(m_browserConnector);
    withdraw(m_chromePages);
    withdraw(m_safari);
    withdraw(m_desktop);
    withdraw(m_focuser);
    withdraw(m_server);
    withdraw(m_alerts);
    withdraw(m_bannerCheck);
    withdraw(m_phones);
    withdraw(m_ntfyPush);
    withdraw(m_processes);
    withdraw(m_moods);
    withdraw(m_usage);
    withdraw(m_prefs);
    // Prefs works on a reference to this store, so the store goes after it.
    m_store.reset();
    withdraw(m_claudeCode);
    // The secret store keeps a pointer into the platform bundle. It is cleared last, so services
    // that reach for secrets while they shut down still find it, and before the bundle itself can
    // go.
    Secrets::setPlatform(nullptr);
}

// The secret store reads and writes through the bundle's Secret Service.
void CompositionRoot::registerPlatform() {
    // Passes a pointer and no ownership: the Secret Service object belongs to the bundle, and the
    // destructor takes the pointer back.
    Secrets::setPlatform(&m_platform.secrets());
}

void CompositionRoot::buildClaudeCodeConnector() {
    m_claudeCode = std::make_unique<ClaudeCodeConnector>(ClaudeCodeConnector::defaultLocations());
    registerAs(m_claudeCode);
}

// A default Setup carries no store and no dialogs, so the program's own settings file and the Qt
// dialogs are used.
void CompositionRoot::buildServices() {
    buildServices(Setup());
}

// Call this once, after the constructor. Many build functions copy a raw pointer out of a member
// at the moment they run; moved too early, a call would hand on a null pointer without any error
// at compile time. Before moving a line, check which members its function reads and which later
// functions read the member it fills.
void CompositionRoot::buildServices(Setup setup) {
    // A store passed in the setup is moved in and used as it is. The program's own store is opened
    // only when none was given, because the conditional evaluates just one side.
    buildSettings(setup.store ? std::move(setup.store) : Prefs::openProgramStore());
    // The window registry comes this early because the focuser copies its pointer. It needs only
    // the settings and the platform; the editor, settings and tour builders are added to it
    // further down, once their services exist.
    buildWindows();
    buildUsageMeter();
    buildMoodCenter();
    buildClaudeCodeProcesses();
    buildPhoneDelivery();
    buildAlertCenter();
    buildLocalServer(setup.httpPort, setup.wsPort);
    buildFocuser();
    buildDesktopWatcher();
    buildBrowsers();
    // The dialogs are shared, so a caller that passes its own can keep a share and still reach
    // them after this call.
    buildInstructions(setup.dialogs ? std::move(setup.dialogs)
                                    : std::make_shared<QtInstructionDialogs>());
    buildUpdater();
    buildRunningWatch();
    buildStatusReport();
    // Makes only the word list. The guard itself needs the paster, the pasteboard and the moods,
    // so it follows in buildPasteGuardDesktop.
    buildPasteGuard();
    buildUsageViews();
    buildPhoneViews();
    buildQuickPaste();
    buildSettingsWindow();
    // Runs after the settings window's builder is set, which is fine: that builder reads the
    // guard's pointer when a page is made, not when the builder is stored.
    buildPasteGuardDesktop();
    buildOnboarding();
}

// The settings load after the migration, which works on the file itself.
void CompositionRoot::buildSettings(std::unique_ptr<QSettings> store) {
    // Prefs takes a reference to the object behind this pointer. Moving the unique_ptr leaves the
    // object where it is, but replacing the store after this would leave the settings on a deleted
    // one.
    m_store = std::move(store);
    m_prefs = std::make_unique<Prefs>(*m_store);
    registerAs(m_prefs);
}

// Self-tests and UI renders count into a file and a tracker key of their own.
void CompositionRoot::buildUsageMeter() {
    const QStringList arguments = SelfTestRun::processArguments();
    Prefs *prefs = m_prefs.get();
    UsageMeter::Setup setup;
    // The arguments and the process id together choose the file, so the choice has to be made
    // before the meter is built and stays fixed for the process.
    setup.recordsURL = UsageMeter::recordsURLFor(arguments, QCoreApplication::applicationPid());
    setup.prefs = prefs;
    // Stores the address of the key, not a copy, so the key has to live as long as the meter.
    setup.trackerKey = &UsageMeter::trackerKeyFor(arguments);
    setup.clock = UsageStore::systemClock;
    setup.saveInBackground = true;   // the alert road never waits for the disk
    setup.publishOncePerTurn = true; // a burst of counts is looked at once a turn
    // Captures the settings as a plain pointer. This holds because the destructor withdraws the
    // meter before the settings.
    setup.cleanUp = [prefs] {
        EarlierUsageData::remove(*prefs, AppPaths::support(), Keychain::backend());
    };
    m_usage = std::make_unique<UsageMeter>(std::move(setup));
    registerAs(m_usage);
}

// The frog's careful sentence follows the usage meter.
void CompositionRoot::buildMoodCenter() {
    // The meter must exist already: the mood centre receives its pointer and listens to its
    // signals. At the end the mood centre goes first.
    m_moods = std::make_unique<MoodCenter>(MoodCenter::Clock(), m_usage.get());
    MoodCenter *moods = m_moods.get();
    // Both signals lead to the same slot, so the sentence is looked at again when the counts
    // change and also when only the time has moved on. The mood centre is the receiver, and Qt
    // drops the connections when it is destroyed.
    QObject::connect(m_usage.get(), &UsageMeter::recordsChanged, moods,
                     &MoodCenter::refreshCareful);
    QObject::connect(m_usage.get(), &UsageMeter::nowChanged, moods, &MoodCenter::refreshCareful);
    registerAs(m_moods);
}

void CompositionRoot::buildClaudeCodeProcesses() {
    // One table serves the Claude Code lookup, the alert centre and the focuser. It isn't
    // registered or reset in the destructor's body, and so it is still there while those three are
    // being destroyed.
    m_processTable = std::make_unique<SnapshotProcessTable>(m_platform.processes());
    m_processes = std::make_unique<ClaudeCodeProcesses>(*m_processTable);
    registerAs(m_processes);
}

void CompositionRoot::buildPhoneDelivery() {
    Prefs *prefs = m_prefs.get();
    // The topic is asked for through a function, so a topic the user changes later is used without
    // building this service again.
    m_ntfyPush = std::make_unique<NtfyPush>(
        NtfyPush::defaultServer(), [prefs] { return prefs->ntfyTopic(); },
        m_platform.network().http());
    registerAs(m_ntfyPush);

    // The relay address, host name, tone and time are functions that are asked when needed. One
    // entry goes the other way: switchPhoneAlertsOn lets the phone connections write a setting.
    PhoneConnections::Environment env;
    env.http = &m_platform.network().http();
    env.store = PhoneConnections::secretStore();
    env.relayURL = [] { return configured(AppConfig::relayURL); };
    env.macName = [] { return QSysInfo::machineHostName(); };
    env.playful = [prefs] { return prefs->playful(); };
    env.switchPhoneAlertsOn = [prefs] { prefs->setPhoneAlerts(true); };
    env.now = currentTime;
    m_phones = std::make_unique<PhoneConnections>(std::move(env));
    registerAs(m_phones);
    // Setter (cycle): the alert rules in the settings ask whether a phone is paired, and the
    // phone connections read and switch settings, so they are built over the settings.
    prefs->setPairedPhones(m_phones.get());
}

void CompositionRoot::buildAlertCenter() {
    // Every alert handed to the notification server is checked for its banner on screen. The
    // check, built first since the alert centre records through it, reads the alert centre's
    // last delivery only once a check ends (cycle: the alert centre is reached through this root).
    BannerCheck::Services checks;
    checks.tree = &m_platform.accessibility();
    // Goes through this root because m_alerts is still empty on this line. A copy of its pointer
    // taken here would stay null for good. The function may therefore not be called before the
    // alert centre has been assigned below.
    checks.serverAnswer = [this] { return m_alerts->lastDesktopDelivery(); };
    m_bannerCheck = std::make_unique<BannerCheck>(std::move(checks));
    registerAs(m_bannerCheck);

    AlertCenter::Services services;
    services.notifier = &m_platform.notifier();
    services.sound = &m_platform.sound();
    services.idle = &m_platform.idle();
    services.frontApp = &m_platform.frontApp();
    services.moods = m_moods.get();
    services.prefs = m_prefs.get();
    services.usage = m_usage.get();
    services.bannerChecks = m_bannerCheck.get();
    services.phone = m_phones.get();
    services.legacy = m_ntfyPush.get();
    services.selfTest = [] { return SelfTestRun::active(); };
    services.phoneSuite = [] { return SelfTestRun::phoneSuite(); };
    services.processTable = m_processTable.get();
    const ClaudeCodeProcesses *processes = m_processes.get();
    // Tells "unknown" apart from "none". If a Claude process is found for the given pid and it has
    // two background shells, the answer is 2; if it has no shells, the answer is 0; if no Claude
    // process is found, the answer is empty. Callers shouldn't treat the empty answer as zero.
    services.processShells = [processes](qint32 pid) -> std::optional<qint64> {
        const auto claude = processes->claudeProcess(pid);
        if (!claude)
            return std::nullopt;
        return processes->backgroundShells(claude->claude, claude->chain).size();
    };
    m_alerts = std::make_unique<AlertCenter>(std::move(services));
    registerAs(m_alerts);
    // Setter (cycle): the meter raises its warnings and limit notices through the alert centre,
    // which counts with the meter (and shows the mood of the mood centre built over it).
    m_usage->setNotices(m_alerts.get());
}

// The browser connector and the status report read the server, so they are handed to it once
// they exist (see buildBrowsers and buildStatusReport).
void CompositionRoot::buildLocalServer(quint16 httpPort, quint16 wsPort) {
    LocalServer::Services services;
    services.alerts = m_alerts.get();
    services.prefs = m_prefs.get();
    services.network = &m_platform.network();
    // The store address and the team ID on the next line are read once, while the server is built.
    // The Chrome pages and the browser connector get functions for the same two values, so they
    // ask again at each use.
    services.origins.chromeStoreURL = configured(AppConfig::chromeWebStoreURL);
    services.origins.anyChrome = AddonOrigin::anyChromeAddon(Keychain::teamID());
    m_server = std::make_unique<LocalServer>(httpPort, wsPort, std::move(services));
    registerAs(m_server);
}

void CompositionRoot::buildFocuser() {
    Focuser::Services services;
    services.windows = &m_platform.windows();
    services.launcher = &m_platform.launcher();
    // The browser tab and click result entries below are closures over the server and the alert
    // centre, so both have to be built before the focuser.
    services.processes = m_processTable.get(); // one reading per Stop, shared with the shells
    services.frontApp = &m_platform.frontApp();
    LocalServer *server = m_server.get();
    // The result of focusTab is dropped on purpose, as the cast shows: the focuser's function type
    // has no way to report it back.
    services.browserTab = [server](qint64 tab, qint64 window, const QString &browser) {
        (void)server->focusTab(tab, window, browser);
    };
    AlertCenter *alerts = m_alerts.get();
    services.clickResult = [alerts](const QVariantMap &result) {
        alerts->setLastClickResult(result);
    };
    services.settings = m_windows.get();
    services.clock = currentTime;
    m_focuser = std::make_unique<Focuser>(std::move(services));
    registerAs(m_focuser);
    // Setter (cycle): a click brings the alert's source forward and a hook's terminal is found
    // by the focuser, which records its click results on the alert centre and reaches browser
    // tabs through the server, which hands its signals to the alert centre.
    alerts->setSourceFocus(m_focuser.get());
}

// Replies and limit messages the watcher sees are counted by the usage meter.
void CompositionRoot::buildDesktopWatcher() {
    DesktopWatcher::Services services;
    services.tree = &m_platform.accessibility();
    services.processes = &m_platform.processes();
    services.windows = &m_platform.windows(); // a window of a chat app wakes the watcher
    services.moods = m_moods.get();
    services.alerts = m_alerts.get();
    services.usage = m_usage.get();
    Prefs *prefs = m_prefs.get();
    // Read through a function, so switching desktop alerts on or off in the settings reaches the
    // watcher without building it again.
    services.enabled = [prefs] { return prefs->desktopAlerts(); };
    m_desktop = std::make_unique<DesktopWatcher>(std::move(services));
    registerAs(m_desktop);
}

void CompositionRoot::buildBrowsers() {
    Focuser *focuser = m_focuser.get();
    // Safari support and the Chrome pages each keep a copy of this closure, which holds a plain
    // pointer to the focuser. The destructor therefore withdraws both of them before the focuser.
    const auto activate = [focuser](const QString &appID) { focuser->activate(appID); };

    m_safari = std::make_unique<SafariSupport>(
        SafariSupport::Services{&m_platform.safari(), &m_platform.launcher(), activate});
    registerAs(m_safari);
    // Setter (cycle): Safari tabs come forward through the Safari add-on, and Safari support
    // brings Safari forward through the focuser.
    SafariSupport *safari = m_safari.get();
    focuser->setSafariTab(
        [safari](qint64 tabId, qint64 windowId) { safari->focusTab(tabId, windowId); });

    ChromePages::Services pages;
    pages.launcher = &m_platform.launcher();
    pages.activate = activate;
    WindowSystem *windows = &m_platform.windows();
    // The arranger is given two application names and the live window system, so the windows are
    // looked up when the pages ask for the layout and not now.
    pages.sideBySide = [windows](const QString &left, const QString &right) {
        WindowArranger::sideBySide(*windows, left, right);
    };
    pages.storeURL = [] { return configured(AppConfig::chromeWebStoreURL); };
    pages.teamID = [] { return Keychain::teamID(); };
    pages.installCopy = [] { ChromeAddonFolder::installChromeAddonCopy(); };
    pages.copyPath = [] { return ChromeAddonFolder::copyPath(); };
    m_chromePages = std::make_unique<ChromePages>(std::move(pages));
    registerAs(m_chromePages);

    // Built last of the browser services, since its closures reach Safari support, the Chrome
    // pages, the server, the settings and the alert centre. It is also the first of them to be
    // withdrawn.
    BrowserConnector::Services connector;
    connector.launcher = &m_platform.launcher();
    connector.openSafariSettings = [safari] { safari->openSafariSettings(); };
    ChromePages *chrome = m_chromePages.get();
    connector.openChromeWebStore = [chrome] { chrome->openChromeWebStore(); };
    connector.storeURL = [] { return configured(AppConfig::chromeWebStoreURL); };
    connector.teamID = [] { return Keychain::teamID(); };
    LocalServer *server = m_server.get();
    connector.hellos = [server] { return server->browserHellos(); };
    connector.connected = [server] { return server->connectedBrowsers(); };
    Prefs *prefs = m_prefs.get();
    connector.pasteGuardEnabled = [prefs] { return prefs->pasteGuardEnabled(); };
    AlertCenter *alerts = m_alerts.get();
    connector.postInfo = [alerts](const QString &title, const QString &body) {
        alerts->postInfo(title, body);
    };
    connector.clock = currentTime;
    m_browserConnector = std::make_unique<BrowserConnector>(std::move(connector));
    registerAs(m_browserConnector);
    // Setter (cycle): every add-on hello the server stores goes to the connector, which reads
    // the server's hellos and connected browsers.
    server->setHelloListener(m_browserConnector.get());
}

void CompositionRoot::buildInstructions(std::shared_ptr<InstructionDialogs> dialogs) {
    m_instructions = std::make_unique<InstructionStore>(std::move(dialogs));
    registerAs(m_instructions);
}

void CompositionRoot::buildUpdater() {
    // The updater gets a lookup function rather than values, and the platform's way to make a
    // controller. There may be no controller at all, so the menu tests for one before offering a
    // check.
    m_updater = std::make_unique<Updater>([](const QString &key) { return AppConfig::string(key); },
                                          m_platform.updateControllers());
    registerAs(m_updater);
}

void CompositionRoot::buildRunningWatch() {
    RunningWatch::Services services;
    Prefs *prefs = m_prefs.get();
    services.prefs = prefs;
    services.clock = currentTime;
    services.selfTest = [] { return SelfTestRun::active(); };
    services.onboardingDone = [prefs] { return prefs->onboardingDone(); };
    services.playful = [prefs] { return prefs->playful(); };
    LoginItemService *login = &m_platform.loginItem();
    // Asks the login item each time, because the user can change it while the program runs. A
    // value copied here would go stale.
    services.startsAtLogin = [login] { return LoginItem::enabled(*login); };
    AlertCenter *alerts = m_alerts.get();
    // The tab travels with the notice to the alert centre, so each notice names the settings page
    // it belongs to.
    services.postNotice = [alerts](const QString &title, const QString &body, SettingsTab tab) {
        alerts->postNotice(title, body, tab);
    };
    m_runningWatch = std::make_unique<RunningWatch>(std::move(services));
    registerAs(m_runningWatch);
}

void CompositionRoot::buildStatusReport() {
    // Most entries are functions, so a report shows the state at the moment it is asked for. The
    // captured pointers come from services built earlier; the two entries that need later ones go
    // through this root instead.
    StatusReport::Sources s;
    s.alerts = m_alerts.get();
    s.server = m_server.get();
    s.prefs = m_prefs.get();
    ClaudeCodeConnector *connector = m_claudeCode.get();
    s.claudeCodeConnected = [connector] { return connector->connected(); };
    InstructionStore *instructions = m_instructions.get();
    s.instructions = [instructions] { return instructions->items().size(); };
    PhoneConnections *phones = m_phones.get();
    s.phones = [phones] { return phones->phones(); };
    s.lastPhoneDelivery = [phones] { return phones->lastDelivery(); };
    UsageMeter *usage = m_usage.get();
    s.usage = [usage](UsageServiceID service) { return usage->snapshot(service); };
    s.usageCountsFile = [usage] { return usage->loadResult(); };
    Updater *updater = m_updater.get();
    s.updates = [updater] { return updater->lastCheck(); };
    DesktopWatcher *desktop = m_desktop.get();
    s.desktopAppsWatched = [desktop] { return desktop->watching(); };
    AccessibilityTree *tree = &m_platform.accessibility();
    s.accessibilityAllowed = [tree] { return tree->trusted(); };
    IdleTime *idle = &m_platform.idle();
    s.idleSeconds = [idle] { return idle->secondsSinceInput(); };
    s.idleSource = [idle] { return idle->source(); };
    SafariSupport *safari = m_safari.get();
    s.safariAddonOn = [safari] { return safari->enabled(); };
    s.safariLastError = [safari] { return safari->lastSafariError(); };
    BrowserConnector *browsers = m_browserConnector.get();
    s.pendingConnects = [browsers] { return browsers->pending(); };
    // Built later (it needs the paster); read at each request.
    s.pasteGuardDesktopActive = [this] { return m_pasteGuard && m_pasteGuard->active(); };
    // The desktop identifier of the program (its bundle identifier elsewhere).
    s.bundleID = QStringLiteral("com.marrowfen.quelp.mac");
    s.version = QStringLiteral(QUELP_VERSION);
    // Takes this root and not the layout pointer, because the keyboard layout is built later, in
    // buildQuickPaste. A pointer copied here would be null.
    s.describeShortcut = [this](qint64 code, qint64 modifiers) {
        return HotKey::describe(code, modifiers, m_keyboardLayout.get());
    };
    m_statusReport = std::make_unique<StatusReport>(std::move(s));
    registerAs(m_statusReport);
    // Setter (cycle): GET /status answers with the whole app's report, which reads the server.
    m_server->setStatusSource(m_statusReport.get());
}

// Every window is drawn in the kit's look, which follows the settings and the desktop; the
// registry opens the windows that register with it, and keeps what the user typed in a draft
// store that outlives any one window's content.
void CompositionRoot::buildWindows() {
    m_lookKit = std::make_unique<LookKit>(*m_prefs, m_platform.appearance());
    registerAs(m_lookKit);
    // Belongs to the root and not to the registry, since the editor's services point to the same
    // store.
    m_drafts = std::make_unique<DraftStore>();
    // A self-test must not move the user's real login entry: the tour's finish leaves it alone.
    LoginItemService *login = SelfTestRun::active() ? nullptr : &m_platform.loginItem();
    m_windows = std::make_unique<WindowManager>(WindowManager::Services{
        m_lookKit.get(), m_prefs.get(), m_drafts.get(), &m_platform.windows(), login});
    registerAs(m_windows);
}

void CompositionRoot::buildPasteGuard() {
    // Not registered as shared: the settings page and the desktop guard are handed this one
    // object, so both work with the same words.
    m_pasteGuardWords = std::make_unique<PasteGuardWords>(*m_prefs);
}

// The views open a service's usage page through the platform's launcher.
void CompositionRoot::buildUsageViews() {
    UsageViewSetup setup;
    AppLauncher &launcher = m_platform.launcher();
    setup.openURL = [&launcher](const QUrl &url) { launcher.openURL(url.toString()); };
    m_usageViews = std::make_unique<UsageViews>(*m_usage, *m_prefs, std::move(setup));
}

// The phone views show the tray's moving mascot pictures.
void CompositionRoot::buildPhoneViews() {
    PhoneViewServices services;
    services.phones = m_phones.get();
    services.prefs = m_prefs.get();
    services.alerts = m_alerts.get();
    services.appStoreURL = [] { return configured(AppConfig::iPhoneAppStoreURL); };
    services.teamID = [] { return Keychain::teamID(); };
    services.listProblem = [] { return Keychain::fileProblem(); };
    LookKit *kit = m_lookKit.get();
    // The motion setting is read when a picture is made. A picture that already exists isn't
    // touched by this closure when the setting changes.
    services.mascot = [kit](FrogPicture picture, int side, QWidget *parent) -> QWidget * {
        return new FrogView(picture, side, kit->look().reduceMotion, parent);
    };
    services.tools = ChannelNameBox::systemTools();
    m_phoneViews = std::make_unique<PhoneViews>(std::move(services));
}

// Call this before buildMenuBar. That function makes the default cards only when none are set, and
// then copies the plain pointer into the menu's services, so replacing the cards afterwards would
// delete the object the menu points to.
void CompositionRoot::setUsageCards(std::unique_ptr<UsageCards> cards) {
    m_usageCards = std::move(cards);
}

// Set before buildMenuBar, this keeps the default paster from being made. Unlike the cards, the
// paster is looked up through the member at each pick, so a later replacement also takes effect.
void CompositionRoot::setPaster(std::unique_ptr<InstructionPaster> paster) {
    m_instructionPaster = std::move(paster);
}

void CompositionRoot::buildMenuBar(bool withTray) {
    // Runs even without a tray, because the settings pages and the phone views draw frog pictures
    // too.
    FrogArt::initResources();
    // A second call changes nothing: closures and views already made keep their menu bar item.
    if (!withTray || m_menuBar)
        return;
    if (!m_usageCards)
        m_usageCards = std::make_unique<ViewUsageCards>(*m_usageViews);
    // The default paster takes references to the paster and the quick panel, so buildServices must
    // have finished before the menu bar is built.
    if (!m_instructionPaster)
        m_instructionPaster = std::make_unique<PanelInstructionPaster>(*m_paster, *m_quickPanel,
                                                                       m_platform.windows());

    WindowManager *windows = m_windows.get();
    InstructionStore *store = m_instructions.get();
    Updater *updater = m_updater.get();
    MenuActions actions;
    actions.openSettings = [windows] { windows->openSettings(); };
    actions.showTour = [windows] { windows->openOnboarding(); };
    // Without a controller the action stays an empty function, so the menu has to test it before
    // calling. The controller is tested again inside because the click comes much later than this
    // line.
    if (updater->controller())
        actions.checkForUpdates = [updater] {
            if (updater->controller())
                updater->controller()->checkForUpdates();
        };
    actions.importInstructions = [store] { store->importWithPanel(); };
    actions.exportInstructions = [store] { store->exportWithPanel(); };
    // Ends the event loop the ordinary way, so aboutToQuit is sent and the delegate's termination
    // step runs.
    actions.quit = [] { QCoreApplication::quit(); };
    KeyboardLayout *layout = m_keyboardLayout.get();
    actions.describeShortcut = [layout](qint64 code, qint64 modifiers) {
        return HotKey::describe(code, modifiers, layout);
    };
    HotKey *hotKey = m_hotKey.get();
    // Translates the hot key's reach into the menu's own type: x11Windows becomes x11Apps, for
    // example. With no hot key object the answer is everyApp, and only an explicit none from the
    // hot key gives none. There is no default case, so a compiler that warns about switches can
    // point out a new value.
    actions.shortcutReach = [hotKey] {
        if (!hotKey)
            return MenuPresenter::ShortcutReach::everyApp;
        switch (hotKey->reach()) {
        case HotKey::Reach::everyWindow:
            return MenuPresenter::ShortcutReach::everyApp;
        case HotKey::Reach::x11Windows:
            return MenuPresenter::ShortcutReach::x11Apps;
        case HotKey::Reach::none:
            break;
        }
        return MenuPresenter::ShortcutReach::none;
    };
    actions.openEditor = [windows](const std::optional<Instruction> &item) {
        windows->openEditor(item);
    };
    actions.duplicate = [store](const Instruction &item) { store->duplicate(item); };
    actions.remove = [store](const Instruction &item) { store->remove(item); };
    actions.copyText = [](const QString &text) {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    };

    MenuView::Services services{store, m_usage.get(), m_prefs.get(), m_moods.get(),
                                m_usageCards.get()};
    // The build and opened closures are copied separately into the menu bar item, so the view is
    // shared through one holder on the heap. The QPointer inside it turns null when Qt destroys
    // the view, which keeps the opened closure from calling a deleted widget.
    auto view = std::make_shared<QPointer<MenuView>>();
    auto build = [this, windows, services, actions, view]() -> QWidget * {
        return windows->inject([this, services, actions, view]() -> QWidget * {
            // The pick closure follows m_menuBar and the paster through this root when the user
            // picks. It can't capture the menu bar item itself, which is only being constructed
            // further down from this very closure.
            auto *made = new MenuView(services, actions, [this](const Instruction &item) {
                PickRoad::pick(*m_menuBar, *m_instructionPaster, item);
            });
            *view = made;
            return made;
        });
    };
    auto opened = [view] {
        // Does nothing when no view has been made yet or the last one is gone.
        if (*view)
            (*view)->opened();
    };
    m_menuBar = std::make_unique<MenuBarItem>(MenuBarItem::Services{m_prefs.get(), m_moods.get(),
                                                                    m_usage.get(), m_lookKit.get(),
                                                                    &m_platform.frontApp()},
                                              build, opened);
}

// The hot key opens the quick panel (see AppDelegate::registerHotKey), whose picks go through
// the paster into the window that was in front; the registry's editor saves into the store.
void CompositionRoot::buildQuickPaste() {
    // The layout comes first because the hot key and the paster both take its pointer. The
    // destructor frees it after both of them.
    m_keyboardLayout = std::make_unique<KeyboardLayout>(m_platform.currentKeymap());
    m_hotKey = std::make_unique<HotKey>(HotKey::Services{
        &m_platform.keyGrabber(), m_prefs.get(), m_keyboardLayout.get(), &m_platform.processes(),
        m_platform.desktopSession(), m_platform.desktopShortcut()});
    registerAs(m_hotKey);
    HotKey *hotKey = m_hotKey.get();
    // Covers later changes of the shortcut only. The first registration is a start-up step of the
    // application delegate.
    QObject::connect(m_prefs.get(), &Prefs::hotKeyChanged, hotKey, &HotKey::registerHotKey);

    m_pasteboard = std::make_unique<QtPasteboard>();
    m_pasteNotice = std::make_unique<MessageBoxNotice>();
    m_pasteConsent = std::make_unique<MessageBoxConsent>();
    // The services are filled by position, so a new field in Paster::Services has to be added here
    // in the same place. Notice, consent and pasteboard are built just above because their
    // pointers are copied now.
    m_paster = std::make_unique<Paster>(Paster::Services{
        m_pasteboard.get(), &m_platform.keyInjector(), &m_platform.windows(),
        m_keyboardLayout.get(), m_pasteNotice.get(),
        SessionRules::nativeWindowsPossible(m_platform.desktopSession()), m_platform.nativeKeys(),
        m_pasteConsent.get(), m_platform.nativeClipboard()});
    registerAs(m_paster);

    QuickPanel::Services panel;
    panel.kit = m_lookKit.get();
    panel.store = m_instructions.get();
    panel.paster = m_paster.get();
    panel.windows = &m_platform.windows();
    panel.grabber = &m_platform.keyGrabber();
    panel.clock = currentTime;
    m_quickPanel = std::make_unique<QuickPanel>(std::move(panel));
    registerAs(m_quickPanel);

    EditorView::Services editor{m_instructions.get(), m_drafts.get(), m_prefs.get(), m_moods.get()};
    // The closure keeps its own copy of the editor services and makes a new view for each call.
    // The draft store in them is the same object each time, so what was typed can survive the
    // view.
    m_windows->setEditorBuilder(
        [editor](const Instruction &draft, bool isNew, std::function<void()> close) -> QWidget * {
            return new EditorView(editor, draft, isNew, std::move(close));
        });
}

void CompositionRoot::buildSettingsWindow() {
    // Held by the root and not by the window's content, so the chosen tab is still known when the
    // content is built again. It is connected before the builder is set, so a tab chosen by the
    // registry reaches it before any page exists.
    m_settingsSelection = std::make_unique<SettingsSelection>();
    SettingsSelection *selection = m_settingsSelection.get();
    QObject::connect(m_windows.get(), &WindowManager::settingsTabSelected, selection,
                     &SettingsSelection::setTab);
    // Captures this root, so the pages pick up their services when the window is built. That is
    // how the paste guard, which is made after this function, still reaches its page.
    m_windows->setSettingsBuilder([this, selection]() -> QWidget * {
        return new SettingsTabs(
            *selection,
            [this](SettingsTab tab, QWidget *parent) { return settingsPage(tab, parent); },
            m_prefs.get());
    });
}

QWidget *CompositionRoot::settingsPage(SettingsTab tab, QWidget *parent) {
    // Three tabs return from inside the switch after making their page. The alerts tab leaves it
    // and gets its page below, which also gives the function a result for a value outside the
    // enumeration.
    switch (tab) {
    case SettingsTab::usage:
        return m_usageViews->settingsPage(parent);
    case SettingsTab::general: {
        WindowManager *windows = m_windows.get();
        return new GeneralSettings(
            GeneralSettings::Services{*m_prefs, *m_claudeCode, m_platform.loginItem(),
                                      m_alerts.get(), m_updater->controller(),
                                      [windows] { windows->openOnboarding(); },
                                      SelfTestRun::active()},
            parent);
    }
    case SettingsTab::pasteGuard: {
        // A local reference, captured by reference in the closure below. The capture refers to the
        // bundle itself and not to this function's variable, so it remains valid after the
        // function returns.
        PlatformServices &platform = m_platform;
        LookKit *kit = m_lookKit.get();
        const std::function<bool()> trusted = AccessibilityReady::of(platform.accessibility());
        // The two empty braces hold the places of the mascot and the explainer, which are set by
        // name below. The guard's pointer is read now, when the page is made.
        PasteGuardSettings::Services services{
            *m_prefs, m_pasteGuardWords.get(), {}, {}, m_pasteGuard.get()};
        services.mascot = [kit](QWidget *within) -> QWidget * {
            return new FrogView(FrogPicture::stop, 112, kit->look().reduceMotion, within);
        };
        services.explainer = [&platform, trusted](QWidget *within) -> QWidget * {
            DesktopSettings &settings = platform.desktopSettings();
            return new AccessibilityExplainer(DesktopGuide::forDesktop(settings), trusted, settings,
                                              within);
        };
        return new PasteGuardSettings(std::move(services), parent);
    }
    case SettingsTab::instructions: {
        PlatformServices &platform = m_platform;
        LookKit *kit = m_lookKit.get();
        WindowManager *windows = m_windows.get();
        const std::function<bool()> trusted = AccessibilityReady::of(platform.accessibility());
        // Filled by position up to the hot key. The five empty places are set by name below:
        // mascot, explainer, trusted, newInstruction and shortcut.
        LibrarySettings::Services services{
            *m_prefs, *m_instructions, m_hotKey.get(), {}, {}, {}, {}, {}};
        services.mascot = [kit](QWidget *within) -> QWidget * {
            return new FrogView(FrogPicture::sleepy, 112, kit->look().reduceMotion, within);
        };
        services.explainer = [&platform, trusted](QWidget *within) -> QWidget * {
            DesktopSettings &settings = platform.desktopSettings();
            return new AccessibilityExplainer(DesktopGuide::forDesktop(settings), trusted, settings,
                                              within);
        };
        services.trusted = trusted;
        services.newInstruction = [windows] { windows->openEditor(); };
        Prefs *prefs = m_prefs.get();
        HotKey *hotKey = m_hotKey.get();
        const KeyboardLayout *layout = m_keyboardLayout.get();
        // The recorder is made only when the page asks for it, with the parent that the page
        // passes. The captured pointers belong to the root, so the closure doesn't depend on this
        // function's variables.
        services.shortcut = [prefs, hotKey, layout](QWidget *within) -> QWidget * {
            return new ShortcutRecorder(ShortcutRecorder::Services{*prefs, hotKey, layout, {}},
                                        within);
        };
        return new LibrarySettings(std::move(services), parent);
    }
    case SettingsTab::alerts:
        break;
    }
    return alertsPage(parent);
}

// The notes, the explainer, the phone set-up and the browser cards the Alerts page embeds.
QWidget *CompositionRoot::alertsPage(QWidget *parent) {
    PlatformServices &platform = m_platform;
    DesktopSettings &desktop = platform.desktopSettings();
    // Worked out once per page and copied into the closures, so the notes and the explainer on one
    // page give the same directions.
    const DesktopSettingsGuide guide = DesktopGuide::forDesktop(desktop);
    AlertCenter *alerts = m_alerts.get();
    Prefs *prefs = m_prefs.get();
    const std::function<bool()> trusted = AccessibilityReady::of(platform.accessibility());
    AlertsSettings::Services services{*prefs, *alerts, guide, {}, {}, {}, {},
                                      {},     trusted, {},    {}, {}, {}};
    // Made without a parent because the page that will own it doesn't exist yet, while the note
    // closures already need its address. From here until setParent below nothing owns it, so no
    // early return may be put in between.
    auto *permissions = new AlertCenterPermissions(*alerts);
    services.previewsNote = [guide, permissions, &desktop](QWidget *within) -> QWidget * {
        return new PreviewsHiddenNote(guide, *permissions, desktop, within);
    };
    services.soundsNote = [guide, permissions, prefs, &desktop](QWidget *within) -> QWidget * {
        return new SoundsOffNote(guide, *permissions, *prefs, desktop, within);
    };
    services.explainer = [guide, trusted, &desktop](QWidget *within) -> QWidget * {
        return new AccessibilityExplainer(guide, trusted, desktop, within);
    };
    PhoneViews *phones = m_phoneViews.get();
    services.phoneOffered = [phones] { return phones->offered(); };
    services.phoneView = [phones](QWidget *within) -> QWidget * {
        return phones->connectPhoneView(within);
    };
    LocalServer *server = m_server.get();
    BrowserConnector *connector = m_browserConnector.get();
    SafariSupport *safari = m_safari.get();
    services.browserCard = [server, connector, safari, &platform](BrowserKind browser,
                                                                  QWidget *within) -> QWidget * {
        return BrowserCards::make(browser, true, *server, *connector, *safari, platform.launcher(),
                                  within);
    };
    services.safariInstalled = [connector] { return connector->isInstalled(BrowserKind::safari); };
    services.refreshSafari = [safari] { safari->refresh(); };
    IdleTime *idle = &platform.idle();
    // Asks whether a reading exists, not how large it is. Input just now, a reading of 0 seconds,
    // still counts as known; only an empty optional doesn't.
    services.idleKnown = [idle] { return idle->secondsSinceInput().has_value(); };
    auto *page = new AlertsSettings(std::move(services), parent);
    permissions->setParent(page); // lives as long as the page's notes
    return page;
}

// The paste-key guard of the desktop chat apps and its warning, over the paster and the words.
void CompositionRoot::buildPasteGuardDesktop() {
    // Needs the paster and pasteboard from buildQuickPaste, the words, the moods and the look kit,
    // so it runs near the end of buildServices.
    PasteKeyTap *tap = &m_platform.pasteKeyTap();
    WarningPanel::Services warning;
    warning.kit = m_lookKit.get();
    warning.paster = m_paster.get();
    warning.windows = &m_platform.windows();
    warning.mood = m_moods.get();
    // The tap's answer is dropped, so the panel doesn't learn whether the window really came
    // forward.
    warning.activate = [tap](quint64 window) { (void)tap->activateForPress(window); };
    m_warningPanel = std::make_unique<WarningPanel>(std::move(warning));
    WarningPanel *panel = m_warningPanel.get();
    Prefs *prefs = m_prefs.get();
    PasteGuardWords *words = m_pasteGuardWords.get();
    // Filled by position, so the order must match PasteGuard::Services. The settings switch and
    // the taken words are functions and are read at each use, so changes apply at once. The last
    // two tie the guard to the panel: one shows a scan result for the target window, the other
    // tells whether a warning is already on screen.
    PasteGuard::Services services{tap,
                                  &m_platform.frontApp(),
                                  &m_platform.windows(),
                                  m_pasteboard.get(),
                                  m_paster.get(),
                                  [prefs] { return prefs->pasteGuardEnabled(); },
                                  [words] { return words->words().taken; },
                                  [panel](const ScanResult &result, const QString &appName,
                                          quint64 target) { panel->show(result, appName, target); },
                                  [panel] { return panel->visible(); }};
    m_pasteGuard = std::make_unique<PasteGuard>(std::move(services));
    registerAs(m_pasteGuard);
}

// The tour embeds the phone set-up, the usage explainer, the browser cards and the accessibility
// explainer of their own parts; its finish is the registry's (login entry, done, close).
void CompositionRoot::buildOnboarding() {
    PlatformServices &platform = m_platform;
    TourServices tour;
    tour.prefs = m_prefs.get();
    // Lives with the registry, whose windows show it.
    tour.permissions = new AlertCenterPermissions(*m_alerts, m_windows.get());
    tour.desktopSettings = &platform.desktopSettings();
    const std::function<bool()> trusted = AccessibilityReady::of(platform.accessibility());
    tour.accessibilityExplainer = [&platform, trusted](QWidget *parent) -> QWidget * {
        DesktopSettings &settings = platform.desktopSettings();
        return new AccessibilityExplainer(DesktopGuide::forDesktop(settings), trusted, settings,
                                          parent);
    };
    PhoneViews *phones = m_phoneViews.get();
    tour.phoneOffered = [phones] { return phones->offered(); };
    tour.phoneView = [phones](QWidget *parent) -> QWidget * {
        return phones->connectPhoneView(parent);
    };
    UsageViews *usage = m_usageViews.get();
    tour.usageIntro = [usage](QWidget *parent) -> QWidget * { return usage->intro(parent); };
    LocalServer *server = m_server.get();
    BrowserConnector *connector = m_browserConnector.get();
    SafariSupport *safari = m_safari.get();
    // Differs from the card on the Alerts page in one argument: false here, true there. Both read
    // the same server, connector and Safari support, so the two places show the same connection
    // state.
    tour.browserCard = [server, connector, safari, &platform](BrowserKind browser,
                                                              QWidget *parent) -> QWidget * {
        return BrowserCards::make(browser, false, *server, *connector, *safari, platform.launcher(),
                                  parent);
    };
    tour.safariHere = [connector] { return connector->isInstalled(BrowserKind::safari); };
    tour.defaultBrowser = [safari] { return safari->defaultBrowser(); };
    tour.refreshSafari = [safari] { safari->refresh(); };
    HotKey *hotKey = m_hotKey.get();
    // Gives null when there is no hot key, so the tour must cope with a missing widget here.
    tour.shortcutOffer = [hotKey](QWidget *parent) -> QWidget * {
        return hotKey ? ShortcutOffer::makeIfOffered(*hotKey, parent) : nullptr;
    };
    Prefs *prefs = m_prefs.get();
    // The builder keeps its own copy of the tour services, so the local variable may go. The steps
    // are worked out again for each tour window, which lets a tour opened later follow what has
    // changed since, such as a browser that was installed in the meantime.
    m_windows->setOnboardingBuilder(
        [prefs, tour](int page, std::function<void()> finish) -> QWidget * {
            return new OnboardingView(*prefs, OnboardingView::steps(tour), page, std::move(finish));
        });
}
