/*
 * Exercises the path from single messages to the text a user reads: messages and limit hits go
 * into a record, the record is counted and pruned for a given moment, and a snapshot turns it into
 * limits and lines. Claude and Gemini use a fixed five-hour window opened by a message, while
 * ChatGPT counts back five hours from now. Each call takes its time as an argument, so results do
 * not depend on the clock. Records must also read back from JSON, including an older form of the
 * limits.
 */
#include "WimbleCore/usage/UsageCounter.h"

#include "WimbleCore/usage/UsageDate.h"
#include "tests/WimbleCore/usage/UsageTestData.h"
#include "tests/support/TestEnv.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace UsageCounter;
using UsageTestData::local;
using UsageTestData::utc;

namespace {

// Feeds the times through the real recording function, in the order given, so that windowStart is
// set as in normal use. The call is qualified because the local variable hides the function's
// name.
ServiceUsageRecord recordWith(UsageServiceID service, const QList<QDateTime> &times) {
    ServiceUsageRecord record;
    for (const QDateTime &at : times)
        UsageCounter::record(record, at, service);
    return record;
}

// Text that is not valid JSON becomes an empty object here and decodes as an empty record, so a
// typo in a literal does not show up as a failed read.
std::optional<ServiceUsageRecord> decode(const char *json) {
    return ServiceUsageRecord::fromJson(QJsonDocument::fromJson(json).object());
}

// Passed to the text functions as their time formatter, which keeps the expected lines independent
// of the locale's time format.
QString hhmm(const QDateTime &at) {
    return at.toLocalTime().toString(QStringLiteral("HH:mm"));
}

} // namespace

TEST(UsageServiceIDTest, RawValuesNamesAndWindows) {
    EXPECT_EQ(rawValue(UsageServiceID::chatgpt), "chatgpt");
    EXPECT_EQ(usageServiceFromRaw("gemini"), UsageServiceID::gemini);
    EXPECT_EQ(usageServiceFromRaw("Claude"), std::nullopt);
    EXPECT_EQ(displayName(UsageServiceID::chatgpt), "ChatGPT");
    EXPECT_FALSE(hasWindowLimit(UsageServiceID::chatgpt));
    EXPECT_TRUE(hasWindowLimit(UsageServiceID::gemini));
    EXPECT_EQ(usagePageURL(UsageServiceID::claude).path(), "/settings/usage");
    EXPECT_EQ(usagePageURL(UsageServiceID::chatgpt).fragment(), "settings");
    EXPECT_EQ(usagePageURL(UsageServiceID::gemini).scheme(), "https");
    EXPECT_EQ(limitScopeFromRaw("weekly"), LimitScope::weekly);
    EXPECT_EQ(limitScopeFromRaw("Weekly"), std::nullopt);
}

TEST(UsageCounterTest, FixedWindowOpensClosesAndReopens) {
    for (const UsageServiceID service : {UsageServiceID::claude, UsageServiceID::gemini}) {
        const QDateTime t = local(9, 10);
        ServiceUsageRecord record = recordWith(service, {t});
        EXPECT_EQ(record.windowStart, t);
        // The window includes its start and excludes its end: opened at 09:10, it still counts at
        // 14:09:59 and is closed at 14:10. A message at exactly 14:10 therefore opens the next
        // window.
        EXPECT_EQ(windowCount(record, t.addSecs(windowSeconds - 1), service), 1);
        EXPECT_EQ(windowCount(record, t.addSecs(windowSeconds), service), 0);
        UsageCounter::record(record, t.addSecs(windowSeconds), service);
        EXPECT_EQ(record.windowStart, t.addSecs(windowSeconds));
        EXPECT_EQ(windowCount(record, t.addSecs(windowSeconds), service), 1);
    }
}

