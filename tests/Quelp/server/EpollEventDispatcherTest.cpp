// The server thread's own event loop, run on a thread of the test's as the server runs it: what
// Qt's objects expect of a loop (timers, zero timers, socket notifiers, posts from other
// threads, the loop's end) and the direct watches the HTTP side uses.
#include "Quelp/server/EpollEventDispatcher.h"

#include <QSemaphore>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <gtest/gtest.h>

#include <functional>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int boundMs = 30'000; // how long a case waits for what it needs before it fails

struct SocketPair {
    int fd[2] = {-1, -1};
    SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fd); }
    ~SocketPair() {
        for (int end : fd)
            if (end >= 0)
                ::close(end);
    }
    void send(int end) const { ASSERT_EQ(::write(fd[end], "x", 1), 1); }
    void closeEnd(int end) {
        ::close(fd[end]);
        fd[end] = -1;
    }
};

// Counts the timer events of its own timers, by id, and runs a function for each.
class TimerTarget : public QObject {
public:
    std::function<void(int id)> onTimer;

protected:
    void timerEvent(QTimerEvent *event) override { onTimer(event->timerId()); }
};

class LoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = new EpollEventDispatcher;
        ASSERT_TRUE(loop->valid());
        thread.setEventDispatcher(loop);
        context = new QObject;
        context->moveToThread(&thread);
        thread.start();
    }
    void TearDown() override {
        onLoop([this] { delete context; });
        thread.quit(); // the loop's interrupt ends its wait
        EXPECT_TRUE(thread.wait(boundMs));
    }
    // Runs `work` on the loop's thread and returns once it has run.
    void onLoop(const std::function<void()> &work) {
        QMetaObject::invokeMethod(context, work, Qt::BlockingQueuedConnection);
    }
    static bool waitFor(QSemaphore &semaphore, int count = 1) {
        return semaphore.tryAcquire(count, boundMs);
    }
    // Runs on the loop's thread once the loop has gone round once more after everything ready
    // now: what has not happened by then was not going to happen in this turn.
    void afterATurn() {
        QSemaphore turned;
        onLoop(
            [this, &turned] { QTimer::singleShot(0, context, [&turned] { turned.release(); }); });
        ASSERT_TRUE(waitFor(turned));
        onLoop([] {});
    }

    QThread thread;
    EpollEventDispatcher *loop = nullptr; // owned by the thread
    QObject *context = nullptr;           // lives on the thread; parent of what a case makes there
};

TEST_F(LoopTest, TimersFireInTheOrderTheyAreDueAndZeroTimersOnTheNextTurn) {
    QSemaphore done;
    std::vector<int> order;
    onLoop([&] {
        for (int ms : {60, 20, 0, 40})
            QTimer::singleShot(ms, Qt::PreciseTimer, context, [&order, &done, ms] {
                order.push_back(ms);
                done.release();
            });
        // Not run from within the call that started it.
        EXPECT_TRUE(order.empty());
    });
    ASSERT_TRUE(waitFor(done, 4));
    EXPECT_EQ(order, (std::vector<int>{0, 20, 40, 60}));
}

TEST_F(LoopTest, ASingleShotRunsOnceAndARepeatingTimerUntilStopped) {
    QSemaphore done;
    int once = 0;
    int repeated = 0;
    onLoop([&] {
        QTimer::singleShot(1, context, [&once] { ++once; });
        auto *repeating = new QTimer(context);
        repeating->setInterval(2);
        QObject::connect(repeating, &QTimer::timeout, context, [&, repeating] {
            if (++repeated == 5) {
                repeating->stop();
                // A later timer, to see that neither runs again meanwhile.
                QTimer::singleShot(30, context, [&done] { done.release(); });
            }
        });
        repeating->start();
    });
    ASSERT_TRUE(waitFor(done));
    onLoop([&] {
        EXPECT_EQ(once, 1);
        EXPECT_EQ(repeated, 5);
    });
}

