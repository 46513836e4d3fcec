#include "Quelp/shell/CompositionRoot.h"
#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/alerts/BannerCheck.h"
#include "Quelp/browsers/BrowserConnector.h"
#include "Quelp/browsers/ChromePages.h"
#include "Quelp/browsers/SafariSupport.h"
#include "Quelp/claude/ClaudeCodeConnector.h"
#include "Quelp/desktop/DesktopWatcher.h"
#include "Quelp/focus/Focuser.h"
#include "Quelp/hotkey/HotKey.h"
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/panels/QuickPanel.h"
#include "Quelp/paste/Paster.h"
#include "Quelp/pasteguard/PasteGuard.h"
#include "Quelp/phone/NtfyPush.h"
#include "Quelp/phone/PhoneConnections.h"
#include "Quelp/phone/views/PhoneViews.h"
#include "Quelp/platform/accessibility/FakeAccessibilityTree.h"
#include "Quelp/platform/processes/FakeProcessTable.h"
#include "Quelp/platform/safari/FakeSafari.h"
#include "Quelp/platform/windows/FakeWindows.h"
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
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// curl against the root's server while the event loop runs (the server answers on it).
QByteArray curlWhileServing(const QStringList &args) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), QStringList{"-sS", "--max-time", "10"} + args);
    EXPECT_TRUE(TestEnv::waitFor([&] { return curl.state() == QProcess::NotRunning; }, 15000));
    return curl.readAllStandardOutput();
}

CompositionRoot::Setup testSetup() {
    CompositionRoot::Setup setup;
    setup.store = std::make_unique<QSettings>(TestEnv::home() + "/prefs.ini", QSettings::IniFormat);
    setup.httpPort = TestEnv::freePort();
    setup.wsPort = TestEnv::freePort();
    return setup;
}

class CompositionRootTest : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::resetHome(); }
};

TEST_F(CompositionRootTest, EveryServiceIsTheRegisteredOneOverTheOneBundle) {
    StandInPlatform standIns;
    PlatformServices &platform = *standIns.bundle;
    {
        CompositionRoot root(platform);
        // Before the switches only the connector exists.
        EXPECT_EQ(&ClaudeCodeConnector::shared(), &root.claudeCode());
        EXPECT_FALSE(SharedInstance<Focuser>::isSet());
        EXPECT_FALSE(SharedInstance<Prefs>::isSet());
        EXPECT_EQ(&Secrets::platform(), standIns.secrets);

        root.buildServices(testSetup());
        EXPECT_EQ(&Prefs::shared(), root.prefs());
        EXPECT_EQ(&UsageMeter::shared(), root.usage());
        EXPECT_EQ(&MoodCenter::shared(), root.moods());
        EXPECT_EQ(&BannerCheck::shared(), root.bannerCheck());
        EXPECT_EQ(&AlertCenter::shared(), root.alerts());
        EXPECT_EQ(&LocalServer::shared(), root.server());
        EXPECT_EQ(&DesktopWatcher::shared(), root.desktop());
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
        // The phone set-up views are built over the same services.
        ASSERT_NE(root.phoneViews(), nullptr);
        EXPECT_EQ(root.phoneViews()->services().phones, root.phones());
        EXPECT_EQ(root.phoneViews()->services().prefs, root.prefs());
        EXPECT_EQ(root.phoneViews()->services().alerts, root.alerts());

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

        // One notifier and one sound output: the alert centre posts and plays through the
        // bundle's.
        AlertCenter::shared().postInfo("Title", "Body");
        ASSERT_EQ(standIns.notifier->posted.size(), 1);
        AlertCenter::shared().previewSound(AlertKind::done);
        EXPECT_EQ(standIns.sound->played.size(), 1);

        // The desktop watcher walks the same process table (on its worker thread), once the same
        // accessibility tree says it may.
        standIns.tree->setTrusted(true);
        const int tableReads = standIns.processes->reads;
        DesktopWatcher::shared().tick();
        EXPECT_TRUE(TestEnv::waitFor([&] { return !DesktopWatcher::shared().scanning(); }));
        EXPECT_GT(standIns.processes->reads, tableReads);

        // The banner check looks through the bundle's accessibility tree; finding no banner
        // there, its record rests on the alert centre's last delivery.
        const int treeReads = standIns.tree->reads();
        BannerCheck::shared().checkShown(AlertSource::claudeCode, AlertKind::done, "Title", "app");
        ASSERT_TRUE(
            TestEnv::waitFor([] { return !BannerCheck::shared().shownChecks().isEmpty(); }, 10000));
        EXPECT_GT(standIns.tree->reads(), treeReads);
        const QString reason =
            BannerCheck::shared().shownChecks().value(0).toMap().value("reason").toString();
        EXPECT_NE(AlertCenter::shared().lastDesktopDelivery(), "none yet");
        EXPECT_EQ(reason,
                  BannerCheck::serverReason(true, AlertCenter::shared().lastDesktopDelivery()));

        // The server hands Claude Code signals to the alert centre and answers GET /status with
        // the whole report.
        LocalServer &server = LocalServer::shared();
        server.start();
        ASSERT_TRUE(TestEnv::waitFor([&] { return server.httpListening(); }));
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.httpPort());
        EXPECT_FALSE(AlertCenter::shared().lastClaudeCodeSignal());
        curlWhileServing({"-H", "X-Quelp: 1", "-d", R"({"session_id":"s1","cwd":"/w"})",
                          base + "/claude-code/stop"});
        EXPECT_TRUE(AlertCenter::shared().lastClaudeCodeSignal().has_value());
        const QJsonObject status =
            QJsonDocument::fromJson(curlWhileServing({base + "/status"})).object();
        EXPECT_TRUE(status.contains("accessibilityAllowed"))
            << status.keys().join(",").toStdString();
        EXPECT_EQ(status.value("bundleID").toString(), "com.marrowfen.quelp.mac");
    }
    // The root withdraws what it registered.
    EXPECT_FALSE(SharedInstance<Focuser>::isSet());
    EXPECT_FALSE(SharedInstance<ClaudeCodeConnector>::isSet());
    EXPECT_FALSE(SharedInstance<StatusReport>::isSet());
    EXPECT_FALSE(SharedInstance<AlertCenter>::isSet());
    EXPECT_FALSE(SharedInstance<LocalServer>::isSet());
    EXPECT_FALSE(SharedInstance<Prefs>::isSet());
}