TEST(UsageCounterTest, ExampleDayForClaudeAndChatGPT) {
    const QList<QDateTime> times{local(9, 10), local(10, 0), local(13, 0)};
    ServiceUsageRecord claude = recordWith(UsageServiceID::claude, times);
    EXPECT_EQ(windowCount(claude, local(13, 30), UsageServiceID::claude), 3);
    EXPECT_EQ(windowCount(claude, local(14, 10), UsageServiceID::claude), 0);
    // Pruning clears the start of a closed window, and the next one begins with the next message
    // at 15:00, not at 14:10 where the old one ended.
    prune(claude, local(14, 10));
    EXPECT_FALSE(claude.windowStart);
    UsageCounter::record(claude, local(15, 0), UsageServiceID::claude);
    EXPECT_EQ(claude.windowStart, local(15, 0));

    const ServiceUsageRecord chatgpt = recordWith(UsageServiceID::chatgpt, times);
    EXPECT_FALSE(chatgpt.windowStart);
    EXPECT_EQ(windowCount(chatgpt, local(13, 30), UsageServiceID::chatgpt), 3);
    // The window slides: at 14:10 the 09:10 message is exactly five hours old and drops out,
    // leaving two. One second earlier it still counts.
    EXPECT_EQ(windowCount(chatgpt, local(14, 10), UsageServiceID::chatgpt), 2);
    EXPECT_EQ(windowCount(chatgpt, local(14, 9, 59), UsageServiceID::chatgpt), 3);
}

TEST(UsageCounterTest, WeekCountAndKeepPeriod) {
    const QDateTime now = local(12, 0);
    ServiceUsageRecord record;
    record.messages = {now.addSecs(-weekSeconds), now.addSecs(-weekSeconds + 1),
                       now.addSecs(-keepSeconds), now.addSecs(-keepSeconds - 1), now.addSecs(60)};
    // Just the message one second short of seven days old counts: the one at exactly seven days is
    // out, the two older ones are too, and the future one is not counted.
    EXPECT_EQ(weekCount(record, now), 1);
    prune(record, now);
    EXPECT_EQ(record.messages.size(),
              4); // only the one more than 8 days old is gone; the future one stays
}

TEST(UsageCounterTest, FixedWindowIgnoresMessagesBeforeItsStart) {
    ServiceUsageRecord record;
    record.windowStart = local(10, 0);
    record.messages = {local(9, 59), local(10, 0)};
    // A message at the very start belongs to the window; the one a minute before does not, though
    // it is well within five hours.
    EXPECT_EQ(windowCount(record, local(10, 30), UsageServiceID::claude), 1);
}

TEST(UsageCounterTest, CalendarCounts) {
    ServiceUsageRecord record;
    // The arguments are hour, minute, second and day, with the 10th as the default day. These two
    // messages are twenty minutes apart but on either side of midnight.
    record.messages = {local(23, 50, 0, 9), local(0, 10)};
    EXPECT_EQ(todayCount(record, local(0, 20)), 1);
    EXPECT_EQ(calendarWeekCount(record, local(0, 20)), 2); // Monday 9 and Tuesday 10 March
}

TEST(ServiceUsageRecordTest, JsonFormAndLegacyLimits) {
    const auto legacy = decode(R"({"observedLimits":[40,35]})");
    ASSERT_TRUE(legacy);
    ASSERT_EQ(legacy->observations.size(), 2);
    EXPECT_TRUE(UsageDate::isDistantPast(legacy->observations[0].at));
    // The old form held bare counts, so each becomes a window observation with no week count and a
    // distant-past time that marks its moment as unknown. Their order is kept.
    EXPECT_EQ(legacy->observations[1],
              LimitObservation(UsageDate::distantPast(), LimitScope::window, 35, 0));
    // An empty "observations" list still falls back to the old member; a filled one takes
    // precedence, as the next case shows.
    EXPECT_EQ(decode(R"({"observations":[],"observedLimits":[40]})")->observations.size(), 1);
    const auto modern = decode(
        R"({"observations":[{"at":100.5,"scope":"weekly","windowCount":3,"weekCount":9}],"observedLimits":[40]})");
    ASSERT_TRUE(modern);
    ASSERT_EQ(modern->observations.size(), 1);
    EXPECT_EQ(modern->observations[0].at, UsageDate::fromMSecs(100500));
    // count() follows the scope, so a weekly observation gives its week count of 9, not its window
    // count of 3.
    EXPECT_EQ(modern->observations[0].count(), 9);
    // Once there are observations the old member is not read at all, so even a wrong type there
    // does no harm.
    EXPECT_TRUE(decode(
        R"({"observations":[{"at":1,"scope":"window","windowCount":3,"weekCount":3}],"observedLimits":"x"})"));

    // Writing converts to the new form and leaves out an unset windowStart, so a record read from
    // old data compares equal after one round trip.
    const QJsonObject written = legacy->toJson();
    EXPECT_TRUE(written.contains("observations"));
    EXPECT_FALSE(written.contains("observedLimits"));
    EXPECT_FALSE(written.contains("windowStart"));
    EXPECT_EQ(ServiceUsageRecord::fromJson(written), legacy);
    EXPECT_EQ(decode("{}"), ServiceUsageRecord());
}

