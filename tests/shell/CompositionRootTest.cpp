#include "Quelp/shell/CompositionRoot.h"
#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/browsers/BrowserConnector.h"
#include "Quelp/browsers/ChromePages.h"
#include "Quelp/browsers/SafariSupport.h"
#include "Quelp/claude/ClaudeCodeConnector.h"
#include "Quelp/desktop/DesktopWatcher.h"
#include "Quelp/focus/Focuser.h"
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/phone/NtfyPush.h"
#include "Quelp/phone/PhoneConnections.h"
#include "Quelp/platform/accessibility/AtspiTree.h"
#include "Quelp/platform/accessibility/MemoryAccessibilityTree.h"
#include "Quelp/platform/processes/MemoryProcessTable.h"
#include "Quelp/platform/safari/FakeSafari.h"
#include "Quelp/platform/windows/RecordingWindows.h"
#include "Quelp/processes/ClaudeCodeProcesses.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/shell/PlatformServices.h"
#include "Quelp/shell/RunningWatch.h"
#include "Quelp/status/StatusReport.h"
#include "Quelp/updater/Updater.h"
#include "Quelp/usage/UsageMeter.h"
#include "WimbleCore/base/SharedInstance.h"
#include "tests/support/StandInPlatform.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// The neighbours this root does not build yet, made here over the same stand-in bundle.
struct Neighbours {
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<MoodCenter> moods;
    std::unique_ptr<AlertCenter> alerts;
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<UsageMeter> usage;
    std::unique_ptr<DesktopWatcher> desktop;

    explicit Neighbours(const PlatformServices &platform) {
        const QString home = TestEnv::home();
        store = std::make_unique<QSettings>(home + "/prefs.ini", QSettings::IniFormat);
        prefs = std::make_unique<Prefs>(*store);
        moods = std::make_unique<MoodCenter>();
        AlertCenter::Services a;
        a.notifier = &platform.notifier();
        a.sound = &platform.sound();
        a.idle = &platform.idle();
        a.frontApp = &platform.frontApp();
        a.moods = moods.get();
        a.prefs = prefs.get();
        alerts = std::make_unique<AlertCenter>(std::move(a));
        LocalServer::Services s;
        s.prefs = prefs.get();
        server = std::make_unique<LocalServer>(quint16(TestEnv::freePort()),
                                               quint16(TestEnv::freePort()), std::move(s));
        usage = std::make_unique<UsageMeter>(UsageMeter::Setup{home + "/usage.json", prefs.get(),
                                                               &Settings::usageWarnings,
                                                               UsageStore::systemClock, [] {}});
        DesktopWatcher::Services d;
        d.tree = &platform.accessibility();
        d.processes = &platform.processes();
        d.moods = moods.get();
        d.alerts = alerts.get();
        d.enabled = [] { return false; };
        desktop = std::make_unique<DesktopWatcher>(std::move(d));
    }

    CompositionRoot::Neighbours forRoot() const {
        return {alerts.get(), server.get(), prefs.get(), usage.get(), desktop.get()};
    }
};

class CompositionRootTest : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::resetHome(); }
};

