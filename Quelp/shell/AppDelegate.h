#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "WimbleCore/session/InstanceRequest.h"

class CompositionRoot;
class PlatformServices;
class QSettings;

// The application delegate: brings every long-lived service up in a fixed order once the event
// loop runs, answers the Claude Code switches, records the time on termination and handles a
// reopen. Each start-up step is one named function below; the services themselves are built by
// the composition root over the platform bundle. No step can stop the steps after it, except
// the Claude Code switches, which end the process.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate(QStringList arguments, std::unique_ptr<PlatformServices> platform,
                QObject *parent = nullptr);
    ~AppDelegate() override;

    // The time of the last notification click (AlertCenter; read under its lock).
    std::function<std::optional<QDateTime>()> lastNotificationClick;

public slots:
    void applicationDidFinishLaunching();
    // Termination (Quit, SIGTERM, SIGINT, SIGHUP): records the time for the running watch.
    void applicationWillTerminate();
    // Quelp was started again while it runs.
    void applicationShouldHandleReopen();
    // A later start asked for the quick-paste panel or the settings window.
    void handleRequest(InstanceRequest request);

private:
    // Start-up, in this order.
    void runLegacyMigration();       // 1
    void chooseSecretStore();        // 2
    bool answerClaudeCodeSwitches(); // 3: true when the process ends here
    void watchSession();             // with 3: a lost bus or X server ends the program
    // Then the composition root builds every other service, in the order of these steps.
    void startLocalServer();            // 5
    void refreshClaudeCodeConnection(); // 7
    void refreshSafariAddonState();     // with 7: Safari's answer, for the status report
    void registerHotKey();              // 8
    void startUsageMeter();             // 11
    void startPhoneConnections();       // 12
    void startUpdater();                // 13
    void createMenuBar();               // 15
    void tellWhenNoTray();              // with 15: no tray host, no frog: say so once
    void openOnboardingUnlessDone();    // 16
    void awaitLocalServer();            // with 5: the hook script's port is open by "started"
    // Once the tray icon is up (the next turn of the event loop), in this order.
    void finishAfterTrayShown();
    void startPasteGuard();        // 9: the paste key held in front of the chat apps
    void startDesktopWatcher();    // 10: the chat apps' windows
    void openBrowserPort();        // with 5: the add-ons' WebSocket port
    void installChromeAddonCopy(); // 4: the add-on's files where the user loads them from
    void setUpAlertCenter();       // 6: whether alerts and sounds reach the user
    void startRunningWatch();      // 14: the not-running notice and the heartbeat's first write
    void setWindowIcon();          // also before any window opens earlier

    void checkReopen();

    QStringList m_arguments;
    std::unique_ptr<PlatformServices> m_platform;
    std::unique_ptr<CompositionRoot> m_root;
    std::unique_ptr<QSettings> m_store; // the settings file, from the migration to the services
    bool m_endedBySwitch = false;
    bool m_windowIconSet = false;
};
