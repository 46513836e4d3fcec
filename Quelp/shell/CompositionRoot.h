#pragma once

#include "Quelp/server/LocalServer.h"

#include <memory>

class AlertCenter;
class BannerCheck;
class BrowserConnector;
class ChromePages;
class ClaudeCodeConnector;
class ClaudeCodeProcesses;
class SnapshotProcessTable;
class DesktopWatcher;
class Focuser;
class HotKey;
class KeyboardLayout;
class Paster;
class NativePasteConsent;
class PasteNotice;
class Pasteboard;
class QuickPanel;
class InstructionDialogs;
class InstructionStore;
class DraftStore;
class LookKit;
class WindowManager;
class MoodCenter;
class PasteGuard;
class PasteGuardWords;
class WarningPanel;
class NtfyPush;
class PhoneConnections;
class PhoneViews;
class PlatformServices;
class Prefs;
class QSettings;
class QWidget;
class RunningWatch;
class SafariSupport;
class StatusReport;
class Updater;
class UsageMeter;
class UsageViews;
class MenuBarItem;
class MenuView;
class UsageCards;
class InstructionPaster;
class SettingsSelection;
enum class SettingsTab;

// The one place that builds the program's services: each is made once, in start-up order, from
// the platform bundle and the services made before it, handed its collaborators as constructor
// arguments, and registered so that its `shared()` returns it. Tests build the same graph with
// the stand-in bundle. Where two services need each other, the one built first gets the other
// through one small setter right after it exists (each is named where it happens). Main thread
// only.
class CompositionRoot {
public:
    // What differs between the program and a test that builds the same graph.
    struct Setup {
        std::unique_ptr<QSettings> store;            // the settings file; default: the program's
        std::shared_ptr<InstructionDialogs> dialogs; // default: the Qt file dialogs
        quint16 httpPort = LocalServer::defaultHTTPPort; // the local server's two ports
        quint16 wsPort = LocalServer::defaultWSPort;
    };

    // Registers the platform's secret store and builds the Claude Code connector, which the
    // one-time migration and the Claude Code switches need before anything else starts.
    explicit CompositionRoot(PlatformServices &platform);
    // Withdraws every registration, then destroys the services in reverse order of building.
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot &) = delete;
    CompositionRoot &operator=(const CompositionRoot &) = delete;

    // After the migration and the Claude Code switches: every other service, in start-up order.
    void buildServices(Setup setup);
    // The same over the program's own settings file, file dialogs and ports.
    void buildServices();

    PlatformServices &platform() const { return m_platform; }
    ClaudeCodeConnector &claudeCode() const { return *m_claudeCode; }
    // Present once buildServices has run.
    Prefs *prefs() const { return m_prefs.get(); }
    UsageMeter *usage() const { return m_usage.get(); }
    MoodCenter *moods() const { return m_moods.get(); }
    ClaudeCodeProcesses *processes() const { return m_processes.get(); }
    NtfyPush *ntfyPush() const { return m_ntfyPush.get(); }
    PhoneConnections *phones() const { return m_phones.get(); }
    BannerCheck *bannerCheck() const { return m_bannerCheck.get(); }
    AlertCenter *alerts() const { return m_alerts.get(); }
    LocalServer *server() const { return m_server.get(); }
    Focuser *focuser() const { return m_focuser.get(); }
    DesktopWatcher *desktop() const { return m_desktop.get(); }
    SafariSupport *safari() const { return m_safari.get(); }
    ChromePages *chromePages() const { return m_chromePages.get(); }
    BrowserConnector *browserConnector() const { return m_browserConnector.get(); }
    InstructionStore *instructions() const { return m_instructions.get(); }
    Updater *updater() const { return m_updater.get(); }
    RunningWatch *runningWatch() const { return m_runningWatch.get(); }
    StatusReport *statusReport() const { return m_statusReport.get(); }
    LookKit *lookKit() const { return m_lookKit.get(); }
    DraftStore *drafts() const { return m_drafts.get(); }
    WindowManager *windows() const { return m_windows.get(); }
    PasteGuardWords *pasteGuardWords() const { return m_pasteGuardWords.get(); }
    PasteGuard *pasteGuard() const { return m_pasteGuard.get(); }
    WarningPanel *warningPanel() const { return m_warningPanel.get(); }
    // Makes the usage cards, the explainer and the usage page over the meter and settings.
    UsageViews *usageViews() const { return m_usageViews.get(); }
    // The phone set-up views the settings window and the tour embed.
    PhoneViews *phoneViews() const { return m_phoneViews.get(); }

    // Start-up step 15: the tray frog and its popover, over the services above. The usage cards
    // and the paster are stand-ins until their own parts hand in the real ones (set them
    // before this runs). Without a tray (no display) only the frog art is made ready, which the
    // alerts attach.
    void buildMenuBar(bool withTray);
    void setUsageCards(std::unique_ptr<UsageCards> cards);
    void setPaster(std::unique_ptr<InstructionPaster> paster);
    MenuBarItem *menuBar() const { return m_menuBar.get(); }
    KeyboardLayout *keyboardLayout() const { return m_keyboardLayout.get(); }
    HotKey *hotKey() const { return m_hotKey.get(); }
    Paster *paster() const { return m_paster.get(); }
    QuickPanel *quickPanel() const { return m_quickPanel.get(); }
    // The page the settings window shows, shared with everything that opens it on a page.
    SettingsSelection *settingsSelection() const { return m_settingsSelection.get(); }

