// The desktop watcher's ticks, scans and hand-off, over an in-memory tree and process table,
// with the real alert and mood centres.
#include "WatcherFixture.h"
#include "tests/support/TestEnv.h"

#include <QSemaphore>
#include <QThread>
#include <atomic>

namespace {

using Tree = FakeAccessibilityTree;

TEST_F(WatcherTest, OffOrUntrustedWatchesNothing) {
    launchChatGPT();
    enabled = false;
    tick();
    EXPECT_TRUE(watcher->watching().isEmpty());
    enabled = true;
    tree.setTrusted(false);
    tick();
    EXPECT_TRUE(watcher->watching().isEmpty());
    EXPECT_EQ(tree.reads(), 0);
    EXPECT_EQ(processes.reads, 0);
}

TEST_F(WatcherTest, OnlyTheRunningAppsAreWatched) {
    launchChatGPT();
    // An Electron helper of the Claude app is not the app.
    processes.add(900, 1,
                  {QStringLiteral("/opt/Claude/claude-desktop"), QStringLiteral("--type=gpu")});
    tick();
    EXPECT_EQ(watcher->watching(), QStringList{QStringLiteral("ChatGPT")});

    processes.add(claudePid, 1, {QStringLiteral("/opt/Claude/claude-desktop")});
    tree.add(tree.addApplication(claudePid), Tree::window(QStringLiteral("Claude")));
    tick();
    EXPECT_EQ(watcher->watching(),
              (QStringList{QStringLiteral("Claude"), QStringLiteral("ChatGPT")}));
}

TEST_F(WatcherTest, AReplyStartsWorksAndEndsAsDone) {
    const AxElement window = launchChatGPT();
    const AxElement stop = tree.add(window, Tree::button(QStringLiteral("Stop generating")));
    tick();
    EXPECT_EQ(moods->mood(), FrogMood::working);
    EXPECT_EQ(usage.messages, QList<UsageServiceID>{UsageServiceID::chatgpt});
    tick();
    tree.remove(stop);
    tick();
    EXPECT_TRUE(notifier.posted.isEmpty()); // one quiet sample is not the end
    tick();
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_TRUE(notifier.posted.first().body.contains(QStringLiteral("Trip plans")))
        << notifier.posted.first().body.toStdString();
    EXPECT_NE(moods->mood(), FrogMood::working);
    EXPECT_EQ(usage.messages.size(), 1);
}

// A long chat of 6000 elements whose every read costs what it costs over the accessibility
// bus (1.6 ms), most of it scrolled out of view: a reply that starts still ends with "done",
// and the working mood goes.
TEST_F(WatcherTest, ALongChatStillEndsItsReply) {
    std::atomic<qint64> busMs{0};
    scanClock = [&busMs] { return busMs.load() / 10; };
    makeWatcher();
    const AxElement window = launchChatGPT();
    const AxElement web = tree.add(window, Tree::webArea(QStringLiteral("Trip plans")));
    for (int message = 0; message < 850; ++message) {
        const AxElement group = tree.add(web, Tree::Node{});
        for (int line = 0; line < 6; ++line) {
            Tree::Node text =
                Tree::staticText(QStringLiteral("Day %1, line %2").arg(message).arg(line));
            text.showing = message >= 840;
            tree.add(group, text);
        }
    }
    const AxElement composer = tree.add(web, Tree::Node{});
    const AxElement stop = tree.add(composer, Tree::button(QStringLiteral("Stop generating")));
    tree.setReadHook([&busMs] { busMs += 16; }); // tenths of a millisecond

    tick();
    EXPECT_EQ(moods->mood(), FrogMood::working);
    tick();
    tree.remove(stop);
    tick();
    tick();
    EXPECT_EQ(postedTitles().size(), 1);
    EXPECT_NE(moods->mood(), FrogMood::working);
    // Each look fits its time: far fewer reads than a walk over every element.
    const qint64 before = busMs.load();
    tick();
    EXPECT_LT((busMs.load() - before) / 10, DesktopScan::Limits().budgetMs);
}

TEST_F(WatcherTest, FailedScansAreNoQuietSamples) {
    const AxElement window = launchChatGPT();
    const AxElement stop = tree.add(window, Tree::button(QStringLiteral("Stop")));
    tick();
    tick();
    // The app stops answering while it writes: no "done" may come of it.
    tree.setWindowsFail(chatgptPid, true);
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_TRUE(notifier.posted.isEmpty());
    EXPECT_EQ(moods->mood(), FrogMood::working);
    // Once it answers again the reply ends as usual.
    tree.setWindowsFail(chatgptPid, false);
    tree.remove(stop);
    tick();
    tick();
    EXPECT_EQ(notifier.posted.size(), 1);
}

TEST_F(WatcherTest, ARelaunchedAppBringsBackNoStaleDone) {
    AxElement window = launchChatGPT();
    tree.add(window, Tree::button(QStringLiteral("Stop")));
    tick();
    tick();
    EXPECT_EQ(moods->mood(), FrogMood::working);
    quit(chatgptPid);
    tick();
    EXPECT_TRUE(watcher->watching().isEmpty());
    EXPECT_NE(moods->mood(), FrogMood::working); // its working mood is gone with it
    launchChatGPT(chatgptPid + 1);
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_TRUE(notifier.posted.isEmpty());
}

TEST_F(WatcherTest, ApprovalAsksOnceAndAnsweringClearsTheMood) {
    const AxElement window = launchChatGPT();
    const AxElement allow = tree.add(window, Tree::button(QStringLiteral("Allow"), true));
    for (int i = 0; i < 5; ++i)
        tick();
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(moods->mood(), FrogMood::needsYou);
    tree.remove(allow);
    tick();
    EXPECT_NE(moods->mood(), FrogMood::needsYou);
    tree.add(window, Tree::button(QStringLiteral("Allow"), true));
    now = now.addSecs(10); // past the alert centre's repeat window
    tick();
    EXPECT_EQ(notifier.posted.size(), 2);
}

TEST_F(WatcherTest, ALimitMessageOnScreenIsRecordedOncePerSighting) {
    const AxElement window = launchChatGPT();
    const AxElement message =
        tree.add(window, Tree::staticText(QStringLiteral("You've hit your message limit.")));
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(usage.limits.size(), 1);
    tree.remove(message);
    tick();
    tree.add(window, Tree::staticText(QStringLiteral("You've reached your weekly limit")));
    tick();
    ASSERT_EQ(usage.limits.size(), 2);
    EXPECT_EQ(usage.limits.last(), std::make_pair(UsageServiceID::chatgpt, LimitScope::weekly));
}

TEST_F(WatcherTest, ATickDuringAPassQueuesNothing) {
    launchChatGPT();
    tick();
    EXPECT_EQ(watcher->watching(), QStringList{QStringLiteral("ChatGPT")});
    QSignalSpy handled(watcher.get(), &DesktopWatcher::passHandled);
    watcher->tick();
    ASSERT_TRUE(watcher->scanning());
    watcher->tick();
    EXPECT_TRUE(watcher->watching().isEmpty());
    ASSERT_TRUE(handled.wait(5000));
    QTest::qWait(50);
    EXPECT_EQ(handled.size(), 1);
    EXPECT_FALSE(watcher->scanning());
    EXPECT_EQ(watcher->watching(), QStringList{QStringLiteral("ChatGPT")});
}

TEST_F(WatcherTest, ScansRunOnTheWatcherThread) {
    launchChatGPT();
    QString thread;
    tree.setReadHook([&thread] { thread = QThread::currentThread()->objectName(); });
    tick();
    EXPECT_EQ(thread, QStringLiteral("quelp.desktop-watcher"));
}

TEST_F(WatcherTest, TheClaudeTreeIsRequestedOncePerProcess) {
    processes.add(claudePid, 1, {QStringLiteral("claude-desktop")});
    const AxElement app = tree.addApplication(claudePid);
    tick();
    tick();
    EXPECT_EQ(tree.treeRequests(), QList<AxElement>{app});
    quit(claudePid);
    tick();
    processes.add(claudePid + 5, 1, {QStringLiteral("claude-desktop")});
    const AxElement again = tree.addApplication(claudePid + 5);
    tick();
    EXPECT_EQ(tree.treeRequests(), (QList<AxElement>{app, again}));
}

// Started, the watcher sleeps while no chat app shows a window: nothing asks the accessibility
// tree (not even whether it may be read) and no process list is read, also when other windows
// come and go. The app's window opening wakes it at once; it then ticks as before, also while the
// app runs with its window closed, and sleeps again once a pass finds the app gone.
TEST_F(WatcherTest, ItSleepsUntilAChatAppsWindowOpens) {
    tickMs = 20;
    makeWatcher();
    windows.add(1, 300, QStringLiteral("xterm"), QStringLiteral("shell"),
                {QStringLiteral("xterm"), QStringLiteral("XTerm")});
    watcher->start();
    windows.add(2, 301, QStringLiteral("gedit"), QStringLiteral("notes"));
    windows.clientListChanged();
    QTest::qWait(10 * tickMs);
    EXPECT_FALSE(watcher->ticking());
    EXPECT_EQ(tree.trustQuestions(), 0);
    EXPECT_EQ(tree.reads(), 0);
    EXPECT_EQ(processes.reads, 0);

    // The window is told by its WM_CLASS, whatever its executable is called.
    launchChatGPT();
    windows.add(3, chatgptPid, QStringLiteral("electron"), QStringLiteral("Trip plans | ChatGPT"),
                {QStringLiteral("chatgpt"), QStringLiteral("ChatGPT")});
    QSignalSpy handled(watcher.get(), &DesktopWatcher::passHandled);
    windows.clientListChanged();
    EXPECT_TRUE(watcher->scanning()); // looked at now, not a tick later
    ASSERT_TRUE(TestEnv::waitFor([&] { return handled.size() >= 3; }));
    EXPECT_TRUE(watcher->ticking());
    EXPECT_EQ(watcher->watching(), QStringList{QStringLiteral("ChatGPT")});
    EXPECT_GT(tree.reads(), 0);

    // Closed to the tray, the app still runs: the watcher goes on.
    windows.windows.removeLast();
    windows.clientListChanged();
    handled.clear();
    ASSERT_TRUE(TestEnv::waitFor([&] { return handled.size() >= 3; }));
    EXPECT_EQ(watcher->watching(), QStringList{QStringLiteral("ChatGPT")});

    quit(chatgptPid);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !watcher->ticking(); }));
    EXPECT_TRUE(watcher->watching().isEmpty());
    const int reads = tree.reads();
    const int trustQuestions = tree.trustQuestions();
    const int processReads = processes.reads;
    QTest::qWait(10 * tickMs);
    EXPECT_EQ(tree.reads(), reads);
    EXPECT_EQ(tree.trustQuestions(), trustQuestions);
    EXPECT_EQ(processes.reads, processReads);
}

