// What the program reads of the X server on an alert's road, followed from the server's events
// over the program's one connection, on a desktop of its own (Xvfb, openbox): the window in front
// and whether the user gave input lately.
#include "Quelp/platform/frontapp/EwmhFrontApp.h"
#include "Quelp/platform/idle/XScreenSaverIdleTime.h"
#include "Quelp/platform/x11/X11Connection.h"
#include "WimbleCore/base/AppID.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
// After the test framework: Xlib's macros (None, Bool) would stand in its way.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A window of another client, with the WM_CLASS of a program the alert pipeline knows.
class ClassWindow {
public:
    ClassWindow(Display *display, const char *name, const char *className) : m_display(display) {
        m_window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0);
        XClassHint hint{const_cast<char *>(name), const_cast<char *>(className)};
        XSetClassHint(display, m_window, &hint);
        XMapWindow(display, m_window);
        XFlush(display);
    }
    ~ClassWindow() { close(); }
    void close() {
        if (m_window == 0)
            return;
        XDestroyWindow(m_display, m_window);
        XFlush(m_display);
        m_window = 0;
    }
    // Made active through the window manager; returns once it is.
    bool activate() const {
        return TestEnv::run(QStringLiteral("xdotool"),
                            {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                             QString::number(m_window)})
                   .exitCode == 0;
    }

private:
    Display *m_display;
    Window m_window = 0;
};

bool moveThePointer() {
    return TestEnv::run(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove_relative"), QStringLiteral("--"),
                         QStringLiteral("1"), QStringLiteral("0")})
               .exitCode == 0;
}

} // namespace

TEST(FrontApp, FollowsTheWindowTheWindowManagerMakesActive) {
    X11Connection x11;
    ASSERT_TRUE(x11.display());
    EwmhFrontApp front(x11);
    Display *other = XOpenDisplay(nullptr);
    ASSERT_TRUE(other);
    {
        ClassWindow terminal(other, "xterm", "XTerm");
        ClassWindow browser(other, "google-chrome", "Google-chrome");
        ASSERT_TRUE(terminal.activate());
        ASSERT_TRUE(TestEnv::waitFor([&] { return front.frontmostAppID() == AppID::terminal; }));

        // Told by the server but not yet handed out by the event loop: it counts at once.
        ASSERT_TRUE(browser.activate());
        EXPECT_EQ(front.frontmostAppID(), AppID::chrome);
        QCoreApplication::processEvents();
        EXPECT_EQ(front.frontmostAppID(), AppID::chrome);

        // The window gone, the window manager names another one (or none).
        browser.close();
        EXPECT_TRUE(TestEnv::waitFor([&] { return front.frontmostAppID() != AppID::chrome; }));
    }
    XCloseDisplay(other);
}

TEST(IdleTime, TheIdleCountersAlarmsTellWhetherTheUserGaveInputLately) {
    X11Connection x11;
    ASSERT_TRUE(x11.display());
    constexpr double mark = 3.0;
    XScreenSaverIdleTime idle(x11, mark);
    ASSERT_TRUE(idle.available());

    ASSERT_TRUE(moveThePointer());
    ASSERT_TRUE(TestEnv::waitFor([&] { return idle.knownUnder() == mark; }));
    // Each alarm is told again and again: twice round.
    for (int round = 0; round < 2; ++round) {
        // Quiet past the mark: no longer known, and asked, the server says so.
        ASSERT_TRUE(TestEnv::waitFor([&] { return !idle.knownUnder(); }, 15000)) << round;
        ASSERT_TRUE(idle.secondsSinceInput());
        EXPECT_GE(*idle.secondsSinceInput(), mark) << round;
        // Input again: known to be under the mark.
        ASSERT_TRUE(moveThePointer());
        ASSERT_TRUE(TestEnv::waitFor([&] { return idle.knownUnder() == mark; })) << round;
        EXPECT_LT(*idle.secondsSinceInput(), mark) << round;
    }
}