TEST_F(LoopTest, TimersAreAccountedAsStarted) {
    onLoop([&] {
        TimerTarget target;
        target.onTimer = [](int) {};
        const int precise = target.startTimer(10'000, Qt::PreciseTimer);
        const int veryCoarse = target.startTimer(1'400, Qt::VeryCoarseTimer);
        const QList<QAbstractEventDispatcher::TimerInfo> timers = loop->registeredTimers(&target);
        ASSERT_EQ(timers.size(), 2);
        for (const auto &timer : timers)
            EXPECT_EQ(timer.interval, timer.timerId == precise ? 10'000 : 1'000)
                << "very coarse timers count in whole seconds";
        const int remaining = loop->remainingTime(precise);
        EXPECT_GT(remaining, 0);
        EXPECT_LE(remaining, 10'000);
        target.killTimer(precise);
        EXPECT_EQ(loop->remainingTime(precise), -1);
        EXPECT_EQ(loop->registeredTimers(&target).size(), 1);
        EXPECT_TRUE(loop->unregisterTimers(&target));
        EXPECT_TRUE(loop->registeredTimers(&target).isEmpty());
        EXPECT_EQ(loop->remainingTime(veryCoarse), -1);
    });
}

TEST_F(LoopTest, ARepeatingZeroTimerLeavesRoomForSockets) {
    SocketPair pair;
    QSemaphore read;
    int turns = 0;
    onLoop([&] {
        auto *spinning = new QTimer(context);
        spinning->setInterval(0);
        QObject::connect(spinning, &QTimer::timeout, context, [&turns] { ++turns; });
        spinning->start();
        auto *notifier = new QSocketNotifier(pair.fd[0], QSocketNotifier::Read, context);
        QObject::connect(notifier, &QSocketNotifier::activated, context, [&read, notifier] {
            notifier->setEnabled(false);
            read.release();
        });
    });
    pair.send(1);
    ASSERT_TRUE(waitFor(read));
    onLoop([&] { EXPECT_GT(turns, 0); });
}

TEST_F(LoopTest, ReadAndWriteNotifiersOfOneDescriptorWorkApart) {
    SocketPair pair;
    QSemaphore written;
    QSemaphore read;
    onLoop([&] {
        auto *reader = new QSocketNotifier(pair.fd[0], QSocketNotifier::Read, context);
        auto *writer = new QSocketNotifier(pair.fd[0], QSocketNotifier::Write, context);
        QObject::connect(writer, &QSocketNotifier::activated, context, [&written, writer] {
            writer->setEnabled(false); // the reader stays watched
            written.release();
        });
        QObject::connect(reader, &QSocketNotifier::activated, context, [&read, reader] {
            char byte = 0;
            EXPECT_EQ(::read(int(reader->socket()), &byte, 1), 1);
            read.release();
        });
    });
    ASSERT_TRUE(waitFor(written)) << "a socket with room to write is writable at once";
    pair.send(1);
    ASSERT_TRUE(waitFor(read));
    // Once taken, the bytes no longer make it ready; the writer is off.
    afterATurn();
    EXPECT_EQ(read.available(), 0);
    EXPECT_EQ(written.available(), 0);
    // And the writer comes back beside the reader.
    onLoop([&] {
        const auto writers = context->findChildren<QSocketNotifier *>();
        for (QSocketNotifier *notifier : writers)
            if (notifier->type() == QSocketNotifier::Write)
                notifier->setEnabled(true);
    });
    ASSERT_TRUE(waitFor(written));
}

// What an earlier handler of the same wake-up switches off is not run, whether it is a
// notifier of another descriptor, one of the same descriptor, or a timer due as well.
TEST_F(LoopTest, WhatAHandlerSwitchesOffDoesNotRunInTheSameTurn) {
    struct Case {
        const char *name;
        bool sameDescriptor;
    };
    for (const Case &each :
         {Case{"two descriptors", false}, Case{"one hung-up descriptor", true}}) {
        SCOPED_TRACE(each.name);
        SocketPair first;
        SocketPair second;
        QSemaphore activated;
        int runs = 0;
        onLoop([&] {
            QList<QSocketNotifier *> notifiers;
            if (each.sameDescriptor) {
                first.closeEnd(1); // a hang-up: read and write both ready
                for (auto type : {QSocketNotifier::Read, QSocketNotifier::Write})
                    notifiers.append(new QSocketNotifier(first.fd[0], type, context));
            } else {
                first.send(1);
                second.send(1);
                notifiers.append(new QSocketNotifier(first.fd[0], QSocketNotifier::Read, context));
                notifiers.append(new QSocketNotifier(second.fd[0], QSocketNotifier::Read, context));
            }
            for (QSocketNotifier *notifier : notifiers)
                QObject::connect(notifier, &QSocketNotifier::activated, context,
                                 [&runs, &activated, notifiers] {
                                     ++runs;
                                     for (QSocketNotifier *any : notifiers)
                                         any->setEnabled(false);
                                     activated.release();
                                 });
        });
        ASSERT_TRUE(waitFor(activated));
        afterATurn();
        onLoop([&] {
            EXPECT_EQ(runs, 1);
            qDeleteAll(context->findChildren<QSocketNotifier *>());
        });
    }

    SCOPED_TRACE("two zero timers");
    QSemaphore fired;
    std::vector<int> ran;
    std::vector<int> ids;
    onLoop([&] {
        auto *target = new TimerTarget;
        target->setParent(context);
        target->onTimer = [&ran, &fired, &ids, target](int id) {
            ran.push_back(id);
            for (int any : ids)
                target->killTimer(any);
            fired.release();
        };
        ids = {target->startTimer(0), target->startTimer(0)};
    });
    ASSERT_TRUE(waitFor(fired));
    afterATurn();
    onLoop([&] { EXPECT_EQ(ran.size(), 1u); });
}

// Another thread ends a wait that nothing on the loop's own thread would end.
TEST_F(LoopTest, AWaitEndsForAWakeUpOrAnInterruptFromAnotherThread) {
    struct Case {
        const char *name;
        void (EpollEventDispatcher::*call)();
    };
    for (const Case &each : {Case{"wake-up", &EpollEventDispatcher::wakeUp},
                             Case{"interrupt", &EpollEventDispatcher::interrupt}}) {
        SCOPED_TRACE(each.name);
        QSemaphore blocking;
        QSemaphore returned;
        QMetaObject::invokeMethod(context, [&] {
            const auto connection = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock,
                                                     context, [&blocking] { blocking.release(); });
            loop->processEvents(QEventLoop::WaitForMoreEvents);
            QObject::disconnect(connection);
            returned.release();
        });
        ASSERT_TRUE(waitFor(blocking));
        (loop->*each.call)();
        ASSERT_TRUE(waitFor(returned));
    }

    SCOPED_TRACE("a queued call");
    QSemaphore ran;
    QThread *where = nullptr;
    QMetaObject::invokeMethod(context, [&] {
        where = QThread::currentThread();
        ran.release();
    });
    ASSERT_TRUE(waitFor(ran));
    EXPECT_EQ(where, &thread);
}

TEST_F(LoopTest, SocketNotifiersWaitWhileExcluded) {
    SocketPair pair;
    int runs = 0;
    onLoop([&] {
        auto *notifier = new QSocketNotifier(pair.fd[0], QSocketNotifier::Read, context);
        QObject::connect(notifier, &QSocketNotifier::activated, context, [&runs, notifier] {
            ++runs;
            notifier->setEnabled(false);
        });
        pair.send(1);
        loop->processEvents(QEventLoop::ExcludeSocketNotifiers);
        EXPECT_EQ(runs, 0);
        loop->processEvents(QEventLoop::AllEvents);
        EXPECT_EQ(runs, 1);
    });
}

TEST_F(LoopTest, DirectWatchesComeByTheirKeysToTheirOneClient) {
    SocketPair pair;
    QSemaphore ready;
    std::vector<EpollEventDispatcher::Readiness> seen;
    onLoop([&] {
        ASSERT_TRUE(
            loop->takeDirectWatches([&](const EpollEventDispatcher::Readiness *batch, int count) {
                seen.assign(batch, batch + count);
                loop->changeWatch(pair.fd[0], 7, 0); // taken: wait for nothing more
                ready.release();
            }));
        EXPECT_FALSE(loop->takeDirectWatches([](const EpollEventDispatcher::Readiness *, int) {}));
        ASSERT_TRUE(loop->watch(pair.fd[0], 7, EPOLLIN));
    });
    pair.send(1);
    ASSERT_TRUE(waitFor(ready));
    onLoop([&] {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].key, 7u);
        EXPECT_TRUE(seen[0].events & EPOLLIN);
        EXPECT_TRUE(loop->takeDirectWatches({}));
    });
}

} // namespace
