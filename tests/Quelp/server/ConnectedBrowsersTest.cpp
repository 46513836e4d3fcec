// The contact bookkeeping with a hand-moved clock and the delayed re-checks run by hand.
#include "tests/Quelp/server/ServerTestSupport.h"

namespace {

class ContactTest : public ServerTest {
protected:
    struct Job {
        QDateTime due;
        qint64 delayMs;
        std::function<void()> run;
    };

    void SetUp() override {
        ServerTest::SetUp();
        services.clock = [this] { return now; };
        services.scheduler = [this](qint64 delayMs, std::function<void()> job) {
            jobs.append({now.addMSecs(delayMs), delayMs, std::move(job)});
        };
        startServer(false);
    }
    // Moves the clock on, running every re-check that falls due on the way, in order.
    void advance(double seconds) {
        const QDateTime target = now.addMSecs(qint64(seconds * 1000));
        for (;;) {
            auto next = std::min_element(jobs.begin(), jobs.end(),
                                         [](const Job &a, const Job &b) { return a.due < b.due; });
            if (next == jobs.end() || next->due > target)
                break;
            Job job = *next;
            jobs.erase(next);
            now = job.due;
            job.run();
        }
        now = target;
    }
    QList<qint64> delays() const {
        QList<qint64> result;
        for (const Job &job : jobs)
            result.append(job.delayMs);
        return result;
    }

    QDateTime now = QDateTime::fromString("2025-01-31T17:04:09Z", Qt::ISODate);
    QList<Job> jobs;
};

} // namespace

TEST_F(ContactTest, HTTPContactCountsForLessThan150Seconds) {
    server->noteExtensionContact(QStringLiteral("safari"));
    EXPECT_EQ(server->connectedBrowsers(), QSet<QString>{"safari"});
    EXPECT_TRUE(server->extensionConnected());
    EXPECT_EQ(server->lastExtensionContact(), now);
    EXPECT_EQ(delays(), (QList<qint64>{155'000, 150'000})); // HTTP and socketless re-checks

    advance(149.9);
    server->refreshBrowsers();
    EXPECT_EQ(server->connectedBrowsers(), QSet<QString>{"safari"});
    advance(0.1); // the socketless re-check at 150 s: the contact is no longer less than 150 s old
    EXPECT_TRUE(server->connectedBrowsers().isEmpty());
    EXPECT_FALSE(server->extensionConnected());
    advance(10);
    EXPECT_TRUE(jobs.isEmpty());
}

TEST_F(ContactTest, RegularPostsKeepTheBrowserConnected) {
    QList<bool> seen;
    QObject::connect(server.get(), &LocalServer::extensionConnectedChanged,
                     [&](bool connected) { seen.append(connected); });
    for (int minute = 0; minute < 5; ++minute) {
        server->noteExtensionContact(QStringLiteral("chrome"));
        advance(60);
        EXPECT_TRUE(server->connectedBrowsers().contains("chrome")) << minute;
        EXPECT_LE(jobs.size(), 2) << "one re-check of each kind at a time";
    }
    EXPECT_FALSE(seen.contains(false));
    advance(155);
    EXPECT_FALSE(server->extensionConnected());
}

TEST_F(ContactTest, UnknownBrowsersOnlyCountAsSomeContact) {
    int refreshes = 0;
    QObject::connect(server.get(), &LocalServer::connectedBrowsersChanged, [&] { ++refreshes; });
    server->noteExtensionContact(QStringLiteral("Safari"));
    server->noteExtensionContact(QStringLiteral("firefox"));
    server->noteExtensionContact(std::nullopt);
    EXPECT_TRUE(server->extensionConnected());
    EXPECT_TRUE(server->connectedBrowsers().isEmpty());
    // One socketless re-check for the three contacts, and no HTTP one.
    EXPECT_EQ(delays(), (QList<qint64>{150'000}));
    advance(150);
    EXPECT_FALSE(server->extensionConnected());
    EXPECT_GE(refreshes, 1);
}

TEST_F(ContactTest, ContactWithinTheLast140SecondsLeavesTheSocketlessRecheckIdle) {
    server->noteExtensionContact(std::nullopt);
    advance(20);
    server->noteExtensionContact(std::nullopt);
    advance(130); // the first re-check: the last contact is 130 s old, not stale
    EXPECT_TRUE(server->extensionConnected());
    advance(20); // the second re-check: 150 s old
    EXPECT_FALSE(server->extensionConnected());
}

TEST_F(ContactTest, ReChecksDoNothingOnceTheServerIsGone) {
    server->noteExtensionContact(QStringLiteral("safari"));
    server.reset();
    advance(200); // would crash if a re-check touched the deleted server
    EXPECT_TRUE(jobs.isEmpty());
}
