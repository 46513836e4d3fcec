// The usage views' presenters: which lines a card shows, joined how, which bars at which level,
// and the fixed texts of the explainer and the usage page in both voices.
#include "Quelp/usage/views/UsageCardPresenter.h"
#include "Quelp/usage/views/UsageDot.h"
#include "Quelp/usage/views/UsageTexts.h"
#include "UsageViewData.h"
#include "WimbleCore/usage/UsageServiceID.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace UsageViewData;

namespace {

// Checks the words, bars and levels that the usage views show for known message counts. Most tests
// fill a record through UsageCounter, take a snapshot of it for one service at one instant, and
// compare the card model presented from it with literal texts. The card helper does the last two
// steps, so a test only has to build the record and choose the instant. Bars and tray dot levels
// are also worked out straight from a LearnedLimit, with no record behind it. The US English
// default locale must be in place before expected times are built, since time() reads it.
class UsagePresenterTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // The default locale belongs to the whole process, so it goes back to the C locale here and
    // later tests do not inherit US time formats.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The same instant goes to the snapshot and to the time text. With two different ones, the
    // counts would belong to one moment and the choice to name a weekday to another. Times come
    // out in Berlin time; a test that needs another zone has to call the presenter itself.
    static UsageCardModel card(const ServiceUsageRecord &record, UsageServiceID service,
                               bool compact, const QDateTime &now) {
        return UsageCardPresenter::present(UsageCounter::snapshot(record, now, service), compact,
                                           UsageCardPresenter::timeText(now, zone()));
    }
};

} // namespace

TEST_F(UsagePresenterTest, EmptyCardsOfTheThreeServices) {
    const QDateTime now = at(14, 0);
    // The caption belongs to the compact card, the second and small lines to the full one. An
    // empty optional means that the line must be absent, which is not the same as an empty text.
    struct Case {
        UsageServiceID service;
        QString main;
        std::optional<QString> caption;
        std::optional<QString> second;
        QString small;
        QString button;
    };
    // ChatGPT is counted by calendar day and week, the other two by a five-hour window and the
    // last seven days. ChatGPT's caption is its second and small lines joined by a dot; the others
    // have no second line when nothing was sent, so their caption is the small line alone, without
    // a separator.
    const Case cases[] = {
        {UsageServiceID::claude, "No messages in the last 5 hours", "0 in the last 7 days",
         std::nullopt, "0 in the last 7 days", "Open Claude's usage page"},
        {UsageServiceID::chatgpt, "0 messages today",
         QString::fromUtf8("0 this week \u00b7 ChatGPT doesn't cap text chats"), "0 this week",
         "ChatGPT doesn't cap text chats", "Open ChatGPT settings"},
        {UsageServiceID::gemini, "No messages in the last 5 hours", "0 in the last 7 days",
         std::nullopt, "0 in the last 7 days", "Open Gemini's usage page"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.service).toStdString());
        const UsageCardModel compact = card({}, c.service, true, now);
        EXPECT_EQ(compact.heading, displayName(c.service));
        EXPECT_EQ(compact.accessibleName, displayName(c.service));
        EXPECT_EQ(compact.mainLine, c.main);
        EXPECT_EQ(compact.caption, c.caption);
        EXPECT_FALSE(compact.limitLine);
        EXPECT_TRUE(compact.bars.isEmpty());
        EXPECT_FALSE(compact.button);
        EXPECT_FALSE(compact.secondLine);

        // The full card of the same empty record spreads the caption over separate lines and adds
        // the button, which the compact card leaves out.
        const UsageCardModel full = card({}, c.service, false, now);
        EXPECT_EQ(full.mainLine, c.main);
        EXPECT_FALSE(full.caption);
        EXPECT_EQ(full.secondLine, c.second);
        EXPECT_EQ(full.smallLine, c.small);
        EXPECT_TRUE(full.bars.isEmpty());
        // This has to stop the test when it fails, because the lines below dereference the
        // optional button.
        ASSERT_TRUE(full.button);
        EXPECT_EQ(full.button->title, c.button);
        EXPECT_EQ(full.button->url, usagePageURL(c.service));
        EXPECT_EQ(full.button->hint, "Opens " + displayName(c.service) +
                                         "'s own page in your browser. Quelp doesn't read the "
                                         "figures on it.");
    }
}