TEST(ServiceUsageRecordTest, UnreadableMembersFailTheRecord) {
    // One bad element fails the whole record instead of being skipped: a string among the numbers,
    // an unknown scope or a missing count is enough.
    for (const char *json :
         {R"({"messages":"x"})", R"({"messages":[1,"2"]})", R"({"windowStart":"noon"})",
          R"({"observations":[{"at":1,"scope":"daily","windowCount":1,"weekCount":1}]})",
          R"({"observations":[{"at":1,"scope":"window","windowCount":1}]})",
          R"({"observedLimits":["40"]})"})
        EXPECT_FALSE(decode(json)) << json;
}

TEST(UsageCounterLimitTest, SameEventRuleAndLegacyObservations) {
    ServiceUsageRecord record = recordWith(UsageServiceID::claude, {local(9, 0), local(9, 30)});
    const auto first = limitHit(record, local(10, 0), UsageServiceID::claude, LimitScope::window);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, LimitObservation(local(10, 0), LimitScope::window, 2, 2));
    // No message has been recorded since the hit at 10:00, so this is the same event seen again
    // and nothing is added. The message at 10:06 makes the next hit a new one.
    EXPECT_FALSE(limitHit(record, local(10, 5), UsageServiceID::claude, LimitScope::window));
    UsageCounter::record(record, local(10, 6), UsageServiceID::claude);
    EXPECT_TRUE(limitHit(record, local(10, 7), UsageServiceID::claude, LimitScope::weekly));
    EXPECT_EQ(record.observations.size(), 2);

    ServiceUsageRecord legacy = *decode(R"({"observedLimits":[40]})");
    // A distant-past observation does not count as the same event, so the first real hit is
    // accepted even without a message before it.
    EXPECT_TRUE(limitHit(legacy, local(10, 0), UsageServiceID::claude, LimitScope::window));
}

TEST(UsageCounterLimitTest, TrimKeepsFivePerScope) {
    ServiceUsageRecord record;
    QDateTime at = local(0, 0, 0, 8);
    for (int i = 0; i < 6; ++i) {
        // Each hit needs a fresh message before it, otherwise it would be taken as a repeat of the
        // last one and not stored.
        UsageCounter::record(record, at, UsageServiceID::chatgpt);
        at = at.addSecs(60);
        limitHit(record, at, UsageServiceID::chatgpt,
                 i < 2 ? LimitScope::weekly : LimitScope::window);
        at = at.addSecs(60);
    }
    // 2 weekly and 4 window: nothing trimmed yet. Two more window limits drop the oldest window
    // one.
    for (int i = 0; i < 2; ++i) {
        UsageCounter::record(record, at, UsageServiceID::chatgpt);
        at = at.addSecs(60);
        limitHit(record, at, UsageServiceID::chatgpt, LimitScope::window);
        at = at.addSecs(60);
    }
    int window = 0, weekly = 0;
    for (const LimitObservation &o : record.observations)
        (o.scope == LimitScope::window ? window : weekly) += 1;
    // Six window hits were stored and the oldest was dropped. The two weekly ones are older still
    // but survive, because each scope is trimmed on its own.
    EXPECT_EQ(window, 5);
    EXPECT_EQ(weekly, 2);
}

