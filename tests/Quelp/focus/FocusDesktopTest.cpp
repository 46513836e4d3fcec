// The focuser on a real desktop (Xvfb, openbox, dunst): a stand-in terminal whose process owns
// a pty runs "Claude Code"; a Stop posted with curl to the real local server becomes a
// notification, and clicking it on dunst brings that terminal's window to the front, checked
// through _NET_ACTIVE_WINDOW, whether the terminal is one we know or not. Also: two real windows
// placed side by side as computed.
#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/focus/Focuser.h"
#include "Quelp/focus/WindowArranger.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/platform/frontapp/AppIdentifiers.h"
#include "Quelp/platform/frontapp/EwmhFrontApp.h"
#include "Quelp/platform/idle/XScreenSaverIdleTime.h"
#include "Quelp/platform/notifications/FreedesktopNotifier.h"
#include "Quelp/platform/processes/ProcProcessTable.h"
#include "Quelp/platform/sound/FakeSoundOutput.h"
#include "Quelp/platform/windows/EwmhWindows.h"
#include "Quelp/platform/windows/FakeWindows.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/Prefs.h"
#include "tests/Quelp/focus/DesktopStop.h"
#include "tests/Quelp/focus/FakeTerminalProcess.h"
#include "tests/support/ProgramPrefs.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A terminal emulator by the names its window gives, and the application it is taken for.
struct TerminalKind {
    const char *instance;
    const char *windowClass;
    const char *appID;
};

class FocusDesktopTerminal : public ::testing::TestWithParam<TerminalKind> {};

} // namespace

// xterm is in the table of known terminals; kitty is not, and is found all the same by the
// window above the agent's terminal device. Nothing is started either way, although the system
// terminal is installed.
TEST_P(FocusDesktopTerminal, ClickingAStopNotificationBringsTheAgentsTerminalToTheFront) {
    const TerminalKind kind = GetParam();
    const QString appID = QString::fromLatin1(kind.appID);
    EwmhWindows windows;
    ASSERT_TRUE(windowManagerReady(windows)) << "no window manager";
    FakeTerminal terminal(QString::fromLatin1(kind.instance), QString::fromLatin1(kind.windowClass),
                          QStringLiteral("claude"));
    FakeTerminal other(QStringLiteral("notes"), QStringLiteral("Notes"), QStringLiteral("notes"));
    ASSERT_GT(terminal.agent, 1);
    ASSERT_TRUE(terminal.tty.startsWith(QStringLiteral("/dev/pts/")));
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return terminal.window(windows) && other.window(windows); }, 30000))
        << describe(windows) << " terminal " << terminal.process.processId() << " other "
        << other.process.processId() << " states " << terminal.process.state()
        << other.process.state();
    const quint64 terminalWindow = *terminal.window(windows);
    const quint64 otherWindow = *other.window(windows);
    windows.activate(otherWindow);
    ASSERT_TRUE(TestEnv::waitFor([&] { return windows.activeWindow() == otherWindow; }));

    // The alert pipeline with the real focuser in it.
    QSettings settings(TestEnv::home() + QStringLiteral("/prefs.ini"), QSettings::IniFormat);
    Prefs prefs(settings);
    FreedesktopNotifier notifier;
    FakeSoundOutput sound;
    XScreenSaverIdleTime idle;
    EwmhFrontApp front;
    MoodCenter moods;
    ProcProcessTable processes;
    FakeLauncher launcher; // nothing may be started here
    launcher.installed.insert(QStringLiteral("com.apple.Terminal"),
                              {QStringLiteral("/usr/share/applications/xterm.desktop"), {}});
    AlertCenter::Services services;
    services.notifier = &notifier;
    services.sound = &sound;
    services.idle = &idle;
    services.frontApp = &front;
    services.moods = &moods;
    services.prefs = &prefs;
    AlertCenter center(std::move(services));
    Focuser::Services focus;
    focus.windows = &windows;
    focus.launcher = &launcher;
    focus.processes = &processes;
    focus.frontApp = &front;
    focus.clickResult = [&](const QVariantMap &result) { center.setLastClickResult(result); };
    Focuser focuser(std::move(focus));
    center.setSourceFocus(&focuser);

    // The walk from the agent finds the terminal's process and the agent's device.
    const auto target = focuser.terminalTarget(terminal.agent, QString());
    EXPECT_TRUE(target);
    if (target) {
        EXPECT_EQ(target->bundleID, appID);
        EXPECT_EQ(target->pid, terminal.process.processId());
        EXPECT_EQ(target->tty, terminal.tty);
    }

    const quint16 httpPort = TestEnv::freePort();
    LocalServer::Services serverServices;
    serverServices.alerts = &center;
    serverServices.prefs = &programPrefs();
    LocalServer server(httpPort, TestEnv::freePort(), serverServices);
    server.start();
    ASSERT_TRUE(TestEnv::waitFor([&] { return server.httpListening(); }));
    center.setUp();
    const int before = displayedNotifications();
    EXPECT_EQ(postStop(httpPort, terminal.agent, QStringLiteral("focus-e2e")),
              QByteArray(R"({"ok":true})"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return displayedNotifications() == before + 1; }, 10000));
    const QVariantMap alert = center.lastAlert();
    EXPECT_EQ(alert.value(QStringLiteral("focusApp")).toString(), appID);

    TestEnv::run(QStringLiteral("dunstctl"), {QStringLiteral("action"), QStringLiteral("0")});
    EXPECT_TRUE(TestEnv::waitFor([&] { return windows.activeWindow() == terminalWindow; }, 10000))
        << "active " << windows.activeWindow().value_or(0) << " wanted " << terminalWindow;
    EXPECT_TRUE(TestEnv::waitFor([&] { return !center.lastClickResult().isEmpty(); }, 5000));
    EXPECT_EQ(center.lastClickResult().value(QStringLiteral("wanted")).toString(), appID);
    if (AppIdentifiers::entry(appID)) {
        EXPECT_EQ(center.lastClickResult().value(QStringLiteral("frontmost")).toString(), appID);
    }
    EXPECT_TRUE(launcher.launched.isEmpty()) << launcher.launched.first().appID.toStdString();
    TestEnv::run(QStringLiteral("dunstctl"), {QStringLiteral("close-all")});
}

