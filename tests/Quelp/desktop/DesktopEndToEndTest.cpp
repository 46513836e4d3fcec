// End to end on a real desktop (run-desktop with the accessibility bus): a small Qt chat window
// of ours shows the element shapes of a chat app, and the desktop watcher reads it through the
// real AT-SPI bus and the real process table. The window is started under the name "chatgpt",
// which the application identifiers map to the ChatGPT desktop app.
#include "Quelp/alerts/BannerCheck.h"
#include "Quelp/desktop/DesktopWatcher.h"
#include "Quelp/platform/accessibility/AtspiTree.h"
#include "Quelp/platform/notifications/FreedesktopNotifier.h"
#include "Quelp/platform/processes/ProcProcessTable.h"
#include "Quelp/platform/windows/EwmhWindows.h"
#include "Quelp/usage/UsageRecording.h"
#include "tests/support/AlertCenterRig.h"
#include "tests/support/TestEnv.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Every signal the watcher gave, in order.
struct EventLog : UsageRecording {
    void recordMessage(UsageServiceID, const QDateTime &) override { events << "started"; }
    void recordLimitHit(UsageServiceID, LimitScope, const QDateTime &) override {
        events << "limit";
    }
    UsageSnapshot snapshot(UsageServiceID service) const override {
        UsageSnapshot s;
        s.service = service;
        return s;
    }
    QStringList events;
};

void switchAccessibility(bool on) {
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                      QVariant::fromValue(QDBusVariant(on))});
    QDBusConnection::sessionBus().call(set);
}

void switchAccessibilityOn() {
    switchAccessibility(true);
}

// The method calls this process makes on the session bus while it runs, as a monitor sees them
// ("mc", the time, the serial, sender, destination, path, interface and member, tab-separated).
class OwnCalls {
public:
    OwnCalls() {
        m_monitor.start(QStringLiteral("dbus-monitor"),
                        {QStringLiteral("--session"), QStringLiteral("--profile"),
                         QStringLiteral("sender=") + QDBusConnection::sessionBus().baseService()});
        m_monitor.waitForStarted(5000);
        TestEnv::waitFor([] { return false; }, 300); // until it listens
    }
    QStringList stop() {
        TestEnv::waitFor([] { return false; }, 300); // what is on its way
        m_monitor.terminate();
        m_monitor.waitForFinished(5000);
        QStringList calls;
        for (const QString &line :
             QString::fromUtf8(m_monitor.readAllStandardOutput()).split(u'\n')) {
            if (line.startsWith(QLatin1String("mc\t")))
                calls << line;
        }
        return calls;
    }

private:
    QProcess m_monitor;
};

class DesktopEndToEnd : public ::testing::Test, protected AlertCenterRig {
protected:
    void SetUp() override {
        now = QDateTime(QDate(2025, 1, 31), QTime(12, 0), Qt::LocalTime);
        otherNotifier = std::make_unique<FreedesktopNotifier>();
        buildAlertCenter();

        switchAccessibilityOn();
        ASSERT_TRUE(TestEnv::waitFor([this] { return tree.refreshTrustNow(); }));
        if (startsAsleep) {
            makeWatcher(&windows);
            return;
        }
        launchApp();
        makeWatcher(nullptr);
    }

