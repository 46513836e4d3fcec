/*
 * Checks how a chat service's own text is recognised as a limit notice and then sorted into a
 * scope. The pattern is pinned by its size, and sample sentences show where matching begins and
 * ends. Scope is a separate step that looks for a week word and otherwise falls back to the
 * window.
 */
#include "WimbleCore/usage/LimitMessages.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

TEST(LimitMessagesTest, PatternIsTheExactText) {
    EXPECT_EQ(LimitMessages::pattern().size(), 243);
    // Each of the two U+2019 apostrophes is one UTF-16 unit but three UTF-8 bytes, so 243 units
    // become 243 + 2 * 2 = 247 bytes.
    EXPECT_EQ(LimitMessages::pattern().toUtf8().size(), 247);
    EXPECT_EQ(LimitMessages::pattern().count(QChar(0x2019)), 2);
    EXPECT_TRUE(LimitMessages::expression().isValid());
}

TEST(LimitMessagesTest, RecognisesTheServicesOwnWords) {
    const char *matches[] = {"You've reached your usage limit",
                             "You\u2019ve hit your limit \u00b7 resets 3pm",
                             "You have reached the message cap",
                             "you've reached our rate limit",
                             "You've reached your current plan usage limit",
                             "You are out of free messages until 5 PM",
                             "You're out of messages",
                             "Usage limit reached",
                             "Your limit resets at 5:00 PM",
                             "I reached the daily limit for images",
                             "YOU HAVE HIT THE LIMIT"};
    for (const char *text : matches)
        EXPECT_TRUE(LimitMessages::matches(QString::fromUtf8(text))) << text;
    // Near misses: "your current plan usage limit" matches above but "your plan's limit" does not,
    // and a bare "limit reached" lacks the word "usage".
    const char *others[] = {"You've reached your plan's limit", "You reached the limit",
                            "limit reached", "You have reached the maximum number of requests",
                            "You've reached your 5h limit"};
    for (const char *text : others)
        EXPECT_FALSE(LimitMessages::matches(QString::fromUtf8(text))) << text;
}

TEST(LimitMessagesTest, ScopeFromTheWordWeek) {
    EXPECT_EQ(LimitMessages::scope("You've reached your weekly limit"), LimitScope::weekly);
    EXPECT_EQ(LimitMessages::scope("WEEKLY limit reached"), LimitScope::weekly);
    EXPECT_EQ(LimitMessages::scope("resets next week."), LimitScope::weekly);
    EXPECT_EQ(LimitMessages::scope("You've hit your limit"), LimitScope::window);
    // The week word must stand alone: "week." counts despite the full stop, but "weeks",
    // "biweekly" and "weekday" stay with the window.
    for (const char *text : {"try again in two weeks", "biweekly plan", "on a weekday"})
        EXPECT_EQ(LimitMessages::scope(text), LimitScope::window) << text;
}
