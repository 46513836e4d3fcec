// The mood centre: publishing only changes, the one-shot timer, the careful sentence and the
// popover's picture and line.
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/usage/UsageRecording.h"
#include "tests/Quelp/alerts/AlertCenterFixture.h"

#include <gtest/gtest.h>

namespace {

// The centre reads time through a lambda, so a test moves the clock by assigning now. That member
// must stay declared before center: members are built in order of declaration, and the centre
// evaluates its mood, and may ask for the time, while it is being built.
class MoodCenterTest : public ::testing::Test {
protected:
    QDateTime now = QDateTime(QDate(2025, 1, 31), QTime(12, 0), Qt::UTC);
    MoodCenter center{[this] { return now; }};
};

} // namespace

TEST_F(MoodCenterTest, RefreshPublishesOnlyChanges) {
    int moodNotices = 0;
    int spokenNotices = 0;
    QObject::connect(&center, &MoodCenter::moodChanged, [&] { ++moodNotices; });
    QObject::connect(&center, &MoodCenter::spokenChanged, [&] { ++spokenNotices; });
    center.refresh(); // creation already evaluated: nothing changes
    EXPECT_EQ(moodNotices, 0);
    EXPECT_EQ(spokenNotices, 0);
    EXPECT_EQ(center.spoken(), QStringLiteral("Nothing is happening right now."));

    // The tests change state() directly and then call refresh(), which compares and publishes. One
    // change of state gives one notice of each kind.
    center.state().done(QStringLiteral("k"), QStringLiteral("Claude Code"), false, now);
    center.refresh();
    EXPECT_EQ(moodNotices, 1);
    EXPECT_EQ(spokenNotices, 1);
    EXPECT_EQ(center.mood(), FrogMood::finished);
    EXPECT_EQ(center.spoken(), QStringLiteral("Claude Code has finished."));
}

TEST_F(MoodCenterTest, TimerFiresATenthAfterTheNextExpiryAndNeverSoonerThanAFifth) {
    center.state().done(QStringLiteral("a"), QStringLiteral("Claude"), true, now);
    center.refresh();
    ASSERT_TRUE(center.timerPending());
    // The entry lasts 8 s and the timer adds a tenth: 8000 + 100 = 8100 ms.
    EXPECT_EQ(center.timerIntervalMs(), 8100);

    // Two entries 0.05 s apart: after the first expiry the next timer waits at least 0.2 s.
    center.state().needsYou(QStringLiteral("b"), QStringLiteral("Gemini"), true, now.addMSecs(50));
    // The first entry ends exactly now and the second has 50 ms left. 50 + 100 = 150 ms lies under
    // the floor, so the timer is set to 200.
    now = now.addMSecs(8000);
    center.refresh();
    EXPECT_EQ(center.timerIntervalMs(), 200);

    // At 18 s both entries have run out, so there is nothing left to wait for and no timer is set.
    now = now.addSecs(10);
    center.refresh();
    EXPECT_FALSE(center.timerPending());
    EXPECT_EQ(center.mood(), FrogMood::sleepy);
}

TEST_F(MoodCenterTest, TimerReEvaluatesByItself) {
    now = QDateTime::currentDateTimeUtc();
    MoodCenter live; // the real clock
    // Dated 7.9 s back, the entry has about 0.1 s of its 8 s left. The timer should fire after
    // roughly 0.2 s, and the 3 s wait leaves room for a slow machine.
    live.state().done(QStringLiteral("a"), QStringLiteral("Claude"), true,
                      QDateTime::currentDateTimeUtc().addMSecs(-7900));
    live.refresh();
    ASSERT_EQ(live.mood(), FrogMood::finished);
    EXPECT_TRUE(TestEnv::waitFor([&] { return live.mood() == FrogMood::sleepy; }, 3000));
}

TEST_F(MoodCenterTest, CarefulSentencePrefersReportedLimitsInServiceOrder) {
    FakeUsage usage;
    UsageSnapshot limited;
    // ChatGPT reports a limit while Claude is only near a learned one. Both are present at once,
    // so the sentence shows which kind goes first.
    limited.limitShown = LimitObservation(now, LimitScope::window, 40, 100);
    usage.snapshots[int(UsageServiceID::chatgpt)] = limited;
    usage.head =
        std::make_pair(UsageServiceID::claude, LearnedLimit(LimitScope::window, 50, 2, 45));
    // No refresh() follows: setting the usage source is enough to bring up the careful mood.
    center.setUsage(&usage);
    EXPECT_EQ(center.mood(), FrogMood::careful);
    EXPECT_EQ(center.spoken(), QStringLiteral("ChatGPT says you've reached your limit."));

    usage.snapshots.clear();
    // The fake usage is changed in place, so the centre has to be told to read it again.
    center.refreshCareful();
    EXPECT_EQ(
        center.spoken(),
        QStringLiteral("Claude is close to where you ran out before: 45 of about 50 messages."));

    // A learned limit of 0 gives no careful mood, even with 45 messages counted.
    usage.head = std::make_pair(UsageServiceID::claude, LearnedLimit(LimitScope::window, 0, 1, 45));
    center.refreshCareful();
    EXPECT_EQ(center.mood(), FrogMood::sleepy);

    // The careful sentence shows only while no chat entry is active.
    usage.head =
        std::make_pair(UsageServiceID::claude, LearnedLimit(LimitScope::window, 50, 2, 45));
    center.state().started(QStringLiteral("k"), QStringLiteral("Claude"), now, 300);
    center.refreshCareful();
    EXPECT_EQ(center.mood(), FrogMood::working);
}

TEST_F(MoodCenterTest, PictureAndLine) {
    FakeUsage usage;
    center.setUsage(&usage);
    EXPECT_EQ(center.picture(), FrogPicture::sleepy);
    EXPECT_EQ(center.says(), QStringLiteral("Nothing to watch yet. I'll keep an eye out."));
    // says() picks up the newly active service with no refresh in between, so the line is worked
    // out when it is asked for.
    usage.active = {UsageServiceID::claude};
    EXPECT_EQ(center.says(), QStringLiteral("All quiet. I'll keep an eye out."));

    center.setCelebrateFirstSaved(true);
    EXPECT_EQ(center.picture(), FrogPicture::flyCatcher);
    // The celebration is still switched on here, yet a working chat takes the picture over from
    // it.
    center.state().started(QStringLiteral("k"), QStringLiteral("Claude"), now, 300);
    center.refresh();
    EXPECT_EQ(center.picture(), FrogPicture::thinking);
    EXPECT_EQ(center.says(), QStringLiteral("Claude is working. I'll tell you when it's done."));

    // The same key as the working entry, so this chat moves from working to waiting for the user.
    center.state().needsYou(QStringLiteral("k"), QStringLiteral("Claude"), false, now);
    center.refresh();
    EXPECT_EQ(center.says(), QStringLiteral("Hey you! Claude is waiting for you."));
}