TEST(UsageCounterLimitTest, TypicalIsTheMedianOfTheLastFiveAboveTwo) {
    const auto typicalOf = [](QList<int> counts) {
        ServiceUsageRecord record;
        for (const int count : counts)
            record.observations.append(LimitObservation(utc(1000), LimitScope::window, count, 0));
        return typical(record, LimitScope::window);
    };
    // An even number of counts averages the middle two: 40 and 45 give 42.5, rounded up to 43. The
    // second value is how many counts were used.
    EXPECT_EQ(typicalOf({40, 45}), (Typical{43, 2}));
    EXPECT_EQ(typicalOf({30, 50, 44}), (Typical{44, 3}));
    // Counts of 2 or less are ignored, and with none left there is no typical value.
    EXPECT_EQ(typicalOf({2, 1}), std::nullopt);
    EXPECT_EQ(typicalOf({37}), (Typical{37, 1}));
    // Just the last five are used, so 100 falls away and the median of 10 to 50 is 30.
    EXPECT_EQ(typicalOf({100, 10, 20, 30, 40, 50}), (Typical{30, 5}));
}

TEST(UsageSnapshotTest, LimitShownRules) {
    // Weekly: shown for a day unless a message follows.
    ServiceUsageRecord weekly;
    weekly.observations = {LimitObservation(local(12, 0, 0, 9), LimitScope::weekly, 1, 50)};
    // 11:00 on the 10th is 23 hours after the hit, so it shows; at 12:00 the full day is over and
    // it is gone.
    EXPECT_TRUE(snapshot(weekly, local(11, 0), UsageServiceID::claude).limitShown);
    EXPECT_FALSE(snapshot(weekly, local(12, 0), UsageServiceID::claude).limitShown);

    // ChatGPT window: 5 hours, ended early by a later message.
    ServiceUsageRecord chatgpt;
    chatgpt.observations = {LimitObservation(local(8, 0), LimitScope::window, 10, 10)};
    EXPECT_TRUE(snapshot(chatgpt, local(12, 59), UsageServiceID::chatgpt).limitShown);
    EXPECT_FALSE(snapshot(chatgpt, local(13, 0), UsageServiceID::chatgpt).limitShown);
    chatgpt.messages = {local(9, 0)};
    EXPECT_FALSE(snapshot(chatgpt, local(9, 30), UsageServiceID::chatgpt).limitShown);

    // Claude window: while the window that holds it is open.
    ServiceUsageRecord claude = recordWith(UsageServiceID::claude, {local(9, 0)});
    ASSERT_TRUE(limitHit(claude, local(11, 0), UsageServiceID::claude, LimitScope::window));
    // The end comes from the window, not from the hit: opened at 09:00, it closes at 14:00,
    // although the hit at 11:00 is then just three hours old.
    EXPECT_TRUE(snapshot(claude, local(13, 59), UsageServiceID::claude).limitShown);
    EXPECT_FALSE(snapshot(claude, local(14, 0), UsageServiceID::claude).limitShown);
    ServiceUsageRecord older;
    // This hit came before the current window opened, so it belongs to an earlier one and is not
    // shown, even at an hour and a half old.
    older.windowStart = local(12, 0);
    older.observations = {LimitObservation(local(11, 0), LimitScope::window, 5, 5)};
    EXPECT_FALSE(snapshot(older, local(12, 30), UsageServiceID::claude).limitShown);

    // Legacy observations never show.
    ServiceUsageRecord legacy = *decode(R"({"observedLimits":[40]})");
    EXPECT_FALSE(snapshot(legacy, local(12, 0), UsageServiceID::claude).limitShown);
}

