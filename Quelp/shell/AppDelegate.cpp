#include "Quelp/shell/AppDelegate.h"

#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/browsers/BrowserConnector.h"
#include "Quelp/browsers/ChromeAddonFolder.h"
#include "Quelp/claude/ClaudeCodeConnector.h"
#include "Quelp/desktop/DesktopWatcher.h"
#include "Quelp/focus/Focuser.h"
#include "Quelp/migration/LegacyMigration.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/pasteguard/PasteGuardWords.h"
#include "Quelp/phone/NtfyPush.h"
#include "Quelp/phone/PhoneConnections.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/Keychain.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/shell/CompositionRoot.h"
#include "Quelp/shell/FrogTray.h"
#include "Quelp/shell/PlatformServices.h"
#include "Quelp/shell/ReopenRule.h"
#include "Quelp/shell/RunningWatch.h"
#include "Quelp/shell/Switches.h"
#include "Quelp/status/StatusReport.h"
#include "Quelp/updater/Updater.h"
#include "Quelp/usage/UsageMeter.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/base/SharedInstance.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QTimer>
#include <cstdio>

AppDelegate::AppDelegate(QStringList arguments, std::unique_ptr<PlatformServices> platform,
                         QObject *parent)
    : QObject(parent), arguments_(std::move(arguments)), platform_(std::move(platform)),
      root_(std::make_unique<CompositionRoot>(*platform_)) {}

// The services and the platform under them stay until the process exits, as they always have:
// services of other parts still hold them, and nothing is torn down after the event loop.
AppDelegate::~AppDelegate() {
    (void)root_.release();
    (void)platform_.release();
}

void AppDelegate::applicationDidFinishLaunching() {
    runLegacyMigration();
    chooseSecretStore();
    if (answerClaudeCodeSwitches())
        return;
    wireServices();
    installChromeAddonCopy();
    startLocalServer();
    setUpAlertCenter();
    refreshClaudeCodeConnection();
    registerHotKey();
    startPasteGuard();
    startDesktopWatcher();
    startUsageMeter();
    startPhoneConnections();
    startUpdater();
    startRunningWatch();
    createMenuBar();
    openOnboardingUnlessDone();
    Log::line(QStringLiteral("Quelp: started"));
}

void AppDelegate::runLegacyMigration() {
    // The migration runs before the settings are loaded, so it works on the file itself.
    const std::unique_ptr<QSettings> store = Prefs::openProgramStore();
    (void)LegacyMigration::runIfNeeded(*store, LegacyMigration::defaultSources(),
                                       root_->claudeCode());
}

void AppDelegate::chooseSecretStore() {
    (void)Keychain::backend();
}

bool AppDelegate::answerClaudeCodeSwitches() {
    const Switches::ClaudeCode which = Switches::claudeCode(arguments_);
    if (which == Switches::ClaudeCode::none)
        return false;
    ClaudeCodeConnector &connector = root_->claudeCode();
    if (which == Switches::ClaudeCode::connect)
        connector.connect();
    else
        connector.disconnect();
    const QString message = connector.message().value_or(QString());
    const bool connected = connector.connected();
    std::printf("%s\n", Switches::claudeCodeLine(message, connected).toUtf8().constData());
    std::fflush(stdout);
    endedBySwitch_ = true;
    QCoreApplication::exit(0);
    return true;
}

void AppDelegate::wireServices() {
    root_->buildServices(CompositionRoot::sharedNeighbours());
    // The alert centre counts with the usage meter (its `shared` passes it in); the meter raises
    // its notices through the alert centre, which is built after it.
    UsageMeter::shared().setNotices(&AlertCenter::shared());
    lastNotificationClick = [] { return AlertCenter::lastClickAt(); };
    // Alerts reach the paired phones through the phone connections, and the ntfy topic through
    // the legacy push; the alert rules ask the phone connections whether a phone is paired.
    AlertCenter::shared().setPhoneDelivery(&PhoneConnections::shared());
    AlertCenter::shared().setLegacyPush(&NtfyPush::shared());
    Prefs::shared().setPairedPhones(&PhoneConnections::shared());
    // The local server hands Claude Code signals and browser events to the alert centre, and
    // every add-on hello to the browser connector.
    SharedInstance<AlertSignals>::set(&AlertCenter::shared());
    SharedInstance<HelloListener>::set(&BrowserConnector::shared());
    // A click brings the alert's source forward; a Claude Code hook's terminal is found by the
    // focuser.
    AlertCenter::shared().setSourceFocus(&Focuser::shared());
    // GET /status answers with the whole app's report.
    SharedInstance<StatusReportSource>::set(&StatusReport::shared());
}

void AppDelegate::installChromeAddonCopy() {
    ChromeAddonFolder::installChromeAddonCopy();
}

void AppDelegate::startLocalServer() {
    LocalServer::shared().start();
}

void AppDelegate::setUpAlertCenter() {
    AlertCenter::shared().setUp();
}

void AppDelegate::refreshClaudeCodeConnection() {
    ClaudeCodeConnector::shared().refresh();
}

void AppDelegate::registerHotKey() {}

// The key tap is not built yet; the words are taken now, so that words beyond the bound are
// named in the log as soon as they are loaded or changed.
void AppDelegate::startPasteGuard() {
    new PasteGuardWords(Prefs::shared(), &Prefs::shared());
}

void AppDelegate::startDesktopWatcher() {
    DesktopWatcher::shared().start();
}

void AppDelegate::startUsageMeter() {
    UsageMeter::shared().start();
}

void AppDelegate::startPhoneConnections() {
    PhoneConnections::shared().start();
}

void AppDelegate::startUpdater() {
    Updater::shared().start();
}

void AppDelegate::startRunningWatch() {
    RunningWatch::shared().start();
}

// Until the full menu-bar item exists: the frog with "Quit Quelp". Without a display there is
// no tray to show it in.
void AppDelegate::createMenuBar() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    menuBar_ = std::make_unique<FrogTray>();
}

void AppDelegate::openOnboardingUnlessDone() {}

void AppDelegate::applicationWillTerminate() {
    if (endedBySwitch_)
        return;
    RunningWatch::shared().mark();
}

void AppDelegate::applicationShouldHandleReopen() {
    Log::line(QStringLiteral("Quelp: reopened"));
    QTimer::singleShot(ReopenRule::checkDelayMs, this, &AppDelegate::checkReopen);
}

void AppDelegate::checkReopen() {
    const std::optional<QDateTime> lastClick =
        lastNotificationClick ? lastNotificationClick() : std::nullopt;
    if (!ReopenRule::shouldOpenSettings(lastClick, QDateTime::currentDateTimeUtc()))
        return;
    if (openSettings)
        openSettings();
}