TEST_F(UsagePresenterTest, CaptionJoinsTheLinesThatArePresent) {
    const QDateTime now = at(14, 0);
    ServiceUsageRecord chatgpt;
    send(chatgpt, UsageServiceID::chatgpt, at(9, 0, 9), 2); // Monday: this week, not today
    // Three messages from 11:00 on Tuesday make 3 today; with Monday's two the week comes to 2 + 3
    // = 5.
    send(chatgpt, UsageServiceID::chatgpt, at(11, 0), 3);
    const UsageCardModel compact = card(chatgpt, UsageServiceID::chatgpt, true, now);
    EXPECT_EQ(compact.mainLine, "3 messages today");
    EXPECT_EQ(compact.caption,
              QString::fromUtf8("5 this week \u00b7 ChatGPT doesn't cap text chats"));

    ServiceUsageRecord claude;
    send(claude, UsageServiceID::claude, at(9, 41, 6), 10); // last Friday
    // Friday's window is long over, so these four open a new one at 9:41 that resets five hours
    // later, at 14:41. At 14:00 it is still open: the main line counts only its 4 messages, while
    // the seven-day figure takes in Friday's too, 10 + 4 = 14.
    send(claude, UsageServiceID::claude, at(9, 41), 4);
    const UsageCardModel open = card(claude, UsageServiceID::claude, true, now);
    EXPECT_EQ(open.mainLine, "4 messages since " + time(9, 41));
    EXPECT_EQ(open.caption, "Resets around " + time(14, 41) + QString::fromUtf8(" \u00b7 ") +
                                "14 in the last 7 days");
    EXPECT_EQ(open.rollKey, 4 + 4);

    const UsageCardModel full = card(claude, UsageServiceID::claude, false, now);
    EXPECT_EQ(full.secondLine, "Resets around " + time(14, 41));
    EXPECT_EQ(full.smallLine, "14 in the last 7 days");
    EXPECT_TRUE(full.bars.isEmpty()); // nothing learned: no bar, no percentage
}

TEST_F(UsagePresenterTest, TimesAreWrittenInTheGivenZone) {
    ServiceUsageRecord claude;
    const QDateTime start = at(23, 30); // Tuesday in Berlin
    send(claude, UsageServiceID::claude, start, 1);
    // Ten minutes later it is 23:40, still Tuesday in Berlin, so the weekday in the reset text can
    // only come from the reset falling on the next day.
    const QDateTime now = start.addSecs(600);
    // One snapshot serves both zones, which shows that the zone changes the wording and not the
    // counting.
    const auto snapshot = UsageCounter::snapshot(claude, now, UsageServiceID::claude);
    const UsageCardModel berlin =
        UsageCardPresenter::present(snapshot, false, UsageCardPresenter::timeText(now, zone()));
    EXPECT_EQ(berlin.mainLine, "1 message since " + time(23, 30));
    // The window resets on Wednesday, 04:30 in Berlin: a day other than now's.
    EXPECT_EQ(berlin.secondLine, "Resets around Wed " + time(4, 30));

    // Berlin is at UTC+1 and New York at UTC-4 on this date, five hours apart. The reset at 04:30
    // in Berlin is therefore 23:30 on the same Tuesday in New York, and no weekday is written.
    const QTimeZone newYork("America/New_York"); // already on summer time: 18:30 that Tuesday
    const UsageCardModel there =
        UsageCardPresenter::present(snapshot, false, UsageCardPresenter::timeText(now, newYork));
    EXPECT_EQ(there.mainLine, "1 message since " + time(18, 30));
    EXPECT_EQ(there.secondLine, "Resets around " + time(23, 30));
}