    // The chat window, under the program name that maps to the ChatGPT app.
    void launchApp() {
        ASSERT_TRUE(folder.isValid());
        const QString program = folder.filePath(QStringLiteral("chatgpt"));
        QStringList arguments;
        if (gtkLines > 0) {
            // The script runs under its interpreter, named as the watcher looks for it.
            ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/python3"), program));
            arguments = {QStringLiteral(QUELP_FAKE_GTK_CHATAPP), QString::number(gtkLines)};
        } else {
            ASSERT_TRUE(QFile::link(QStringLiteral(QUELP_FAKE_CHATAPP), program));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(program, arguments);
        ASSERT_TRUE(app.waitForStarted(10000));
        ASSERT_TRUE(said(QStringLiteral("ready")));
        ASSERT_TRUE(TestEnv::waitFor(
            [this] { return tree.application(app.processId()).has_value(); }, 10000));
    }

    // With a window list, the watcher is started and follows it; without one, the test ticks.
    void makeWatcher(WindowSystem *windowList) {
        DesktopWatcher::Services watching;
        watching.tree = &tree;
        watching.processes = &processes;
        watching.windows = windowList;
        watching.moods = moods.get();
        watching.alerts = center.get();
        watching.usage = &log;
        watching.enabled = [] { return true; };
        watching.clock = [this] { return now; };
        watcher = std::make_unique<DesktopWatcher>(std::move(watching));
        connect();
        if (windowList)
            watcher->start();
    }

    void TearDown() override {
        watcher.reset();
        if (app.state() != QProcess::NotRunning) {
            app.write("quit\n");
            if (!app.waitForFinished(5000))
                app.kill();
            app.waitForFinished(2000);
        }
    }

    // Alerts reach the log as they are dispatched.
    void connect() {
        QObject::connect(center.get(), &AlertCenter::lastAlertNoteChanged, center.get(), [this] {
            const QVariantMap last = center->lastAlert();
            if (last.value(QStringLiteral("source")) == QStringLiteral("chatgpt_desktop"))
                log.events << last.value(QStringLiteral("kind")).toString();
        });
    }

    bool said(const QString &line) {
        return TestEnv::waitFor(
            [&] {
                while (app.canReadLine())
                    output << QString::fromUtf8(app.readLine()).trimmed();
                return output.contains(line);
            },
            10000);
    }
    bool tell(const char *command) {
        app.write(QByteArray(command) + '\n');
        return said(QStringLiteral("ok ") + QString::fromLatin1(command));
    }

    // Ticks a second apart until the log holds `count` events (at most `ticks` ticks that
    // scanned). A tick that scanned nothing, while the trust answer is still on its way, does
    // not count; it gives the answer time to come, up to a bound.
    bool tickUntil(qsizetype count, int ticks = 12) {
        QElapsedTimer waited;
        waited.start();
        for (int scanned = 0; scanned < ticks && log.events.size() < count;) {
            QSignalSpy handled(watcher.get(), &DesktopWatcher::passHandled);
            watcher->tick();
            if (!TestEnv::waitFor([&] { return !watcher->scanning(); }, 10000))
                return false;
            if (handled.isEmpty()) {
                if (waited.elapsed() > 20000)
                    break;
                TestEnv::waitFor([] { return false; }, 200);
            } else {
                ++scanned;
            }
            now = now.addSecs(1);
        }
        return log.events.size() >= count;
    }

    int gtkLines = 0;          // a GTK chat window of this many lines in place of the Qt one
    bool startsAsleep = false; // the watcher is started before the chat app
    // The chat windows are programs of their own on a machine that may be busy (the long GTK
    // one keeps a core busy while it answers): an answer later than the program's usual limit
    // would read as a window that cannot be read.
    AtspiTree tree{5000};
    EwmhWindows windows;
    ProcProcessTable processes;
    EventLog log;
    QTemporaryDir folder;
    QProcess app;
    QStringList output;
    std::unique_ptr<DesktopWatcher> watcher;
};

TEST_F(DesktopEndToEnd, TrustIsLearnedWithoutWaiting) {
    AtspiTree fresh;
    EXPECT_FALSE(fresh.trusted()); // nothing known yet; the question is on its way
    EXPECT_TRUE(TestEnv::waitFor([&] { return fresh.trusted(); }));
}

// Accessibility switched off and on again is learned from the bus's own announcements: once the
// first answer came, nothing more is asked, however often the tree is asked whether it may read.
TEST_F(DesktopEndToEnd, TrustFollowsTheSwitchWithoutAskingAgain) {
    AtspiTree fresh;
    ASSERT_TRUE(TestEnv::waitFor([&] { return fresh.trusted(); }));
    OwnCalls seen;
    switchAccessibility(false);
    EXPECT_TRUE(TestEnv::waitFor([&] { return !fresh.trusted() && !tree.trusted(); }));
    TestEnv::waitFor(
        [&] {
            (void)fresh.trusted(); // asked again and again, as ticks would
            return false;
        },
        1500);
    switchAccessibility(true);
    EXPECT_TRUE(TestEnv::waitFor([&] { return fresh.trusted() && tree.trusted(); }));
    QStringList asked;
    for (const QString &call : seen.stop()) {
        if (!call.endsWith(QLatin1String("\tSet")))
            asked << call;
    }
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
}

TEST_F(DesktopEndToEnd, TheWatcherReadsTheChatWindowThroughTheAccessibilityBus) {
    ASSERT_FALSE(tickUntil(1, 2));
    EXPECT_EQ(watcher->watching(), QStringList{QStringLiteral("ChatGPT")});
    EXPECT_TRUE(log.events.isEmpty());

    ASSERT_TRUE(tell("writing"));
    ASSERT_TRUE(tickUntil(1));
    EXPECT_EQ(moods->mood(), FrogMood::working);
    tickUntil(1, 2); // writing goes on for a while

    ASSERT_TRUE(tell("finished"));
    ASSERT_TRUE(tickUntil(2));
    EXPECT_TRUE(center->lastAlert().value(QStringLiteral("mac")).toBool());

    ASSERT_TRUE(tell("approval"));
    ASSERT_TRUE(tickUntil(3));
    EXPECT_EQ(moods->mood(), FrogMood::needsYou);
    ASSERT_TRUE(tell("answered"));
    ASSERT_TRUE(tell("limit"));
    ASSERT_TRUE(tickUntil(4));
    tickUntil(5, 3); // nothing more comes of a message that stays on screen

    EXPECT_EQ(log.events, (QStringList{QStringLiteral("started"), QStringLiteral("done"),
                                       QStringLiteral("needs_you"), QStringLiteral("limit")}));
    EXPECT_NE(moods->mood(), FrogMood::needsYou);
}

// dunst draws its banners without an accessibility tree: nothing can be looked at, so no banner
// is seen, and the reason says so along with the server's answer.
TEST_F(DesktopEndToEnd, WithoutAReadableServerTheCheckSeesNoBanner) {
    BannerCheck::Services services;
    services.tree = &tree;
    services.serverAnswer = [this] { return center->lastDesktopDelivery(); };
    services.intervalMs = 50;
    BannerCheck check(std::move(services));
    center->postDesktop(QStringLiteral("ChatGPT is done"), QStringLiteral("Chat: Trip plans"),
                        AlertFocus(), AlertKind::done, std::nullopt, false);
    ASSERT_TRUE(TestEnv::waitFor(
        [this] { return center->lastDesktopDelivery() != QStringLiteral("none yet"); }));
    QSignalSpy checked(&check, &BannerCheck::checked);
    check.checkShown(AlertSource::chatgptDesktop, AlertKind::done,
                     QStringLiteral("ChatGPT is done"), QStringLiteral("Trip plans"));
    ASSERT_TRUE(checked.wait(10000));
    const QVariantMap record = checked.first().first().toMap();
    EXPECT_EQ(record.value("bannerSeen"), false);
    EXPECT_EQ(record.value("showsAI"), false);
    EXPECT_EQ(record.value("reason"), BannerCheck::serverReason(true, QStringLiteral("delivered")));
}

// A GTK window answers questions for its elements by role: the watcher asks for the buttons
// and texts on screen instead of walking a long chat element by element.
class GtkEndToEnd : public DesktopEndToEnd {
protected:
    void SetUp() override {
        gtkLines = 1000;
        DesktopEndToEnd::SetUp();
    }
};

TEST_F(GtkEndToEnd, ALongChatIsAskedByRole) {
    const auto application = tree.application(app.processId());
    ASSERT_TRUE(application);
    const auto buttons = tree.matches(*application, {AxRole::button}, false, 0);
    ASSERT_TRUE(buttons);
    ASSERT_EQ(buttons->size(), 1);
    EXPECT_EQ(tree.text(buttons->first(), AxText::title), QStringLiteral("Stop generating"));
    const auto all = tree.matches(*application, {AxRole::staticText}, false, 0);
    ASSERT_TRUE(all);
    EXPECT_GE(all->size(), 1000);

    ASSERT_TRUE(tickUntil(1)); // the stop button shows: a reply is being written
    EXPECT_EQ(moods->mood(), FrogMood::working);
    ASSERT_TRUE(tell("finished"));
    ASSERT_TRUE(tickUntil(2));
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("started"), QStringLiteral("done")}));
    EXPECT_NE(moods->mood(), FrogMood::working);
}