private:
    // One function per service, or per group that is built together, in this order; the
    // comment names the start-up steps that first need it.
    void registerPlatform();                              // before everything
    void buildClaudeCodeConnector();                      // 1 and 3: migration, switches
    void buildSettings(std::unique_ptr<QSettings> store); // read by nearly every step
    void buildWindows();    // 12, 13, a reopen and notice clicks: the look kit and window registry
    void buildUsageMeter(); // 6 and 11: counts
    void buildMoodCenter(); // 6 and 10: the frog's mood
    void buildClaudeCodeProcesses();                         // 6: the hooks' processes
    void buildPhoneDelivery();                               // 6 and 12: alerts to the phone
    void buildAlertCenter();                                 // 6: alerts, with banner check
    void buildLocalServer(quint16 httpPort, quint16 wsPort); // 5
    void buildFocuser();                                     // 5 and 6: focus, clicks
    void buildDesktopWatcher();                              // 10
    void buildBrowsers();                                    // 4 and 5: Chrome pages, add-ons
    void buildInstructions(std::shared_ptr<InstructionDialogs> dialogs); // 8
    void buildUpdater();                                                 // 13
    void buildRunningWatch();                                            // 14
    void buildStatusReport(); // GET /status reads all of the above
    void buildPasteGuard();   // 9: the words Paste Guard watches for
    void buildUsageViews();   // 12, 13 and settings: the popover, the tour and the usage page
    void buildPhoneViews();   // 13 and the settings window: the phone set-up views
    void buildQuickPaste();   // 8 and the editor: hot key, paster, quick panel

    // The gear menu, a notice's click and a reopen: the settings window and its pages.
    void buildSettingsWindow();
    QWidget *settingsPage(SettingsTab tab, QWidget *parent);
    QWidget *alertsPage(QWidget *parent);
    // 9: the paste-key guard of the chat apps and its warning, over the paster
    void buildPasteGuardDesktop();
    // 16, the tray's and the General page's "Show the welcome tour again": the tour's steps
    // over the services above, registered with the window registry.
    void buildOnboarding();

    PlatformServices &m_platform;
    std::unique_ptr<ClaudeCodeConnector> m_claudeCode;
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<UsageMeter> m_usage;
    std::unique_ptr<MoodCenter> m_moods;
    std::unique_ptr<SnapshotProcessTable> m_processTable;
    std::unique_ptr<ClaudeCodeProcesses> m_processes;
    std::unique_ptr<NtfyPush> m_ntfyPush;
    std::unique_ptr<PhoneConnections> m_phones;
    std::unique_ptr<BannerCheck> m_bannerCheck;
    std::unique_ptr<AlertCenter> m_alerts;
    std::unique_ptr<LocalServer> m_server;
    std::unique_ptr<Focuser> m_focuser;
    std::unique_ptr<DesktopWatcher> m_desktop;
    std::unique_ptr<SafariSupport> m_safari;
    std::unique_ptr<ChromePages> m_chromePages;
    std::unique_ptr<BrowserConnector> m_browserConnector;
    std::unique_ptr<InstructionStore> m_instructions;
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<RunningWatch> m_runningWatch;
    std::unique_ptr<StatusReport> m_statusReport;
    std::unique_ptr<LookKit> m_lookKit;
    std::unique_ptr<DraftStore> m_drafts;
    std::unique_ptr<WindowManager> m_windows;
    std::unique_ptr<PasteGuardWords> m_pasteGuardWords;
    std::unique_ptr<WarningPanel> m_warningPanel;
    std::unique_ptr<PasteGuard> m_pasteGuard;
    std::unique_ptr<UsageViews> m_usageViews;
    std::unique_ptr<PhoneViews> m_phoneViews;
    std::unique_ptr<UsageCards> m_usageCards;
    std::unique_ptr<InstructionPaster> m_instructionPaster;
    std::unique_ptr<MenuBarItem> m_menuBar;
    std::unique_ptr<KeyboardLayout> m_keyboardLayout;
    std::unique_ptr<HotKey> m_hotKey;
    std::unique_ptr<Pasteboard> m_pasteboard;
    std::unique_ptr<PasteNotice> m_pasteNotice;
    std::unique_ptr<NativePasteConsent> m_pasteConsent;
    std::unique_ptr<Paster> m_paster;
    std::unique_ptr<QuickPanel> m_quickPanel;
    std::unique_ptr<SettingsSelection> m_settingsSelection;
};