TEST_F(UsagePresenterTest, BarsLevelsAndAccessibleValues) {
    struct Case {
        int typical;
        int current;
        double value;
        UsageLevel level;
        QString accessibleValue;
    };
    // Green runs up to 80 %, yellow from exactly 80 %, red from exactly 95 %. For example, 38 of
    // 45 is about 84 % and yellow. The bar's value stops at 1.0 while the words keep the real
    // count, as in 12 of about 10. A typical count of 0 gives an empty green bar instead of a
    // division by zero.
    const Case cases[] = {
        {45, 20, 20.0 / 45, UsageLevel::green, "20 of about 45, plenty left"},
        {45, 38, 38.0 / 45, UsageLevel::yellow, "38 of about 45, getting close"},
        {20, 16, 0.8, UsageLevel::yellow, "16 of about 20, getting close"}, // exactly 80 %
        {20, 19, 0.95, UsageLevel::red, "19 of about 20, nearly used up"},  // exactly 95 %
        {25, 24, 0.96, UsageLevel::red, "24 of about 25, nearly used up"},
        {10, 12, 1.0, UsageLevel::red, "12 of about 10, nearly used up"}, // 120 %: full, red
        {0, 5, 0.0, UsageLevel::green, "5 of about 0, plenty left"}, // nothing learned to count
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.accessibleValue.toStdString());
        const UsageBarModel bar = UsageCardPresenter::bar(
            LearnedLimit(LimitScope::window, c.typical, 2, c.current), UsageServiceID::claude);
        // Quotients such as 20 / 45 have no exact binary form, so the comparison allows for the
        // last few bits.
        EXPECT_DOUBLE_EQ(bar.value, c.value);
        EXPECT_EQ(bar.level, c.level);
        EXPECT_EQ(bar.accessibleName, "Toward where you ran out before");
        EXPECT_EQ(bar.accessibleValue, c.accessibleValue);
        // With 2 as the limit's third argument the line says "usually"; a limit that was hit once
        // reads "last time", as the next test shows.
        EXPECT_EQ(bar.line, "You usually run out after about " + QString::number(c.typical));
    }
    // None of the cases above yields the unknown level, so its words are checked directly.
    EXPECT_EQ(UsageCardPresenter::levelWords(UsageLevel::unknown), "not available");
}

TEST_F(UsagePresenterTest, LearnedLimitsGiveOneBarEachAndTheLimitLineComesFirst) {
    const QDateTime now = at(14, 0);
    // The record holds 20 messages from two days ago that ended in a window limit, then 17 in the
    // minutes before 14:00. 17 of 20 is 85 %.
    ServiceUsageRecord claude = learnedWindow(UsageServiceID::claude, 20, 17, now);
    UsageCardModel model = card(claude, UsageServiceID::claude, false, now);
    ASSERT_EQ(model.bars.size(), 1);
    EXPECT_EQ(model.bars[0].scope, LimitScope::window);
    EXPECT_EQ(model.bars[0].level, UsageLevel::yellow); // 85 %
    EXPECT_EQ(model.bars[0].line, "You ran out after about 20 last time");
    EXPECT_FALSE(model.limitLine);

    // A weekly limit is learned from the seven-day total at the moment it is hit: 20 + 17 = 37,
    // the number in the second bar's line. The model made before this call is a separate value, so
    // the card has to be presented again.
    UsageCounter::limitHit(claude, now, UsageServiceID::claude, LimitScope::weekly);
    model = card(claude, UsageServiceID::claude, true, now);
    EXPECT_EQ(model.limitLine, "Claude says you've reached your weekly limit");
    // The size is asserted before the bars are indexed; the window bar comes before the weekly
    // one.
    ASSERT_EQ(model.bars.size(), 2);
    EXPECT_EQ(model.bars[0].scope, LimitScope::window);
    EXPECT_EQ(model.bars[1].scope, LimitScope::weekly);
    EXPECT_EQ(model.bars[1].line, "You ran out after about 37 in 7 days last time");

    // The next message ends the limit's showing.
    UsageCounter::record(claude, now.addSecs(60), UsageServiceID::claude);
    EXPECT_FALSE(card(claude, UsageServiceID::claude, true, now.addSecs(60)).limitLine);
}