// The watcher started on a desktop where no chat app runs yet: it sleeps, sending nothing on the
// session bus (a monitor sees no call from this process) and reading nothing, until the chat
// app's window opens; then it finds the app at once and reads its window as before.
class DesktopEndToEndAsleep : public DesktopEndToEnd {
protected:
    void SetUp() override {
        startsAsleep = true;
        DesktopEndToEnd::SetUp();
    }
};

TEST_F(DesktopEndToEndAsleep, TheWatcherSleepsUntilTheChatWindowOpens) {
    ASSERT_TRUE(windows.available());
    OwnCalls seen;
    TestEnv::waitFor([] { return false; }, 3000); // three ticks' time
    EXPECT_FALSE(watcher->ticking());
    EXPECT_TRUE(watcher->watching().isEmpty());
    // One call of the test's own, to show the monitor sees this process's calls.
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    const QStringList calls = seen.stop();
    ASSERT_EQ(calls.size(), 1) << calls.join(u'\n').toStdString();
    EXPECT_TRUE(calls.first().endsWith(QLatin1String("\tGetId"))) << calls.first().toStdString();

    QSignalSpy handled(watcher.get(), &DesktopWatcher::passHandled);
    launchApp();
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return watcher->watching() == QStringList{QStringLiteral("ChatGPT")}; }, 10000));
    EXPECT_TRUE(watcher->ticking());
    ASSERT_TRUE(tell("writing"));
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return log.events.contains(QStringLiteral("started")); }, 20000));
    EXPECT_EQ(moods->mood(), FrogMood::working);
}