INSTANTIATE_TEST_SUITE_P(Terminals, FocusDesktopTerminal,
                         ::testing::Values(TerminalKind{"xterm", "XTerm", "com.apple.Terminal"},
                                           TerminalKind{"kitty", "kitty", "kitty"}),
                         [](const ::testing::TestParamInfo<TerminalKind> &param) {
                             return std::string(param.param.instance);
                         });

TEST(FocusDesktop, SideBySidePlacesTwoRealWindowsAsComputed) {
    EwmhWindows windows;
    ASSERT_TRUE(windowManagerReady(windows));
    FakeTerminal chrome(QStringLiteral("google-chrome"), QStringLiteral("Google-chrome"),
                        QStringLiteral("Extensions - Google Chrome"));
    FakeTerminal files(QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Org.gnome.Nautilus"),
                       QStringLiteral("Chrome Add-on"));
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return chrome.window(windows) && files.window(windows); }, 30000))
        << "terminals " << chrome.process.processId() << " (" << chrome.process.state() << "), "
        << files.process.processId() << " (" << files.process.state()
        << "); windows: " << describe(windows);
    const auto area = windows.workArea();
    ASSERT_TRUE(area);
    const auto [left, right] = WindowArranger::sideBySideFrames(*area);

    WindowArranger::sideBySide(windows, QStringLiteral("com.google.Chrome"),
                               QStringLiteral("com.apple.finder"));
    const quint64 chromeWindow = *chrome.window(windows);
    const quint64 filesWindow = *files.window(windows);
    EXPECT_TRUE(TestEnv::waitFor([&] { return windows.frameGeometry(chromeWindow) == left; }))
        << "left frame " << windows.frameGeometry(chromeWindow).value_or(QRect()).width();
    EXPECT_TRUE(TestEnv::waitFor([&] { return windows.frameGeometry(filesWindow) == right; }))
        << "right frame x " << windows.frameGeometry(filesWindow).value_or(QRect()).x();
}