// The quick-paste road: the hot key is held for the stored shortcut, held anew when the
// settings change, and written into GET /status.
TEST_F(CompositionRootTest, TheHotKeyFollowsTheSettingsAndTheStatusNamesIt) {
    StandInPlatform standIns;
    CompositionRoot root(*standIns.bundle);
    root.buildServices(testSetup());
    EXPECT_EQ(&HotKey::shared(), root.hotKey());
    EXPECT_EQ(&Paster::shared(), root.paster());
    EXPECT_EQ(&QuickPanel::shared(), root.quickPanel());
    root.hotKey()->registerHotKey();
    ASSERT_TRUE(standIns.keyGrabber->held.has_value());
    EXPECT_EQ(standIns.keyGrabber->held->keycode, 65u);
    root.prefs()->setHotKeyCode(122); // F1
    ASSERT_TRUE(standIns.keyGrabber->held.has_value());
    EXPECT_EQ(standIns.keyGrabber->held->keycode, 67u);

    root.server()->start();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(root.server()->httpPort());
    const QJsonObject status =
        QJsonDocument::fromJson(curlWhileServing({base + "/status"})).object();
    EXPECT_EQ(status.value("shortcut").toString(), "Alt+Shift+F1");
}

// Paste Guard on the desktop: /status says it is active only while the paste key can be held.
TEST_F(CompositionRootTest, PasteGuardIsActiveInTheStatusOnlyWhileTheKeyCanBeHeld) {
    StandInPlatform standIns;
    CompositionRoot root(*standIns.bundle);
    root.buildServices(testSetup());
    EXPECT_EQ(&PasteGuard::shared(), root.pasteGuard());
    root.server()->start();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(root.server()->httpPort());
    const auto active = [&] {
        return QJsonDocument::fromJson(curlWhileServing({base + "/status"}))
            .object()
            .value("pasteGuardDesktopActive");
    };
    EXPECT_EQ(active(), QJsonValue(false));
    root.pasteGuard()->start();
    EXPECT_EQ(active(), QJsonValue(true));
    standIns.pasteKeyTap->lose();
    EXPECT_EQ(active(), QJsonValue(false));
}

} // namespace
