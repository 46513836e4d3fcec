/*
 * Checks the decision rules behind an alert: whether it reaches the desktop and the phone and for
 * what reason, whether it is skipped because the user is looking at its source, and how its title
 * and body read. Time of day and idle time are passed to the AlertPolicy functions as plain
 * numbers, so results don't depend on the clock or the desktop. Expected decisions list desktop,
 * phone and reason in that order. Together the rows fix the precedence: the switch for the kind,
 * then quiet hours, then the user's presence.
 */
#include "WimbleCore/alerts/AlertPolicy.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// The least change from the default rules that lets an alert reach the phone: the switch and a
// topic that isn't blank. awayOnly stays on with its two minutes, so cases built on this still
// need 120 seconds of idle time, or an unknown idle time, before the phone is used.
AlertRules readyPhone() {
    AlertRules rules;
    rules.phoneEnabled = true;
    rules.phoneTopic = QStringLiteral("phone-1");
    return rules;
}

} // namespace

TEST(AlertPolicy, QuietHoursWindows) {
    struct Case {
        qint64 start, end, minute;
        bool quiet;
    };
    // The window takes in its start minute and leaves out its end. From 1320 to 420 the start is
    // above the end, so a minute is quiet when it is at least 1320 or below 420: 1439 and 0 are
    // quiet, 420 is not. An equal start and end give an empty window, not a whole day.
    const Case cases[] = {
        {1320, 420, 1320, true}, {1320, 420, 1439, true}, {1320, 420, 0, true},
        {1320, 420, 419, true},  {1320, 420, 420, false}, {1320, 420, 1319, false},
        {60, 120, 60, true},     {60, 120, 119, true},    {60, 120, 120, false},
        {60, 120, 59, false},    {600, 600, 600, false},  {600, 600, 0, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AlertPolicy::inQuietHours(c.minute, c.start, c.end), c.quiet)
            << c.start << "-" << c.end << " at " << c.minute;
    }
}

TEST(AlertPolicy, Decisions) {
    struct Case {
        const char *what;
        AlertKind kind;
        AlertRules rules;
        qint64 minute;
        std::optional<double> idle; // absent: the desktop does not say
        AlertDecision expected;
    };
    AlertRules quiet = readyPhone();
    quiet.quietHoursEnabled = true;
    // Both the kind switch and quiet hours refuse a done alert under these rules, so the reason in
    // the decision shows which test runs first.
    AlertRules quietDoneOff = quiet;
    quietDoneOff.doneEnabled = false;
    // Built on the defaults, where the phone is off, which is why the done row using these rules
    // expects the desktop alone.
    AlertRules needsOff;
    needsOff.needsYouEnabled = false;
    AlertRules notAwayOnly = readyPhone();
    notAwayOnly.awayOnly = false;
    AlertRules notAwayOnlyNoPhone;
    notAwayOnlyNoPhone.awayOnly = false;
    AlertRules blankTopic = readyPhone();
    blankTopic.phoneTopic = QStringLiteral(" \t ");
    AlertRules tabTopic = readyPhone();
    tabTopic.phoneTopic = QStringLiteral("\t");
    AlertRules phoneOff = readyPhone();
    phoneOff.phoneEnabled = false;
    AlertRules fiveMinutes = readyPhone();
    fiveMinutes.awayMinutes = 5;
    AlertRules quietOffAtNight = readyPhone(); // quiet hours switched off: 23:00 is ordinary

    // The away threshold is awayMinutes * 60 seconds, and reaching it counts as away: with two
    // minutes 119.9 is present and 120.0 is away, with five minutes 299.9 and 300. The presence
    // reason is given even when the phone is off. With awayOnly off the idle time plays no part,
    // so 0 seconds or an unknown value still gives a plain "ok".
    const Case cases[] = {
        {"waiting at 23:00 in quiet time, phone ready, away",
         AlertKind::needsYou,
         quiet,
         1380,
         999,
         {false, false, "quiet hours"}},
        {"kind test comes before quiet time",
         AlertKind::done,
         quietDoneOff,
         1380,
         999,
         {false, false, "done alerts off"}},
        {"needs-you off",
         AlertKind::needsYou,
         needsOff,
         600,
         999,
         {false, false, "needs-you alerts off"}},
        {"needs-you off leaves done alone",
         AlertKind::done,
         needsOff,
         600,
         999,
         {true, false, "ok"}},
        {"quiet time ends at its end minute", AlertKind::done, quiet, 420, 999, {true, true, "ok"}},
        {"quiet hours off", AlertKind::done, quietOffAtNight, 1380, 999, {true, true, "ok"}},
        {"idle just under the away threshold",
         AlertKind::done,
         readyPhone(),
         600,
         119.9,
         {true, false, "you're at the computer"}},
        {"idle exactly at the away threshold",
         AlertKind::done,
         readyPhone(),
         600,
         120.0,
         {true, true, "ok"}},
        {"present with the phone off",
         AlertKind::needsYou,
         phoneOff,
         600,
         5,
         {true, false, "you're at the computer"}},
        {"away with the phone off", AlertKind::needsYou, phoneOff, 600, 500, {true, false, "ok"}},
        {"five away minutes",
         AlertKind::done,
         fiveMinutes,
         600,
         299.9,
         {true, false, "you're at the computer"}},
        {"five away minutes reached", AlertKind::done, fiveMinutes, 600, 300, {true, true, "ok"}},
        {"away-only off, user present", AlertKind::done, notAwayOnly, 600, 0, {true, true, "ok"}},
        {"away-only off, no phone",
         AlertKind::done,
         notAwayOnlyNoPhone,
         600,
         0,
         {true, false, "ok"}},
        {"blank topic is not ready", AlertKind::done, blankTopic, 600, 999, {true, false, "ok"}},
        {"a tab is not a topic", AlertKind::done, tabTopic, 600, 999, {true, false, "ok"}},
        // Unknown idle is never taken for "at the computer": the phone gets it, and says why.
        {"idle unknown, away-only on, phone ready",
         AlertKind::done,
         readyPhone(),
         600,
         std::nullopt,
         {true, true, "idle time unknown"}},
        {"idle unknown, phone not ready",
         AlertKind::needsYou,
         phoneOff,
         600,
         std::nullopt,
         {true, false, "idle time unknown"}},
        {"idle unknown with away-only off is plain ok",
         AlertKind::done,
         notAwayOnly,
         600,
         std::nullopt,
         {true, true, "ok"}},
        {"idle unknown in quiet time is still quiet",
         AlertKind::done,
         quiet,
         1380,
         std::nullopt,
         {false, false, "quiet hours"}},
    };
    for (const Case &c : cases) {
        // Whole decisions are compared, so the right outcome with the wrong reason fails too.
        EXPECT_EQ(AlertPolicy::decide(c.kind, c.rules, c.minute, c.idle), c.expected) << c.what;
    }
}

