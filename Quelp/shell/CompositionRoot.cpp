#include "Quelp/shell/CompositionRoot.h"

#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/browsers/BrowserConnector.h"
#include "Quelp/browsers/ChromeAddonFolder.h"
#include "Quelp/browsers/ChromePages.h"
#include "Quelp/browsers/SafariSupport.h"
#include "Quelp/claude/ClaudeCodeConnector.h"
#include "Quelp/desktop/DesktopWatcher.h"
#include "Quelp/focus/Focuser.h"
#include "Quelp/focus/WindowArranger.h"
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/instructions/QtInstructionDialogs.h"
#include "Quelp/phone/NtfyPush.h"
#include "Quelp/phone/PhoneConnections.h"
#include "Quelp/platform/accessibility/AtspiTree.h"
#include "Quelp/platform/autostart/LoginItem.h"
#include "Quelp/platform/secrets/SecretService.h"
#include "Quelp/processes/ClaudeCodeProcesses.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/AppConfig.h"
#include "Quelp/settings/Keychain.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/SelfTestRun.h"
#include "Quelp/shell/PlatformServices.h"
#include "Quelp/shell/RunningWatch.h"
#include "Quelp/status/StatusReport.h"
#include "Quelp/updater/Updater.h"
#include "Quelp/usage/UsageMeter.h"
#include "WimbleCore/base/SharedInstance.h"

#include <QSysInfo>

#ifndef QUELP_VERSION
#define QUELP_VERSION "?"
#endif

namespace {

QDateTime currentTime() {
    return QDateTime::currentDateTimeUtc();
}

std::optional<QString> configured(const char *key) {
    return AppConfig::string(QString::fromLatin1(key));
}

} // namespace

CompositionRoot::Neighbours CompositionRoot::sharedNeighbours() {
    Neighbours n;
    n.alerts = &AlertCenter::shared();
    n.server = &LocalServer::shared();
    n.prefs = &Prefs::shared();
    n.usage = &UsageMeter::shared();
    n.desktop = &DesktopWatcher::shared();
    return n;
}

CompositionRoot::CompositionRoot(PlatformServices &platform) : m_platform(platform) {
    registerPlatform();
    buildClaudeCodeConnector();
}

CompositionRoot::~CompositionRoot() {
    SharedInstance<StatusReport>::set(nullptr);
    SharedInstance<RunningWatch>::set(nullptr);
    SharedInstance<Updater>::set(nullptr);
    SharedInstance<InstructionStore>::set(nullptr);
    SharedInstance<PhoneConnections>::set(nullptr);
    SharedInstance<NtfyPush>::set(nullptr);
    SharedInstance<BrowserConnector>::set(nullptr);
    SharedInstance<ChromePages>::set(nullptr);
    SharedInstance<SafariSupport>::set(nullptr);
    SharedInstance<Focuser>::set(nullptr);
    SharedInstance<ClaudeCodeProcesses>::set(nullptr);
    SharedInstance<ClaudeCodeConnector>::set(nullptr);
    SharedInstance<AtspiTree>::set(nullptr);
    Secrets::setPlatform(nullptr);
    m_statusReport.reset();
    m_runningWatch.reset();
    m_updater.reset();
    m_instructions.reset();
    m_phones.reset();
    m_ntfyPush.reset();
    m_browserConnector.reset();
    m_chromePages.reset();
    m_safari.reset();
    m_focuser.reset();
    m_processes.reset();
    m_claudeCode.reset();
}

// The secret store reads and writes through the bundle's Secret Service; the desktop watcher and
// the banner check still ask for the AT-SPI reader by type, so the bundle's one is registered.
void CompositionRoot::registerPlatform() {
    Secrets::setPlatform(&m_platform.secrets());
    if (m_platform.atspi())
        SharedInstance<AtspiTree>::set(m_platform.atspi());
}

void CompositionRoot::buildClaudeCodeConnector() {
    m_claudeCode = std::make_unique<ClaudeCodeConnector>(ClaudeCodeConnector::defaultLocations());
    SharedInstance<ClaudeCodeConnector>::set(m_claudeCode.get());
}

