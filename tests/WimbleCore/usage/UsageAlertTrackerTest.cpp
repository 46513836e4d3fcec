/*
 * Follows usage as it crosses the alert thresholds of 80 and 95 percent, and checks that each is
 * announced once until usage drops far enough to start again. The tracker keeps the thresholds
 * already sent under a "service|scope" key, so every check depends on the ones before it. That
 * state also has to survive a trip through JSON. The colour levels use the same two boundaries but
 * take percentages, where the tracker takes fractions.
 */
#include "WimbleCore/usage/UsageAlertTracker.h"
#include "WimbleCore/usage/UsageLevel.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {
constexpr auto claude = UsageServiceID::claude;
constexpr auto window = LimitScope::window;
} // namespace

TEST(UsageAlertTrackerTest, ThresholdsComeOnceUntilUsageFallsBelowSeventy) {
    UsageAlertTracker tracker;
    struct Step {
        double fraction;
        std::optional<int> announced;
        QList<int> stored; // empty: no entry
    };
    // The steps share one tracker, so their order matters. Falling to 0.75 keeps both marks and
    // stays silent; 0.69 removes the entry, which lets 0.85 announce 80 again.
    const Step steps[] = {{0.79, std::nullopt, {}},
                          {0.81, 80, {80}},
                          {0.96, 95, {80, 95}},
                          {0.99, std::nullopt, {80, 95}},
                          {0.75, std::nullopt, {80, 95}},
                          {0.69, std::nullopt, {}},
                          {0.85, 80, {80}}};
    for (const Step &step : steps) {
        EXPECT_EQ(tracker.check(claude, window, step.fraction), step.announced) << step.fraction;
        EXPECT_EQ(tracker.sent.value("claude|window"), step.stored) << step.fraction;
        // value() returns an empty list for a missing key too, so contains() is needed to prove
        // that the entry itself is gone.
        EXPECT_EQ(tracker.sent.contains("claude|window"), !step.stored.isEmpty()) << step.fraction;
    }
}

TEST(UsageAlertTrackerTest, JumpsMarksAndIndependentKeys) {
    UsageAlertTracker tracker;
    // A jump past both thresholds announces the higher one alone, yet stores 80 as well, so that a
    // later fall to 0.85 does not announce it.
    EXPECT_EQ(tracker.check(claude, window, 1.2), 95);
    EXPECT_EQ(tracker.sent.value("claude|window"), (QList<int>{80, 95}));
    EXPECT_EQ(tracker.check(claude, LimitScope::weekly, 0.8), 80);

    // Marking a limit as reached counts as having sent both thresholds, so 0.9 and even 1.0 stay
    // silent until usage falls below 0.7.
    tracker.markReached(UsageServiceID::gemini, LimitScope::weekly);
    EXPECT_EQ(tracker.check(UsageServiceID::gemini, LimitScope::weekly, 0.9), std::nullopt);
    EXPECT_EQ(tracker.check(UsageServiceID::gemini, LimitScope::weekly, 1.0), std::nullopt);
    tracker.check(UsageServiceID::gemini, LimitScope::weekly, 0.5);
    EXPECT_FALSE(tracker.sent.contains("gemini|weekly"));
}

TEST(UsageAlertTrackerTest, JsonForm) {
    UsageAlertTracker tracker;
    tracker.markReached(claude, window);
    tracker.check(UsageServiceID::gemini, LimitScope::weekly, 0.8);
    EXPECT_EQ(tracker.toJson(), R"({"sent":{"claude|window":[80,95],"gemini|weekly":[80]}})");
    EXPECT_EQ(UsageAlertTracker::fromJson(tracker.toJson()), tracker);
    EXPECT_EQ(UsageAlertTracker::fromJson(R"({"sent":{}})"), UsageAlertTracker());
    // The "sent" member is required: an empty object inside it is a valid fresh tracker, but
    // leaving it out fails the read.
    EXPECT_FALSE(UsageAlertTracker::fromJson("{}"));
    EXPECT_FALSE(UsageAlertTracker::fromJson(R"({"sent":{"claude|window":"80"}})"));
    EXPECT_FALSE(UsageAlertTracker::fromJson("not json"));
}

TEST(UsageLevelTest, Levels) {
    // Lower bounds are inclusive, so 80 is yellow and 95 is red. Values below 0 or above 100 take
    // the nearest level, and a missing value is unknown rather than green.
    EXPECT_EQ(usageLevelOf(79.9), UsageLevel::green);
    EXPECT_EQ(usageLevelOf(-5), UsageLevel::green);
    EXPECT_EQ(usageLevelOf(80), UsageLevel::yellow);
    EXPECT_EQ(usageLevelOf(94.99), UsageLevel::yellow);
    EXPECT_EQ(usageLevelOf(95), UsageLevel::red);
    EXPECT_EQ(usageLevelOf(250), UsageLevel::red);
    EXPECT_EQ(usageLevelOf(std::nullopt), UsageLevel::unknown);
    EXPECT_EQ(rawValue(UsageLevel::yellow), "yellow");
}
