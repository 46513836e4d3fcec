// The tray frog on a real session bus, held by a tray host of the test's own: its picture
// follows the mood and stops changing when the motion ends; a click opens the popover and a
// second click closes it; a pick from the popover reaches the paster.
#include "tests/support/FakeStatusWatcher.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TextFieldWindow.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class TrayFrog : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        ASSERT_TRUE(watcher.start());
        rig.setProcessChannelMode(QProcess::SeparateChannels);
        rig.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        rig.start(QStringLiteral(QUELP_TRAY_RIG), {});
        ASSERT_TRUE(waitLine("ready"));
        ASSERT_TRUE(TestEnv::waitFor([&] { return !watcher.registered.isEmpty(); }, 15000))
            << "no tray item";
        item = watcher.item();
    }
    void TearDown() override {
        if (rig.state() != QProcess::NotRunning) {
            rig.write("quit\n");
            if (!rig.waitForFinished(5000))
                rig.kill();
        }
    }

    bool waitLine(const QByteArray &line, int ms = 10000) {
        return TestEnv::waitFor(
            [&] {
                output += rig.readAllStandardOutput();
                return output.split('\n').contains(line);
            },
            ms);
    }
    void send(const QByteArray &command) {
        rig.write(command + '\n');
        rig.waitForBytesWritten(1000);
    }
    QImage picture() {
        const QList<QImage> images = FakeStatusWatcher::pixmaps(item);
        return images.isEmpty() ? QImage() : images.first();
    }
    // The distinct pictures the item shows over `ms`.
    QList<QImage> watch(int ms) {
        QList<QImage> seen;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            const QImage now = picture();
            if (!now.isNull() && !seen.contains(now))
                seen << now;
            TestEnv::waitFor([] { return false; }, 30);
        }
        return seen;
    }

    FakeStatusWatcher watcher;
    QProcess rig;
    QByteArray output;
    QString item;
};

TEST_F(TrayFrog, ThePictureFollowsTheMoodAndStopsWhenTheHopsEnd) {
    const QImage sleepy = picture();
    ASSERT_FALSE(sleepy.isNull()) << "the tray item has no picture";

    send("needs-you");
    ASSERT_TRUE(waitLine("needs-you"));
    const QList<QImage> squeezing = watch(1500);
    EXPECT_GE(squeezing.size(), 3) << "the needs-you head squeezes";
    EXPECT_FALSE(squeezing.contains(sleepy));
    // The amber head: some pixel is far more red than blue.
    bool amber = false;
    const QImage head = squeezing.first();
    for (int y = 0; y < head.height() && !amber; ++y)
        for (int x = 0; x < head.width() && !amber; ++x) {
            const QColor c = head.pixelColor(x, y);
            amber = c.alpha() == 255 && c.red() > 150 && c.blue() < 80;
        }
    EXPECT_TRUE(amber);

    send("finished");
    ASSERT_TRUE(waitLine("finished"));
    TestEnv::waitFor([] { return false; }, 1200); // the two hops last 0.9 s
    const QList<QImage> after = watch(800);
    EXPECT_EQ(after.size(), 1) << "the animation stopped on the still head";
    EXPECT_NE(after.value(0), sleepy);
}

TEST_F(TrayFrog, AClickOpensThePopoverAndASecondOneClosesIt) {
    FakeStatusWatcher::activate(item, 600, 10);
    ASSERT_TRUE(waitLine("popover open"));
    // Closing it counts as looking: the finished chat is seen.
    send("finished");
    ASSERT_TRUE(waitLine("finished"));
    FakeStatusWatcher::activate(item, 600, 10);
    ASSERT_TRUE(waitLine("popover closed"));
    send("noop");
    ASSERT_TRUE(waitLine("sleepy"));

    // A click right after a close is the same click that closed it (the popup closes on the
    // press outside it): it does not open the popover again.
    FakeStatusWatcher::activate(item, 600, 10);
    TestEnv::waitFor([] { return false; }, 300);
    output += rig.readAllStandardOutput();
    EXPECT_FALSE(output.split('\n').count("popover open") > 1);
    FakeStatusWatcher::activate(item, 600, 10);
    output.clear();
    ASSERT_TRUE(waitLine("popover open"));
    send("pick");
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            output += rig.readAllStandardOutput();
            return output.contains("pasted ") || output.contains("fill in ");
        },
        5000))
        << output.toStdString();
    EXPECT_TRUE(waitLine("popover closed")) << "a pick closes the popover";

    // A click anywhere else closes it too.
    TestEnv::waitFor([] { return false; }, 300);
    FakeStatusWatcher::activate(item, 600, 10);
    output.clear();
    ASSERT_TRUE(waitLine("popover open"));
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("20"), QStringLiteral("780"),
                       QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitLine("popover closed")) << "an outside click closes the popover";
}

// A notification click brings another program's window forward (the chat's terminal or
// browser) while the popover is up: the next click on the icon opens it afresh, in front,
// instead of closing what the user had left behind.
TEST_F(TrayFrog, AfterAnotherWindowCameForwardTheFirstClickOpensThePopover) {
    FakeStatusWatcher::activate(item, 600, 10);
    ASSERT_TRUE(waitLine("popover open"));
    TextFieldWindow other;
    ASSERT_TRUE(other.waitUntilReady());
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--name"),
                       QStringLiteral("paste target"), QStringLiteral("windowactivate"),
                       QStringLiteral("--sync")});
    send(QByteArrayLiteral("front ") + QByteArray::number(other.process.processId()));
    ASSERT_TRUE(waitLine("sleepy"));
    output.clear();
    FakeStatusWatcher::activate(item, 600, 10);
    EXPECT_TRUE(waitLine("popover opening", 3000)) << "the first click did not open it";
    // The user is back with the popover: a click closes it, as ever.
    output.clear();
    FakeStatusWatcher::activate(item, 600, 10);
    EXPECT_TRUE(waitLine("popover closed", 3000));
}

} // namespace