void CompositionRoot::buildServices(const Neighbours &neighbours,
                                    std::shared_ptr<InstructionDialogs> dialogs) {
    Q_ASSERT(neighbours.alerts && neighbours.server && neighbours.prefs && neighbours.usage &&
             neighbours.desktop);
    buildClaudeCodeProcesses();
    buildFocuser(neighbours);
    buildBrowsers(neighbours);
    buildPhoneDelivery(neighbours);
    buildInstructions(dialogs ? std::move(dialogs) : std::make_shared<QtInstructionDialogs>());
    buildUpdater();
    buildRunningWatch(neighbours);
    buildStatusReport(neighbours);
}

void CompositionRoot::buildClaudeCodeProcesses() {
    m_processes = std::make_unique<ClaudeCodeProcesses>(m_platform.processes());
    SharedInstance<ClaudeCodeProcesses>::set(m_processes.get());
}

void CompositionRoot::buildFocuser(const Neighbours &n) {
    Focuser::Services services;
    services.windows = &m_platform.windows();
    services.launcher = &m_platform.launcher();
    services.processes = &m_platform.processes();
    services.frontApp = &m_platform.frontApp();
    LocalServer *server = n.server;
    services.browserTab = [server](qint64 tab, qint64 window, const QString &browser) {
        (void)server->focusTab(tab, window, browser);
    };
    AlertCenter *alerts = n.alerts;
    services.clickResult = [alerts](const QVariantMap &result) {
        alerts->setLastClickResult(result);
    };
    services.clock = currentTime;
    m_focuser = std::make_unique<Focuser>(std::move(services));
    SharedInstance<Focuser>::set(m_focuser.get());
}

void CompositionRoot::buildBrowsers(const Neighbours &n) {
    Focuser *focuser = m_focuser.get();
    const auto activate = [focuser](const QString &appID) { focuser->activate(appID); };

    m_safari = std::make_unique<SafariSupport>(
        SafariSupport::Services{&m_platform.safari(), &m_platform.launcher(), activate});
    SharedInstance<SafariSupport>::set(m_safari.get());
    // Safari tabs come forward through the Safari add-on.
    SafariSupport *safari = m_safari.get();
    focuser->setSafariTab(
        [safari](qint64 tabId, qint64 windowId) { safari->focusTab(tabId, windowId); });

    ChromePages::Services pages;
    pages.launcher = &m_platform.launcher();
    pages.activate = activate;
    WindowSystem *windows = &m_platform.windows();
    pages.sideBySide = [windows](const QString &left, const QString &right) {
        WindowArranger::sideBySide(*windows, left, right);
    };
    pages.storeURL = [] { return configured(AppConfig::chromeWebStoreURL); };
    pages.teamID = [] { return Keychain::teamID(); };
    pages.installCopy = [] { ChromeAddonFolder::installChromeAddonCopy(); };
    pages.copyPath = [] { return ChromeAddonFolder::copyPath(); };
    m_chromePages = std::make_unique<ChromePages>(std::move(pages));
    SharedInstance<ChromePages>::set(m_chromePages.get());

    BrowserConnector::Services connector;
    connector.launcher = &m_platform.launcher();
    connector.openSafariSettings = [safari] { safari->openSafariSettings(); };
    ChromePages *chrome = m_chromePages.get();
    connector.openChromeWebStore = [chrome] { chrome->openChromeWebStore(); };
    connector.storeURL = [] { return configured(AppConfig::chromeWebStoreURL); };
    connector.teamID = [] { return Keychain::teamID(); };
    LocalServer *server = n.server;
    connector.hellos = [server] { return server->browserHellos(); };
    connector.connected = [server] { return server->connectedBrowsers(); };
    Prefs *prefs = n.prefs;
    connector.pasteGuardEnabled = [prefs] { return prefs->pasteGuardEnabled(); };
    AlertCenter *alerts = n.alerts;
    connector.postInfo = [alerts](const QString &title, const QString &body) {
        alerts->postInfo(title, body);
    };
    connector.clock = currentTime;
    m_browserConnector = std::make_unique<BrowserConnector>(std::move(connector));
    SharedInstance<BrowserConnector>::set(m_browserConnector.get());
}