TEST(AlertPolicy, LookingSkipsOnlyFinishedAlertsInFrontAndRecent) {
    AlertRules on;
    on.skipWhenLooking = true;
    struct Case {
        AlertKind kind;
        bool skipWhenLooking, inFront;
        std::optional<double> idle;
        bool skip;
    };
    // The first row meets every condition for a skip: a done alert, the rule on, the source in
    // front, and a known idle time under 30 seconds. Each later row breaks exactly one of them,
    // and that is enough for the alert to go out.
    const Case cases[] = {
        {AlertKind::done, true, true, 29.9, true},
        {AlertKind::done, true, true, 30.0, false},
        {AlertKind::done, true, false, 0, false},
        {AlertKind::done, false, true, 0, false},
        {AlertKind::needsYou, true, true, 0, false},
        // Nobody is known to be there: not looking.
        {AlertKind::done, true, true, std::nullopt, false},
    };
    for (const Case &c : cases) {
        AlertRules rules;
        rules.skipWhenLooking = c.skipWhenLooking;
        EXPECT_EQ(AlertPolicy::skipBecauseLooking(c.kind, rules, c.inFront, c.idle), c.skip)
            << rawValue(c.kind).toStdString() << " front=" << c.inFront
            << " idle=" << c.idle.value_or(-1);
    }
}

TEST(AlertPolicy, Titles) {
    struct Case {
        AlertSource source;
        AlertKind kind;
        bool playful;
        const char *title;
    };
    // The playful done titles don't share one sentence: Claude Code "has finished", while Gemini
    // "finished your answer". The plain titles have no opening phrase and no full stop.
    const Case cases[] = {
        {AlertSource::claudeCode, AlertKind::done, true, "All done! Claude Code has finished."},
        {AlertSource::geminiWeb, AlertKind::done, true, "All done! Gemini finished your answer."},
        {AlertSource::claudeDesktop, AlertKind::needsYou, true,
         "Hey you! Claude is waiting for you."},
        {AlertSource::claudeCode, AlertKind::done, false, "Claude Code has finished"},
        {AlertSource::chatgptDesktop, AlertKind::needsYou, false, "ChatGPT is waiting for you"},
        {AlertSource::claudeCode, AlertKind::needsYou, true,
         "Hey you! Claude Code is waiting for you."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AlertPolicy::title(c.source, c.kind, c.playful), c.title);
    }
}

TEST(AlertPolicy, Bodies) {
    // The name is trimmed first, so spaces alone count as no name and become (untitled). A message
    // of nothing but whitespace adds no second line, just like an absent one.
    EXPECT_EQ(AlertPolicy::body(AlertSource::chatgptWeb, AlertKind::done, "   ", "\n  \n "),
              "Chat: (untitled)");
    // Both parts are trimmed before they are joined by a line break; otherwise the newline after
    // the name would leave an empty line between them.
    EXPECT_EQ(AlertPolicy::body(AlertSource::claudeCode, AlertKind::needsYou, "  quelp\n",
                                " Claude needs your permission to use Bash \n"),
              "Project: quelp\nClaude needs your permission to use Bash");
    EXPECT_EQ(AlertPolicy::body(AlertSource::claudeDesktop, AlertKind::done, "Trip", std::nullopt),
              "Chat: Trip");
    // The kind does not change the body.
    EXPECT_EQ(AlertPolicy::body(AlertSource::geminiWeb, AlertKind::done, "x", "y"),
              AlertPolicy::body(AlertSource::geminiWeb, AlertKind::needsYou, "x", "y"));
}