TEST(UsageSnapshotTest, LearnedLimitsAndClosest) {
    ServiceUsageRecord record =
        recordWith(UsageServiceID::claude, {local(9, 0), local(9, 1), local(9, 2)});
    record.observations = {LimitObservation(local(1, 0), LimitScope::window, 10, 10),
                           LimitObservation(local(2, 0), LimitScope::weekly, 10, 10)};
    const UsageSnapshot snap = snapshot(record, local(10, 0), UsageServiceID::claude);
    ASSERT_EQ(snap.learned.size(), 2);
    EXPECT_EQ(snap.learned[0], LearnedLimit(LimitScope::window, 10, 1, 3));
    EXPECT_EQ(snap.learned[1], LearnedLimit(LimitScope::weekly, 10, 1, 3));
    // Both limits stand at 3 of 10, and the tie goes to the window.
    EXPECT_EQ(snap.closest()->scope, LimitScope::window);
    EXPECT_EQ(snap.windowStart, local(9, 0));
    EXPECT_EQ(snap.windowResetsAt, local(14, 0));
    EXPECT_FALSE(UsageSnapshot().closest());
    // A limit of zero gives a fraction of 0.0 instead of a division by zero.
    EXPECT_EQ(LearnedLimit(LimitScope::window, 0, 1, 5).fraction(), 0.0);

    ServiceUsageRecord emptyWindow;
    // A start without messages inside it is left out of the snapshot, so no reset time is offered
    // for an empty window.
    emptyWindow.windowStart = local(9, 0);
    const UsageSnapshot none = snapshot(emptyWindow, local(10, 0), UsageServiceID::claude);
    EXPECT_FALSE(none.windowStart);
    EXPECT_EQ(mainLine(none, hhmm), "No messages in the last 5 hours");
    EXPECT_FALSE(secondLine(none, hhmm));
}

TEST(UsageSnapshotTest, TextLines) {
    EXPECT_EQ(messages(1), "1 message");
    EXPECT_EQ(messages(0), "0 messages");
    const ServiceUsageRecord claude =
        recordWith(UsageServiceID::claude, {local(9, 41), local(9, 50), local(10, 0)});
    const UsageSnapshot snap = snapshot(claude, local(10, 5), UsageServiceID::claude);
    EXPECT_EQ(mainLine(snap, hhmm), "3 messages since 09:41");
    EXPECT_EQ(secondLine(snap, hhmm), "Resets around 14:41");
    EXPECT_EQ(smallLine(snap), "3 in the last 7 days");
    EXPECT_EQ(sincePhrase(snap, hhmm), "since 09:41");
    EXPECT_EQ(sincePhrase(UsageSnapshot(), hhmm), "in the last 5 hours");

    const ServiceUsageRecord chatgpt =
        recordWith(UsageServiceID::chatgpt, {local(23, 0, 0, 9), local(9, 0)});
    // The 23:00 message was yesterday, so today's count is 1 while the week's is 2. Without a
    // fixed window there is no start or reset time to show.
    const UsageSnapshot gpt = snapshot(chatgpt, local(10, 0), UsageServiceID::chatgpt);
    EXPECT_FALSE(gpt.windowStart);
    EXPECT_FALSE(gpt.windowResetsAt);
    EXPECT_EQ(mainLine(gpt, hhmm), "1 message today");
    EXPECT_EQ(secondLine(gpt, hhmm), "2 this week");
    EXPECT_EQ(smallLine(gpt), "ChatGPT doesn't cap text chats");

    // The third argument is the number of hits behind the estimate: three allow "usually", while a
    // single one is worded as what happened last time.
    EXPECT_EQ(learnedLine(LearnedLimit(LimitScope::window, 45, 3, 1), UsageServiceID::claude),
              "You usually run out after about 45");
    EXPECT_EQ(learnedLine(LearnedLimit(LimitScope::weekly, 120, 1, 1), UsageServiceID::claude),
              "You ran out after about 120 in 7 days last time");
    EXPECT_EQ(learnedLine(LearnedLimit(LimitScope::window, 37, 1, 1), UsageServiceID::chatgpt),
              "You ran out after about 37 in 5 hours last time");
    EXPECT_EQ(progressValue(LearnedLimit(LimitScope::window, 45, 3, 12)), "12 of about 45");

    UsageSnapshot limited;
    limited.service = UsageServiceID::claude;
    limited.limitShown = LimitObservation(local(9, 0), LimitScope::weekly, 1, 1);
    EXPECT_EQ(limitLine(limited), "Claude says you've reached your weekly limit");
    // Changing the scope alone removes the word "weekly"; the service name comes from the
    // snapshot, and without a shown limit there is no line.
    limited.limitShown->scope = LimitScope::window;
    EXPECT_EQ(limitLine(limited), "Claude says you've reached your limit");
    EXPECT_FALSE(limitLine(UsageSnapshot()));
}