void CompositionRoot::buildPhoneDelivery(const Neighbours &n) {
    Prefs *prefs = n.prefs;
    m_ntfyPush = std::make_unique<NtfyPush>(NtfyPush::defaultServer(),
                                            [prefs] { return prefs->ntfyTopic(); });
    SharedInstance<NtfyPush>::set(m_ntfyPush.get());

    PhoneConnections::Environment env;
    env.store = PhoneConnections::secretStore();
    env.relayURL = [] { return configured(AppConfig::relayURL); };
    env.macName = [] { return QSysInfo::machineHostName(); };
    env.playful = [prefs] { return prefs->playful(); };
    env.switchPhoneAlertsOn = [prefs] { prefs->setPhoneAlerts(true); };
    env.now = currentTime;
    m_phones = std::make_unique<PhoneConnections>(std::move(env));
    SharedInstance<PhoneConnections>::set(m_phones.get());
}

void CompositionRoot::buildInstructions(std::shared_ptr<InstructionDialogs> dialogs) {
    m_instructions = std::make_unique<InstructionStore>(std::move(dialogs));
    SharedInstance<InstructionStore>::set(m_instructions.get());
}

void CompositionRoot::buildUpdater() {
    m_updater = std::make_unique<Updater>([](const QString &key) { return AppConfig::string(key); },
                                          m_platform.updateControllers());
    SharedInstance<Updater>::set(m_updater.get());
}

void CompositionRoot::buildRunningWatch(const Neighbours &n) {
    RunningWatch::Services services;
    services.prefs = n.prefs;
    services.clock = currentTime;
    services.selfTest = [] { return SelfTestRun::active(); };
    Prefs *prefs = n.prefs;
    services.onboardingDone = [prefs] { return prefs->onboardingDone(); };
    services.playful = [prefs] { return prefs->playful(); };
    LoginItemService *login = &m_platform.loginItem();
    services.startsAtLogin = [login] { return LoginItem::enabled(*login); };
    AlertCenter *alerts = n.alerts;
    services.postNotice = [alerts](const QString &title, const QString &body, SettingsTab tab) {
        alerts->postNotice(title, body, tab);
    };
    m_runningWatch = std::make_unique<RunningWatch>(std::move(services));
    SharedInstance<RunningWatch>::set(m_runningWatch.get());
}

void CompositionRoot::buildStatusReport(const Neighbours &n) {
    StatusReport::Sources s;
    s.alerts = n.alerts;
    s.server = n.server;
    s.prefs = n.prefs;
    ClaudeCodeConnector *connector = m_claudeCode.get();
    s.claudeCodeConnected = [connector] { return connector->connected(); };
    InstructionStore *instructions = m_instructions.get();
    s.instructions = [instructions] { return instructions->items().size(); };
    PhoneConnections *phones = m_phones.get();
    s.phones = [phones] { return phones->phones(); };
    s.lastPhoneDelivery = [phones] { return phones->lastDelivery(); };
    UsageMeter *usage = n.usage;
    s.usage = [usage](UsageServiceID service) { return usage->snapshot(service); };
    s.usageCountsFile = [usage] { return usage->loadResult(); };
    Updater *updater = m_updater.get();
    s.updates = [updater] { return updater->lastCheck(); };
    DesktopWatcher *desktop = n.desktop;
    s.desktopAppsWatched = [desktop] { return desktop->watching(); };
    AccessibilityTree *tree = &m_platform.accessibility();
    s.accessibilityAllowed = [tree] { return tree->trusted(); };
    SafariSupport *safari = m_safari.get();
    s.safariAddonOn = [safari] { return safari->enabled(); };
    s.safariLastError = [safari] { return safari->lastSafariError(); };
    BrowserConnector *browsers = m_browserConnector.get();
    s.pendingConnects = [browsers] { return browsers->pending(); };
    // The desktop identifier of the program (its bundle identifier elsewhere).
    s.bundleID = QStringLiteral("com.marrowfen.quelp.mac");
    s.version = QStringLiteral(QUELP_VERSION);
    m_statusReport = std::make_unique<StatusReport>(std::move(s));
    SharedInstance<StatusReport>::set(m_statusReport.get());
}
