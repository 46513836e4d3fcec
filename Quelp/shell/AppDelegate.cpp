#include "Quelp/shell/AppDelegate.h"
#include "Quelp/pasteguard/PasteGuard.h"

#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/alerts/DesktopPoster.h"
#include "Quelp/browsers/ChromeAddonFolder.h"
#include "Quelp/browsers/SafariSupport.h"
#include "Quelp/claude/ClaudeCodeConnector.h"
#include "Quelp/desktop/DesktopWatcher.h"
#include "Quelp/hotkey/HotKey.h"
#include "Quelp/menubar/MenuBarItem.h"
#include "Quelp/menubar/NoTrayNotice.h"
#include "Quelp/migration/LegacyMigration.h"
#include "Quelp/panels/QuickPanel.h"
#include "Quelp/phone/PhoneConnections.h"
#include "Quelp/platform/install/InstallLayout.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/Keychain.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/shell/CompositionRoot.h"
#include "Quelp/shell/PlatformServices.h"
#include "Quelp/shell/ReopenRule.h"
#include "Quelp/shell/RunningWatch.h"
#include "Quelp/shell/Switches.h"
#include "Quelp/updater/Updater.h"
#include "Quelp/usage/UsageMeter.h"
#include "Quelp/windows/WindowManager.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/base/RoadTrace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QSettings>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int noTrayGraceMs = 3000;

} // namespace

AppDelegate::AppDelegate(QStringList arguments, std::unique_ptr<PlatformServices> platform,
                         QObject *parent)
    : QObject(parent), m_arguments(std::move(arguments)), m_platform(std::move(platform)),
      m_root(std::make_unique<CompositionRoot>(*m_platform)) {
    lastNotificationClick = [] { return AlertCenter::lastClickAt(); };
}

// The services and the platform under them stay until the process exits, as they always have:
// services of other parts still hold them, and nothing is torn down after the event loop.
AppDelegate::~AppDelegate() {
    (void)m_root.release();
    (void)m_platform.release();
}

void AppDelegate::applicationDidFinishLaunching() {
    runLegacyMigration();
    chooseSecretStore();
    if (answerClaudeCodeSwitches())
        return;
    watchSession();
    CompositionRoot::Setup setup;
    setup.store = std::move(m_store);
    m_root->buildServices(std::move(setup));
    RoadTrace::mark("start-services");
    startLocalServer();
    refreshClaudeCodeConnection();
    refreshSafariAddonState();
    registerHotKey();
    startUsageMeter();
    startPhoneConnections();
    startUpdater();
    createMenuBar();
    RoadTrace::mark("start-tray");
    tellWhenNoTray();
    openOnboardingUnlessDone();
    awaitLocalServer();
    RoadTrace::mark("start-done");
    Log::line(QStringLiteral("Quelp: started"));
    // What nobody waits on at start runs once the event loop has had its turn to show the icon.
    QTimer::singleShot(0, this, &AppDelegate::finishAfterTrayShown);
}

// The steps after the tray icon: each writes or asks something the first moments do not need,
// in the order they had in the start-up.
void AppDelegate::finishAfterTrayShown() {
    startPasteGuard();
    startDesktopWatcher();
    openBrowserPort();
    installChromeAddonCopy();
    setUpAlertCenter();
    startRunningWatch();
    setWindowIcon();
    RoadTrace::mark("start-after-tray");
}

void AppDelegate::runLegacyMigration() {
    // The migration runs before the settings are loaded, on the store they are then loaded from.
    m_store = Prefs::openProgramStore();
    (void)LegacyMigration::runIfNeeded(*m_store, LegacyMigration::defaultSources(),
                                       m_root->claudeCode());
}

// Without the session bus or the X server no alert reaches the user: one line, and a status
// that says the program failed.
void AppDelegate::watchSession() {
    SessionLink *link = m_platform->session();
    if (!link)
        return;
    QObject::connect(link, &SessionLink::lost, this, [](const QString &line) {
        Log::line(line);
        QCoreApplication::exit(1);
    });
    link->watch();
}

void AppDelegate::chooseSecretStore() {
    (void)Keychain::backend();
}

bool AppDelegate::answerClaudeCodeSwitches() {
    const Switches::ClaudeCode which = Switches::claudeCode(m_arguments);
    if (which == Switches::ClaudeCode::none)
        return false;
    ClaudeCodeConnector &connector = m_root->claudeCode();
    const bool done =
        which == Switches::ClaudeCode::connect ? connector.connect() : connector.disconnect();
    const QString message = connector.message().value_or(QString());
    const bool connected = connector.connected();
    // The status says whether the asked-for state was reached: connecting that ends "(not
    // connected)" failed, and so did any step that threw.
    const bool reached = which == Switches::ClaudeCode::connect ? done && connected : done;
    std::printf("%s\n", Switches::claudeCodeLine(message, connected).toUtf8().constData());
    std::fflush(stdout);
    m_endedBySwitch = true;
    QCoreApplication::exit(reached ? 0 : 1);
    return true;
}

void AppDelegate::installChromeAddonCopy() {
    ChromeAddonFolder::installChromeAddonCopy();
}

// The hook script's port opens while the rest of the start-up runs, and is open by the time
// the program says it started; the add-ons' port once the network is loaded.
void AppDelegate::startLocalServer() {
    m_root->server()->beginHTTP();
}