// An application on the accessibility bus that answers every request with a list of numbers.
class OddApplication : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override {
        QDBusArgument numbers;
        numbers.beginArray(QMetaType::fromType<int>());
        numbers << 7 << 11;
        numbers.endArray();
        QDBusMessage reply = message.createReply();
        reply << QVariant::fromValue(numbers);
        connection.send(reply);
        return true;
    }
};

// Replies are read only in the shape asked for: a list of numbers where element references or
// actions belong reads as no answer and does not bring the program down.
TEST_F(DesktopEndToEnd, RepliesOfAnotherShapeReadAsNoAnswer) {
    const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    ASSERT_FALSE(address.arguments().isEmpty());
    QDBusConnection bus = QDBusConnection::connectToBus(address.arguments().at(0).toString(),
                                                        QStringLiteral("odd-application"));
    ASSERT_TRUE(bus.isConnected());
    OddApplication odd;
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/odd"), &odd));
    const AxElement element{bus.baseService(), QStringLiteral("/odd")};

    // The tree waits for its answers, so it asks from another thread while this one answers.
    auto asked = std::async(std::launch::async, [&] {
        return std::pair(tree.children(element), tree.actions(element));
    });
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const auto [children, actions] = asked.get();
    ASSERT_TRUE(children.has_value()); // it answered, with nothing usable in it
    EXPECT_TRUE(children->isEmpty());
    EXPECT_FALSE(actions.has_value());
    bus.unregisterObject(QStringLiteral("/odd"));
    QDBusConnection::disconnectFromBus(QStringLiteral("odd-application"));
}

} // namespace
