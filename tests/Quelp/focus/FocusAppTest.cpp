// The running program on a desktop: quelp is started, a Claude Code Stop naming the agent in a
// stand-in terminal is posted to its local server, and a click on the notification on dunst
// brings that terminal's window to the front.
#include "Quelp/platform/windows/EwmhWindows.h"
#include "tests/Quelp/focus/DesktopStop.h"
#include "tests/Quelp/focus/FakeTerminalProcess.h"
#include "tests/support/RunningQuelp.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

TEST(FocusApp, ClickingTheStopNotificationOfRunningQuelpRaisesTheTerminal) {
    ASSERT_TRUE(QFile::exists(TestEnv::quelpBinary())) << "build the quelp target first";
    EwmhWindows windows;
    ASSERT_TRUE(windowManagerReady(windows)) << "no window manager";
    {
        QSettings settings(TestEnv::home() + QStringLiteral("/.config/Quelp/Quelp.ini"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("onboardingDone"), true);
    }
    FakeTerminal terminal(QStringLiteral("xterm"), QStringLiteral("XTerm"),
                          QStringLiteral("claude"));
    FakeTerminal other(QStringLiteral("notes"), QStringLiteral("Notes"), QStringLiteral("notes"));
    ASSERT_GT(terminal.agent, 1);
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return terminal.window(windows) && other.window(windows); }, 30000))
        << describe(windows);
    const quint64 terminalWindow = *terminal.window(windows);
    windows.activate(*other.window(windows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return windows.activeWindow() == other.window(windows); }));

    RunningQuelp quelp;
    ASSERT_TRUE(quelp.waitForText("Quelp: started", 20000)) << quelp.err().toStdString();
    // The add-on folder is copied at start-up, once the tray icon is up.
    EXPECT_TRUE(TestEnv::waitFor([] {
        return QFile::exists(TestEnv::home() +
                             QStringLiteral("/.local/share/Quelp/Chrome Add-on/manifest.json"));
    }));

    const int before = displayedNotifications();
    EXPECT_EQ(postStop(51789, terminal.agent, QStringLiteral("app-e2e")),
              QByteArray(R"({"ok":true})"))
        << quelp.err().toStdString();
    ASSERT_TRUE(TestEnv::waitFor([&] { return displayedNotifications() == before + 1; }, 10000))
        << quelp.err().toStdString();
    TestEnv::run(QStringLiteral("dunstctl"), {QStringLiteral("action"), QStringLiteral("0")});
    EXPECT_TRUE(TestEnv::waitFor([&] { return windows.activeWindow() == terminalWindow; }, 10000))
        << quelp.err().toStdString();
    TestEnv::run(QStringLiteral("dunstctl"), {QStringLiteral("close-all")});

    EXPECT_TRUE(quelp.terminate(10000));
}
