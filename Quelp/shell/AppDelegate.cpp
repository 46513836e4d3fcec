#include "Quelp/shell/AppDelegate.h"
#include "Quelp/pasteguard/PasteGuard.h"

#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/browsers/ChromeAddonFolder.h"
#include "Quelp/browsers/SafariSupport.h"
#include "Quelp/claude/ClaudeCodeConnector.h"
#include "Quelp/desktop/DesktopWatcher.h"
#include "Quelp/hotkey/HotKey.h"
#include "Quelp/migration/LegacyMigration.h"
#include "Quelp/panels/QuickPanel.h"
#include "Quelp/phone/PhoneConnections.h"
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

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>
#include <QTimer>
#include <cstdio>

AppDelegate::AppDelegate(QStringList arguments, std::unique_ptr<PlatformServices> platform,
                         QObject *parent)
    : QObject(parent), arguments_(std::move(arguments)), platform_(std::move(platform)),
      root_(std::make_unique<CompositionRoot>(*platform_)) {
    lastNotificationClick = [] { return AlertCenter::lastClickAt(); };
}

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
    root_->buildServices();
    installChromeAddonCopy();
    startLocalServer();
    setUpAlertCenter();
    refreshClaudeCodeConnection();
    refreshSafariAddonState();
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

void AppDelegate::installChromeAddonCopy() {
    ChromeAddonFolder::installChromeAddonCopy();
}

void AppDelegate::startLocalServer() {
    root_->server()->start();
}

void AppDelegate::setUpAlertCenter() {
    root_->alerts()->setUp();
}

void AppDelegate::refreshClaudeCodeConnection() {
    root_->claudeCode().refresh();
    // Claude Code's settings may change while we run (a connect from the command line, Claude
    // Code itself, the user's editor): the state follows them.
    root_->claudeCode().watchSettings();
}

// Asked once at start, so that the status report shows what Safari says (on this desktop, the
// platform layer's answer for an add-on Safari does not know) rather than "unknown" until a view
// happens to ask.
void AppDelegate::refreshSafariAddonState() {
    root_->safari()->refresh();
}

// Each press of the shortcut opens or closes the quick panel.
void AppDelegate::registerHotKey() {
    QuickPanel *panel = root_->quickPanel();
    root_->hotKey()->onPress = [panel] { panel->toggle(); };
    root_->hotKey()->registerHotKey();
}

// The key tap is not built yet; the words are taken now, so that words beyond the bound are
// named in the log as soon as they are loaded or changed.
// The words Paste Guard watches for are checked by the composition root's Paste Guard words;
// the key tap for the desktop apps comes here.
void AppDelegate::startPasteGuard() {
    root_->pasteGuard()->start();
}

void AppDelegate::startDesktopWatcher() {
    root_->desktop()->start();
}

void AppDelegate::startUsageMeter() {
    root_->usage()->start();
}

void AppDelegate::startPhoneConnections() {
    root_->phones()->start();
}

void AppDelegate::startUpdater() {
    root_->updater()->start();
}

void AppDelegate::startRunningWatch() {
    root_->runningWatch()->start();
}

// The tray frog and its popover. Without a display there is no tray to show it in.
void AppDelegate::createMenuBar() {
    root_->buildMenuBar(QGuiApplication::platformName() != QLatin1String("offscreen"));
}

void AppDelegate::openOnboardingUnlessDone() {
    if (!root_->prefs()->onboardingDone())
        root_->windows()->openOnboarding();
}

void AppDelegate::applicationWillTerminate() {
    // Nothing to record when a switch ended the process, or it ends before start-up ran.
    if (endedBySwitch_ || !root_->runningWatch())
        return;
    root_->runningWatch()->mark();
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
    root_->windows()->openSettings();
}
