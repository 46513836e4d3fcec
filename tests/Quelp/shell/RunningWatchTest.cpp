// The running watch over a settings file of its own and a real alert centre whose notices go to
// a recording notifier.
#include "Quelp/shell/RunningWatch.h"
#include "Quelp/platform/autostart/FakeLoginItem.h"
#include "Quelp/platform/autostart/LoginItem.h"
#include "tests/support/AlertCenterRig.h"
#include "tests/support/TestEnv.h"

#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The watch sees the world through callbacks that read this fixture's clock, settings, login item
// and self-test flag, so a test steers it by changing a member instead of waiting or touching the
// real system.
class RunningWatchTest : public ::testing::Test, protected AlertCenterRig {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        now = QDateTime(QDate(2025, 3, 10), QTime(12, 0), QTimeZone("Europe/Berlin"));
        standardSampleMs = 0;
        buildAlertCenter();
    }

    // The callbacks capture the fixture and read its members when called, so a later change to now
    // or selfTest reaches a watch already built. The watch must not outlive the fixture.
    std::unique_ptr<RunningWatch> makeWatch() {
        RunningWatch::Services s;
        s.prefs = prefs.get();
        s.clock = [this] { return now; };
        s.selfTest = [this] { return selfTest; };
        s.onboardingDone = [this] { return prefs->onboardingDone(); };
        s.playful = [this] { return prefs->playful(); };
        s.startsAtLogin = [this] { return LoginItem::enabled(login); };
        s.postNotice = [this](const QString &title, const QString &body, SettingsTab tab) {
            center->postNotice(title, body, tab);
        };
        // Zone and locale are fixed because the notice spells out a day and time, and the expected
        // text must not depend on the machine.
        s.zone = QTimeZone("Europe/Berlin");
        s.locale = QLocale("en_US");
        return std::make_unique<RunningWatch>(std::move(s));
    }
    // A missing or unreadable value gives an invalid QDateTime, which never equals now, so
    // comparing with now also proves that a time was written.
    QDateTime stored() const { return settings->value(RunningWatch::key).toDateTime(); }

    FakeLoginItem login;
};

TEST_F(RunningWatchTest, FirstStartWritesTheTimeAndStartsTheHeartbeat) {
    // With onboarding done, the missing earlier time is what keeps the notice away.
    prefs->setOnboardingDone(true);
    auto watch = makeWatch();
    watch->start();
    EXPECT_TRUE(notifier.posted.isEmpty());
    EXPECT_EQ(stored(), now);
    ASSERT_TRUE(watch->timer());
    EXPECT_TRUE(watch->timer()->isActive());
    EXPECT_EQ(watch->timer()->interval(), 60000);

    now = now.addSecs(60);
    // Fires the timer's signal by hand, so the test need not wait the 60000 ms.
    QMetaObject::invokeMethod(const_cast<QTimer *>(watch->timer()), "timeout");
    EXPECT_EQ(stored(), now);
    // The file holds it too, for the next process.
    QSettings reread(settings->fileName(), QSettings::IniFormat);
    EXPECT_EQ(reread.value(RunningWatch::key).toDateTime(), now);
}

TEST_F(RunningWatchTest, ALongGapPostsTheNoticeOnTheGeneralPage) {
    prefs->setOnboardingDone(true);
    prefs->setPlayful(false);
    // One day back is noon on 9 March; adding 9 h 41 min gives 21:41 that day, the "yesterday at
    // 9:41 PM" of the notice, 14 h 19 min before now.
    settings->setValue(RunningWatch::key, now.addDays(-1).addSecs(9 * 3600 + 41 * 60));
    auto watch = makeWatch();
    watch->start();
    ASSERT_EQ(notifier.posted.size(), 1);
    const NotificationRequest &notice = notifier.posted[0];
    EXPECT_EQ(notice.title, QStringLiteral("Quelp wasn't running"));
    EXPECT_EQ(
        notice.body,
        QStringLiteral("Quelp last ran yesterday at 9:41 PM, so it couldn't alert you after "
                       "that. It's running again now. To start it automatically, turn on "
                       "“Start Quelp when I turn on my computer” in Quelp's Settings → General."));
    EXPECT_EQ(notice.userInfo.value(QStringLiteral("type")).toString(), QStringLiteral("quelp"));
    EXPECT_EQ(notice.userInfo.value(QStringLiteral("tab")).toString(), QStringLiteral("general"));
    EXPECT_EQ(stored(), now); // decided before the first heartbeat overwrote it
}

TEST_F(RunningWatchTest, GapEdgesTourAndLoginItem) {
    struct Case {
        // Seconds from the stored time to now. 599 stays silent and 600 posts; a negative gap
        // means a stored time in the future.
        qint64 gap;
        bool onboardingDone;
        bool loginEnabled;
        bool playful;
        const char *expectedEnding; // nullptr: no notice
    } cases[] = {
        {599, true, false, true, nullptr},
        {600, true, false, true, "in Quelp's Settings → General."},
        {600, true, true, true, "I'm back now."},
        {600, true, true, false, "It's running again now."},
        {86400, false, false, true, nullptr},
        {-3600, true, false, true, nullptr},
    };
    for (const Case &c : cases) {
        // The cases share one notifier and one settings file, so what the last case left is
        // cleared or overwritten first.
        notifier.posted.clear();
        prefs->setOnboardingDone(c.onboardingDone);
        prefs->setPlayful(c.playful);
        login.current = c.loginEnabled ? LoginItemService::Status::enabled
                                       : LoginItemService::Status::notRegistered;
        settings->setValue(RunningWatch::key, now.addSecs(-c.gap));
        // The temporary watch is gone at the end of this statement, so the notice and the time
        // must both come from start() itself.
        makeWatch()->start();
        if (!c.expectedEnding) {
            EXPECT_TRUE(notifier.posted.isEmpty()) << c.gap;
        } else {
            ASSERT_EQ(notifier.posted.size(), 1) << c.gap;
            // With the login item off, the ending points to Settings even when playful; with it
            // on, playful picks between the two wordings.
            EXPECT_TRUE(notifier.posted[0].body.endsWith(QString::fromUtf8(c.expectedEnding)))
                << notifier.posted[0].body.toStdString();
        }
        // Holds for the silent cases too: the future time, one hour ahead, is replaced by now.
        EXPECT_EQ(stored(), now);
    }
    EXPECT_EQ(login.registers + login.unregisters, 0); // the notice only reads the state
}

TEST_F(RunningWatchTest, AValueThatIsNotADateMeansNoNotice) {
    prefs->setOnboardingDone(true);
    settings->setValue(RunningWatch::key, QStringLiteral("yesterday"));
    auto watch = makeWatch();
    // Asked before start(), which replaces the text with a real time.
    EXPECT_FALSE(watch->lastRunningAt());
    watch->start();
    EXPECT_TRUE(notifier.posted.isEmpty());
    EXPECT_EQ(stored(), now);
}

TEST_F(RunningWatchTest, ASelfTestNeitherTellsNorWrites) {
    prefs->setOnboardingDone(true);
    // Three days is far beyond the 600 s limit and onboarding is done, so the self-test flag alone
    // accounts for the silence.
    const QDateTime old = now.addDays(-3);
    settings->setValue(RunningWatch::key, old);
    selfTest = true;
    auto watch = makeWatch();
    watch->start();
    watch->mark(); // as the termination handler does
    EXPECT_TRUE(notifier.posted.isEmpty());
    // No timer exists, so no later heartbeat can overwrite the old time either.
    EXPECT_FALSE(watch->timer());
    EXPECT_EQ(stored(), old);
}

} // namespace