TEST_F(CompositionRootTest, EveryServiceIsTheRegisteredOneOverTheOneBundle) {
    StandInPlatform standIns;
    PlatformServices &platform = *standIns.bundle;
    Neighbours neighbours(platform);
    {
        CompositionRoot root(platform);
        // Before the switches only the connector exists.
        EXPECT_EQ(&ClaudeCodeConnector::shared(), &root.claudeCode());
        EXPECT_FALSE(SharedInstance<Focuser>::isSet());
        // No AT-SPI reader among the stand-ins, so none is registered.
        EXPECT_FALSE(SharedInstance<AtspiTree>::isSet());

        root.buildServices(neighbours.forRoot());
        EXPECT_EQ(&ClaudeCodeProcesses::shared(), root.processes());
        EXPECT_EQ(&Focuser::shared(), root.focuser());
        EXPECT_EQ(&SafariSupport::shared(), root.safari());
        EXPECT_EQ(&ChromePages::shared(), root.chromePages());
        EXPECT_EQ(&BrowserConnector::shared(), root.browserConnector());
        EXPECT_EQ(&NtfyPush::shared(), root.ntfyPush());
        EXPECT_EQ(&PhoneConnections::shared(), root.phones());
        EXPECT_EQ(&InstructionStore::shared(), root.instructions());
        EXPECT_EQ(&Updater::shared(), root.updater());
        EXPECT_EQ(&RunningWatch::shared(), root.runningWatch());
        EXPECT_EQ(&StatusReport::shared(), root.statusReport());
        EXPECT_EQ(&Secrets::platform(), standIns.secrets);

        // One process table: the Claude Code processes, the focuser and the desktop watcher
        // all read the bundle's.
        standIns.processes->add(700, 1, {"/usr/bin/claude"}, "/dev/pts/4");
        standIns.processes->add(701, 700, {"/bin/sh"}, "/dev/pts/4");
        EXPECT_EQ(ClaudeCodeProcesses::shared().parentPid(701), 700);
        EXPECT_EQ(ClaudeCodeProcesses::shared().commandLine(700), "/usr/bin/claude");
        const int readsBefore = standIns.processes->reads;
        standIns.windows->add(51, 1, "gnome-terminal-server", "shell");
        standIns.processes->add(1, 0, {"gnome-terminal-server"});
        (void)Focuser::shared().terminalWindow("/dev/pts/4", 1);
        EXPECT_GT(standIns.processes->reads, readsBefore);

        // One window layer and one launcher: the focuser raises through the bundle's windows
        // and starts through its launcher, the Chrome pages arrange through the same windows,
        // and the browser connector and Safari support look through the same launcher.
        standIns.windows->add(52, 900, "chrome", "Claude", {"google-chrome", "Google-chrome"});
        Focuser::shared().activate("com.google.Chrome");
        EXPECT_EQ(standIns.windows->activations.value(0), 52u);
        standIns.launcher->installed.insert("com.apple.Safari", {"/x/safari.desktop", {}});
        EXPECT_TRUE(BrowserConnector::shared().isInstalled(BrowserKind::safari));
        Focuser::shared().activate("com.apple.Safari");
        ASSERT_EQ(standIns.launcher->launched.size(), 1);
        EXPECT_EQ(standIns.launcher->launched[0].appID, "com.apple.Safari");
        standIns.launcher->defaultForHttps = "com.google.Chrome";
        EXPECT_EQ(SafariSupport::shared().defaultBrowser(), "chrome");

        // One Safari layer: Safari support asks the bundle's, and the focuser's Safari tabs go
        // through Safari support to it.
        Focuser::shared().focus(
            {{"type", "browser"}, {"browser", "safari"}, {"tabId", 3}, {"windowId", 4}});
        EXPECT_EQ(standIns.safari->messages.size(), 1);

        // One accessibility tree: the status report asks the bundle's whether it is trusted.
        standIns.tree->setTrusted(true);
        EXPECT_TRUE(StatusReport::shared().report().value("accessibilityAllowed").toBool());
        standIns.tree->setTrusted(false);
        EXPECT_FALSE(StatusReport::shared().report().value("accessibilityAllowed").toBool());

        // The update controllers come from the bundle (none is made while the build has no
        // feed configured).
        Updater::shared().start();
        EXPECT_EQ(Updater::shared().lastCheck(), "updates not set up");
        EXPECT_EQ(standIns.controllersMade, 0);
    }
    // The root withdraws what it registered.
    EXPECT_FALSE(SharedInstance<Focuser>::isSet());
    EXPECT_FALSE(SharedInstance<ClaudeCodeConnector>::isSet());
    EXPECT_FALSE(SharedInstance<StatusReport>::isSet());
}

} // namespace
