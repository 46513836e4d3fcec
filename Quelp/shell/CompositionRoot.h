#pragma once

#include <memory>

class AlertCenter;
class BrowserConnector;
class ChromePages;
class ClaudeCodeConnector;
class ClaudeCodeProcesses;
class DesktopWatcher;
class Focuser;
class InstructionDialogs;
class InstructionStore;
class LocalServer;
class NtfyPush;
class PhoneConnections;
class PlatformServices;
class Prefs;
class QSettings;
class RunningWatch;
class SafariSupport;
class StatusReport;
class Updater;
class UsageMeter;

// The one place that builds the program's services: each is made once, in start-up order, from
// the platform bundle and the services made before it, handed its collaborators as constructor
// arguments, and registered so that its `shared()` returns it. Tests build the same graph with
// the stand-in bundle. A cycle (the focuser and Safari support call each other) is closed here
// with a setter after both exist. Main thread only.
class CompositionRoot {
public:
    // Services of the program that do not come from this root yet; it takes them as they are
    // and hands them to the services that need them.
    struct Neighbours {
        AlertCenter *alerts = nullptr;
        LocalServer *server = nullptr;
        Prefs *prefs = nullptr;
        UsageMeter *usage = nullptr;
        DesktopWatcher *desktop = nullptr;
    };
    // The program's own: each neighbour's process-wide instance.
    static Neighbours sharedNeighbours();

    // Registers the platform's own singletons and builds the Claude Code connector, which the
    // one-time migration and the Claude Code switches need before anything else starts.
    explicit CompositionRoot(PlatformServices &platform);
    // Withdraws every registration, then destroys the services in reverse order of building.
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot &) = delete;
    CompositionRoot &operator=(const CompositionRoot &) = delete;

    // After the Claude Code switches: every other service of this root, in start-up order.
    // `dialogs` are the saved instructions' file dialogs (tests pass stand-ins).
    void buildServices(const Neighbours &neighbours,
                       std::shared_ptr<InstructionDialogs> dialogs = {});

    PlatformServices &platform() const { return m_platform; }
    ClaudeCodeConnector &claudeCode() const { return *m_claudeCode; }
    // Present once buildServices has run.
    ClaudeCodeProcesses *processes() const { return m_processes.get(); }
    Focuser *focuser() const { return m_focuser.get(); }
    SafariSupport *safari() const { return m_safari.get(); }
    ChromePages *chromePages() const { return m_chromePages.get(); }
    BrowserConnector *browserConnector() const { return m_browserConnector.get(); }
    NtfyPush *ntfyPush() const { return m_ntfyPush.get(); }
    PhoneConnections *phones() const { return m_phones.get(); }
    InstructionStore *instructions() const { return m_instructions.get(); }
    Updater *updater() const { return m_updater.get(); }
    RunningWatch *runningWatch() const { return m_runningWatch.get(); }
    StatusReport *statusReport() const { return m_statusReport.get(); }

private:
    // One function per start-up step that needs a service of this root, in that order.
    void registerPlatform();                      // before everything
    void buildClaudeCodeConnector();              // 1 and 3: migration, switches
    void buildClaudeCodeProcesses();              // 5: the hooks' signals
    void buildFocuser(const Neighbours &n);       // 5 and 6: focus messages, clicks
    void buildBrowsers(const Neighbours &n);      // 4 and 5: Chrome pages, add-ons
    void buildPhoneDelivery(const Neighbours &n); // 6 and 12: alerts to the phone
    void buildInstructions(std::shared_ptr<InstructionDialogs> dialogs); // 8
    void buildUpdater();                                                 // 13
    void buildRunningWatch(const Neighbours &n);                         // 14
    void buildStatusReport(const Neighbours &n); // GET /status reads all of the above

    PlatformServices &m_platform;
    std::unique_ptr<ClaudeCodeConnector> m_claudeCode;
    std::unique_ptr<ClaudeCodeProcesses> m_processes;
    std::unique_ptr<Focuser> m_focuser;
    std::unique_ptr<SafariSupport> m_safari;
    std::unique_ptr<ChromePages> m_chromePages;
    std::unique_ptr<BrowserConnector> m_browserConnector;
    std::unique_ptr<NtfyPush> m_ntfyPush;
    std::unique_ptr<PhoneConnections> m_phones;
    std::unique_ptr<InstructionStore> m_instructions;
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<RunningWatch> m_runningWatch;
    std::unique_ptr<StatusReport> m_statusReport;
};