TEST_F(UsagePresenterTest, TrayDotFollowsTheSameLevels) {
    UsageSnapshot plain;
    UsageSnapshot limited;
    // With a limit shown the dot is red whatever the count: the case below has 1 of 20, which
    // would otherwise be green.
    limited.limitShown = LimitObservation(at(12, 0), LimitScope::window, 20, 20);
    struct Case {
        // A reference, so both snapshots have to outlive the table of cases.
        const UsageSnapshot &snapshot;
        int typical;
        int current;
        UsageLevel level;
    };
    // The boundaries are those of the bars: 15 of 20 is 75 % and green, 16 is 80 % and yellow, 19
    // is 95 % and red. Nothing learned stays green.
    const Case cases[] = {
        {plain, 20, 17, UsageLevel::yellow}, {plain, 20, 16, UsageLevel::yellow},
        {plain, 20, 15, UsageLevel::green},  {plain, 20, 19, UsageLevel::red},
        {plain, 0, 5, UsageLevel::green},    {limited, 20, 1, UsageLevel::red},
    };
    for (const Case &c : cases) {
        const LearnedLimit learned(LimitScope::window, c.typical, 1, c.current);
        EXPECT_EQ(UsageDot::level(c.snapshot, learned), c.level) << c.typical << " " << c.current;
    }
    EXPECT_EQ(UsageDot::count(LearnedLimit(LimitScope::window, 45, 2, 12)), "12 of ~45");
    // Only the difference between the two colours is fixed here, not their values, so the palette
    // can change without touching this test.
    EXPECT_NE(UsageDot::color(UsageLevel::yellow), UsageDot::color(UsageLevel::red));
}

TEST_F(UsagePresenterTest, IntroAndPageTextsInBothVoices) {
    // The first argument chooses the voice, true for "I" and false for "Quelp"; the second says
    // whether the explanation is open. Closed, there is no explanation at all, and the button
    // offers to show it.
    const UsageTexts::Intro closed = UsageTexts::intro(true, false);
    EXPECT_EQ(closed.lead, "I count the messages you send on this computer. I don't guess your "
                           "limit.");
    EXPECT_EQ(closed.buttonTitle, "How this works");
    EXPECT_EQ(closed.buttonHint, "Shows how Quelp counts and why it doesn't show a percentage");
    EXPECT_FALSE(closed.explanation);

    const UsageTexts::Intro open = UsageTexts::intro(false, true);
    EXPECT_EQ(open.lead, "Quelp counts the messages you send on this computer. It doesn't guess "
                         "your limit.");
    EXPECT_EQ(open.buttonTitle, "Hide how this works");
    EXPECT_EQ(open.buttonHint, "Hides the explanation");
    ASSERT_TRUE(open.explanation);
    EXPECT_TRUE(open.explanation->startsWith("Claude, ChatGPT and Gemini don't publish"));
    EXPECT_TRUE(open.explanation->contains("only counts messages sent on this computer, not on "
                                           "your phone or another computer."));
    // The explanation has to speak of a computer in general, as the lead does.
    EXPECT_FALSE(open.explanation->contains("Mac"));

    EXPECT_EQ(UsageTexts::menuBarNote(true), "It appears once I've seen you reach a limit. I'll "
                                             "give you a heads-up as you get close.");
    EXPECT_EQ(UsageTexts::menuBarNote(false), "It appears once Quelp has seen you reach a limit. "
                                              "You'll get a heads-up as you get close.");
    EXPECT_EQ(UsageTexts::resetLink(), QString::fromUtf8("Reset counts\u2026"));
    // The ellipsis is a single character: 12 for "Reset counts" and 1 more. Three separate dots
    // would make 15.
    EXPECT_EQ(UsageTexts::resetLink().size(), 13);
}