void AppDelegate::awaitLocalServer() {
    m_root->server()->awaitHTTP();
}

// The add-ons reconnect by themselves, so their port may open a moment after the start.
void AppDelegate::openBrowserPort() {
    m_root->server()->startWebSockets();
}

void AppDelegate::setUpAlertCenter() {
    m_root->alerts()->setUp();
}

void AppDelegate::refreshClaudeCodeConnection() {
    m_root->claudeCode().refresh();
    // Claude Code's settings may change while we run (a connect from the command line, Claude
    // Code itself, the user's editor): the state follows them.
    m_root->claudeCode().watchSettings();
}

// Asked once at start, so that the status report shows what Safari says (on this desktop, the
// platform layer's answer for an add-on Safari does not know) rather than "unknown" until a view
// happens to ask.
void AppDelegate::refreshSafariAddonState() {
    m_root->safari()->refresh();
}

// Each press of the shortcut opens or closes the quick panel.
void AppDelegate::registerHotKey() {
    QuickPanel *panel = m_root->quickPanel();
    m_root->hotKey()->onPress = [panel] { panel->toggle(); };
    m_root->hotKey()->registerHotKey();
}

// The words Paste Guard watches for are checked by the composition root's Paste Guard words;
// the key tap for the desktop apps comes here, once the tray icon is up: trying the hold of the
// paste key costs its own X connection and round trips.
void AppDelegate::startPasteGuard() {
    m_root->pasteGuard()->start();
}

// Its first look at the window list reads every window's program; what the watched apps do is
// read a second at a time anyway, so that look waits for the tray icon.
void AppDelegate::startDesktopWatcher() {
    m_root->desktop()->start();
}

void AppDelegate::startUsageMeter() {
    m_root->usage()->start();
}

void AppDelegate::startPhoneConnections() {
    m_root->phones()->start();
}

void AppDelegate::startUpdater() {
    m_root->updater()->start();
}

void AppDelegate::startRunningWatch() {
    m_root->runningWatch()->start();
}

// The tray frog and its popover. Without a display there is no tray to show it in.
void AppDelegate::createMenuBar() {
    m_root->buildMenuBar(QGuiApplication::platformName() != QLatin1String("offscreen"));
}

// A tray host may come up a little after the program at login: asked once, after a grace time.
void AppDelegate::tellWhenNoTray() {
    if (!m_root->menuBar())
        return;
    QTimer::singleShot(noTrayGraceMs, this, [this] {
        if (MenuBarItem::trayAvailable())
            return;
        Log::line(QStringLiteral("Quelp: no tray on this desktop; told the user"));
        const bool gnome = m_platform->desktopSettings().kind() == DesktopKind::gnome;
        m_root->alerts()->postInfo(NoTrayNotice::title(), NoTrayNotice::body(gnome));
    });
}

void AppDelegate::openOnboardingUnlessDone() {
    if (m_root->prefs()->onboardingDone())
        return;
    setWindowIcon();
    m_root->windows()->openOnboarding();
}

// The frog for every window: the icon theme's, else the one beside the program. Set before the
// first window opens; reading the theme and the picture's format costs more than the tray icon.
void AppDelegate::setWindowIcon() {
    if (m_windowIconSet)
        return;
    m_windowIconSet = true;
    QApplication::setWindowIcon(QIcon::fromTheme(
        QStringLiteral("quelp"),
        QIcon(InstallLayout::notificationIcon(QCoreApplication::applicationFilePath()))));
}

void AppDelegate::applicationWillTerminate() {
    // The services outlive the event loop (see the destructor), so the notification pictures go
    // here: nothing of the run stays in the runtime folder.
    DesktopPoster::removePictureFiles();
    // Nothing to record when a switch ended the process, or it ends before start-up ran.
    if (m_endedBySwitch || !m_root->runningWatch())
        return;
    m_root->runningWatch()->mark();
}

void AppDelegate::applicationShouldHandleReopen() {
    Log::line(QStringLiteral("Quelp: reopened"));
    QTimer::singleShot(ReopenRule::checkDelayMs, this, &AppDelegate::checkReopen);
}

void AppDelegate::handleRequest(InstanceRequest request) {
    // Before start-up has built the services there is nothing to open yet.
    if (!m_root->quickPanel() || !m_root->windows())
        return;
    setWindowIcon();
    switch (request) {
    case InstanceRequest::quickPaste:
        Log::line(QStringLiteral("Quelp: quick paste asked for from the command line"));
        m_root->quickPanel()->toggle();
        break;
    case InstanceRequest::settings:
        Log::line(QStringLiteral("Quelp: settings asked for from the command line"));
        m_root->windows()->openSettings();
        break;
    case InstanceRequest::reopen:
        applicationShouldHandleReopen();
        break;
    }
}

void AppDelegate::checkReopen() {
    const std::optional<QDateTime> lastClick =
        lastNotificationClick ? lastNotificationClick() : std::nullopt;
    if (!ReopenRule::shouldOpenSettings(lastClick, QDateTime::currentDateTimeUtc()))
        return;
    setWindowIcon();
    // With no tray to click, a second start is the way to the menu.
    if (MenuBarItem *menuBar = m_root->menuBar(); menuBar && !MenuBarItem::trayAvailable()) {
        menuBar->openAsWindow();
        return;
    }
    m_root->windows()->openSettings();
}