// Where no window list tells when windows open (no window manager keeps one, or the desktop
// cannot say), the sleeping watcher looks at the process list now and then instead, and finds
// an app that starts.
TEST_F(WatcherTest, WithoutAWindowListItLooksAtTheProcessesNowAndThen) {
    const std::function<void(FakeWindows &)> desktops[] = {
        [](FakeWindows &w) { w.isAvailable = false; },   // no window manager
        [](FakeWindows &w) { w.listWatchable = false; }, // changes cannot be followed
    };
    for (const auto &desktop : desktops) {
        windows = FakeWindows();
        desktop(windows);
        tickMs = 20;
        sleepingPollMs = 40;
        makeWatcher();
        processes = FakeProcessTable();
        watcher->start();
        EXPECT_TRUE(watcher->ticking());
        ASSERT_TRUE(TestEnv::waitFor([&] { return processes.reads > 0; }));
        launchChatGPT();
        ASSERT_TRUE(TestEnv::waitFor(
            [&] { return watcher->watching() == QStringList{QStringLiteral("ChatGPT")}; }));
        watcher.reset();
        tree.removeApplication(chatgptPid);
    }
}

TEST_F(WatcherTest, AResultForAGoneWatcherIsDropped) {
    launchChatGPT();
    QSemaphore entered, release;
    std::atomic<bool> first{true};
    tree.setReadHook([&] {
        if (first.exchange(false)) {
            entered.release();
            release.acquire();
        }
    });
    watcher->tick();
    entered.acquire();
    release.release();
    watcher.reset(); // waits for the worker; its answer then finds no watcher
    QTest::qWait(50);
    EXPECT_TRUE(notifier.posted.isEmpty());
}

} // namespace
