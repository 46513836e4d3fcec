// The usage cards and their bars as widgets: they follow the meter live, colour their bars by
// level (darker under high contrast), speak their values, and open the service's page.
#include "Quelp/usage/views/UsageCard.h"
#include "Quelp/look/Accent.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/usage/views/Theme.h"
#include "Quelp/usage/views/UsageLinkButton.h"
#include "Quelp/usage/views/UsageProgress.h"
#include "UsageViewRig.h"
#include "tests/support/ContrastRatio.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

namespace {

// QColor keeps each channel as a 16-bit integer and == compares those. The expected colours are
// built here from fractions, so they match a colour built from the same fractions exactly, with no
// tolerance needed.
QColor srgb(double r, double g, double b) {
    return QColor::fromRgbF(float(r), float(g), float(b));
}

// Builds one card inside a root and hands it back through card, which is set by the time this
// returns because the builder has run by then. Callers keep the returned root in a variable while
// they use the card, even where the root itself is never named again.
std::unique_ptr<WBRoot> show(UsageViewRig &rig, UsageServiceID service, bool compact,
                             UsageCard **card) {
    return rig.root(
        [&] {
            *card = new UsageCard(*rig.meter, service, compact, rig.setup());
            return *card;
        },
        compact ? 300 : 560);
}

} // namespace

TEST(UsageCardWidget, FollowsTheMeterWithoutBeingMadeAgain) {
    UsageViewRig rig;
    UsageCard *card = nullptr;
    auto root = show(rig, UsageServiceID::claude, true, &card);
    EXPECT_EQ(card->model().mainLine, "No messages in the last 5 hours");

    // The rig's clock gives a window opening at 14:00, so the caption's reset time is five hours
    // on, at 19:00. The same message counts in both the five-hour window and the seven-day figure.
    rig.meter->recordMessage(UsageServiceID::claude, rig.now);
    EXPECT_EQ(card->model().mainLine, "1 message since " + UsageViewData::time(14, 0));
    EXPECT_EQ(card->model().caption, "Resets around " + UsageViewData::time(19, 0) +
                                         QString::fromUtf8(" \u00b7 ") + "1 in the last 7 days");

    // The clock alone closes the window: the card follows the meter's minute tick.
    rig.now = rig.now.addSecs(5 * 3600 + 60);
    // No message is recorded after the clock moves, so the text can change only through the
    // meter's timer. The jump of 18,060 seconds is one minute more than the window, which leaves
    // the message clearly outside it.
    rig.meter->start();
    // The timer is handed out as const, hence the cast. Setting 1 ms on the running timer makes
    // the next tick come at once, where the test would otherwise wait in real time.
    const_cast<QTimer *>(rig.meter->timer())->setInterval(1);
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return card->model().mainLine == "No messages in the last 5 hours"; }));
}

TEST(UsageCardWidget, LimitLineStandsAboveTheMainLineUntilTheNextMessage) {
    UsageViewRig rig;
    // Sets up a learned limit of 20 with 5 messages in the open window, a quarter of the way, so
    // the limit line that appears later comes from the recorded hit and not from the count.
    rig.learn(UsageServiceID::gemini, 20, 5);
    UsageCard *card = nullptr;
    auto root = show(rig, UsageServiceID::gemini, false, &card);
    // Matches the whole text and ignores visibility. A null result therefore means that no label
    // carries the text at all, which is stronger than the label being hidden.
    auto labelWith = [&](const QString &text) -> QLabel * {
        for (QLabel *label : card->findChildren<QLabel *>())
            if (label->text() == text)
                return label;
        return nullptr;
    };
    EXPECT_FALSE(labelWith("Gemini says you've reached your limit"));

    rig.meter->recordLimitHit(UsageServiceID::gemini, LimitScope::window, rig.now);
    QLabel *limit = labelWith("Gemini says you've reached your limit");
    ASSERT_TRUE(limit);
    EXPECT_TRUE(limit->isVisible());
    QLabel *main = labelWith(card->model().mainLine);
    ASSERT_TRUE(main);
    // Both positions are mapped into the card's own coordinates, so they can be compared whatever
    // parents the labels have. A smaller y is higher up.
    EXPECT_LT(limit->mapTo(card, QPoint()).y(), main->mapTo(card, QPoint()).y());
    EXPECT_EQ(limit->palette().color(QPalette::WindowText), srgb(0.89, 0.27, 0.24));

    rig.now = rig.now.addSecs(60);
    rig.meter->recordMessage(UsageServiceID::gemini, rig.now);
    // This reads through the pointer found earlier, so the card has to keep the label and hide it.
    // Deleting and rebuilding its labels on an update would leave the pointer dangling.
    EXPECT_FALSE(limit->isVisible());
}

TEST(UsageCardWidget, BarsTakeTheLevelColourAndSpeakTheirValue) {
    struct Case {
        int current;
        bool highContrast;
        QColor colour; // invalid: the accent text colour
        QString value;
    };
    // With a learned limit of 20 the counts stand for 50 %, 85 % and 120 %, one for each level.
    // High contrast changes the colour alone; the spoken value stays the same within each pair.
    const Case cases[] = {
        {10, false, QColor(), "10 of about 20, plenty left"},
        {10, true, QColor(), "10 of about 20, plenty left"},
        {17, false, srgb(0.93, 0.66, 0.1), "17 of about 20, getting close"},
        {17, true, srgb(0.6, 0.35, 0), "17 of about 20, getting close"},
        {24, false, srgb(0.89, 0.27, 0.24), "24 of about 20, nearly used up"},
        {24, true, srgb(0.7, 0, 0), "24 of about 20, nearly used up"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString() + (c.highContrast ? " high contrast" : ""));
        // A fresh rig for each case keeps the counts and the contrast setting of one case out of
        // the next.
        UsageViewRig rig;
        rig.prefs.setHighContrast(c.highContrast);
        rig.learn(UsageServiceID::claude, 20, c.current);
        UsageCard *card = nullptr;
        auto root = show(rig, UsageServiceID::claude, false, &card);
        ASSERT_EQ(card->bars().size(), 1);
        UsageBar *bar = card->bars()[0]->bar();
        // The accent colour depends on the look of the root that was just built, so the table
        // can't hold it and marks it with an invalid colour instead.
        const QColor expected = c.colour.isValid() ? c.colour : Accent::textColor(root->look());
        EXPECT_EQ(bar->fill(), expected);
        EXPECT_EQ(Theme::color(bar->model().level, root->look()), expected);

        // The fill is drawn from the left; a full bar (120 %) reaches the right end.
        const QImage image = bar->grab().toImage();
        // Samples the middle row a few pixels in from either end, away from the bar's edges.
        const int y = image.height() / 2;
        EXPECT_EQ(image.pixelColor(3, y).rgb(), expected.rgb());
        const bool full = c.current >= 20;
        // Compares two truths, so it checks both directions: at 24 of 20 the right end must have
        // the fill colour, and at 10 or 17 of 20 it must not.
        EXPECT_EQ(image.pixelColor(image.width() - 4, y).rgb() == expected.rgb(), full);

        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(bar);
        ASSERT_TRUE(spoken);
        EXPECT_EQ(spoken->role(), QAccessible::ProgressBar);
        EXPECT_EQ(spoken->text(QAccessible::Name), "Toward where you ran out before");
        EXPECT_EQ(spoken->text(QAccessible::Value), c.value);
        // The bar is a single element to a screen reader, with its name and value on itself and no
        // inner parts to step through.
        EXPECT_EQ(spoken->childCount(), 0);
    }
}

TEST(UsageCardWidget, UnderHighContrastTheLevelsStandOutFromTheWindowInBothAppearances) {
    // The red of the limit line is text; the bars need the contrast of a symbol.
    for (const bool dark : {false, true}) {
        Look look;
        look.dark = dark;
        look.highContrast = true;
        const QColor window = Palette::windowBackground(look);
        SCOPED_TRACE(dark ? "dark" : "light");
        // Contrast ratios run from 1 to 21. The usual accessibility minimums are 4.5 for normal
        // text and 3 for graphics, so red, which also colours text, is held to the stricter one.
        EXPECT_GE(contrastRatio(Theme::color(UsageLevel::red, look), window), 4.5);
        EXPECT_GE(contrastRatio(Theme::color(UsageLevel::yellow, look), window), 3.0);
    }
}

TEST(UsageCardWidget, FullCardOpensTheServicePageOnly) {
    UsageViewRig rig;
    UsageCard *card = nullptr;
    auto root = show(rig, UsageServiceID::chatgpt, false, &card);
    auto buttons = card->findChildren<UsageLinkButton *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "Open ChatGPT settings");
    EXPECT_EQ(buttons[0]->accessibleDescription(),
              "Opens ChatGPT's own page in your browser. Quelp doesn't read the figures on it.");
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    // Comparing the whole list also proves that one click opens one page. The rig collects the
    // addresses, and opening the page must not count as a message, so the records stay empty.
    EXPECT_EQ(rig.opened, QList<QUrl>{QUrl("https://chatgpt.com/#settings")});
    EXPECT_TRUE(rig.meter->records().isEmpty());

    UsageCard *compact = nullptr;
    auto other = show(rig, UsageServiceID::chatgpt, true, &compact);
    EXPECT_TRUE(compact->findChildren<UsageLinkButton *>().isEmpty());
}

// With a font whose "1" is narrower than its "0" (GNOME's Cantarell), the main line keeps its
// width as the count changes within the same number of digits.
TEST(UsageCardWidget, TheCountKeepsItsWidthInAFontOfUnevenDigits) {
    // The application's font comes back however the case ends.
    struct FontBack {
        // Read when back is constructed, so back has to be declared before the font is changed.
        // Being declared first it is also destroyed last, after the card and its root.
        QFont font = QApplication::font();
        ~FontBack() { QApplication::setFont(font); }
    } back;
    QFont uneven(QStringLiteral("Cantarell"));
    // QFont repeats the family that was asked for, while QFontInfo tells which one was really
    // found. Without this check a substitute font with even digits would let the case pass without
    // testing anything.
    ASSERT_EQ(QFontInfo(uneven).family(), QStringLiteral("Cantarell"))
        << "fonts-cantarell is needed: scripts/setup";
    QApplication::setFont(uneven);
    UsageViewRig rig;
    // The line shows the count at once rather than rolling up to it.
    rig.reduceMotion(true);
    UsageCard *card = nullptr;
    auto root = show(rig, UsageServiceID::claude, false, &card);
    // Measures the size the text asks for. The label's actual width could be set by the layout and
    // stay equal even if the text's width changed.
    auto mainLineWidth = [&] { return card->mainLine()->sizeHint().width(); };
    for (int i = 0; i < 11; ++i)
        rig.meter->recordMessage(UsageServiceID::claude, rig.now);
    ASSERT_TRUE(card->mainLine()->text().startsWith(QStringLiteral("11 ")));
    const int eleven = mainLineWidth();
    screenshot(root.get(), QStringLiteral("UsageCard-uneven-digits-11"));
    // Nine more messages take the count from 11 to 20. Both have two digits and the same plural
    // and start time, so only the digit shapes could change the width.
    for (int i = 11; i < 20; ++i)
        rig.meter->recordMessage(UsageServiceID::claude, rig.now);
    ASSERT_TRUE(card->mainLine()->text().startsWith(QStringLiteral("20 ")));
    const int twenty = mainLineWidth();
    screenshot(root.get(), QStringLiteral("UsageCard-uneven-digits-20"));
    // Guards the comparison below: two empty or invalid size hints would also be equal.
    EXPECT_GT(eleven, 0);
    EXPECT_EQ(eleven, twenty);
}

// New messages roll the main line's figure up to the new count under the look kit's animation;
// with motion reduced the new count shows at once.
TEST(UsageCardWidget, TheFigureRollsToTheNewCountUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "motion reduced" : "motion on");
        UsageViewRig rig;
        rig.reduceMotion(reduced);
        UsageCard *card = nullptr;
        auto root = show(rig, UsageServiceID::claude, false, &card);
        rig.meter->recordMessage(UsageServiceID::claude, rig.now);
        const QString one = "1 message since " + UsageViewData::time(14, 0);
        // The first message shows its figure at once even with motion on; the roll is tested on
        // the step from 1 to 5.
        EXPECT_EQ(card->mainLine()->text(), one);
        for (int i = 0; i < 4; ++i)
            rig.meter->recordMessage(UsageServiceID::claude, rig.now);
        const QString five = "5 messages since " + UsageViewData::time(14, 0);
        // The model holds the final text straight away in both modes. Only the label lags behind
        // while the figure rolls.
        EXPECT_EQ(card->model().mainLine, five);
        if (reduced) {
            EXPECT_FALSE(card->rolling());
            EXPECT_EQ(card->mainLine()->text(), five);
            continue;
        }
        EXPECT_TRUE(card->rolling());
        EXPECT_LT(card->rolledFigure(), 5); // still counting
        // Collects each new figure that a poll catches. Figures may be skipped between polls, so
        // the test asks only that the ones seen never go down and that the label ends on the full
        // text.
        QList<int> seen;
        ASSERT_TRUE(TestEnv::waitFor([&] {
            if (seen.isEmpty() || seen.last() != card->rolledFigure())
                seen.append(card->rolledFigure());
            return !card->rolling();
        }));
        EXPECT_EQ(card->mainLine()->text(), five);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "it counts up";
    }
}

// The service's name above each card is a heading for assistive tools.
TEST(UsageCardWidget, TheHeadingIsAHeadingForAssistiveTools) {
    UsageViewRig rig;
    // Both card sizes are built on the same rig, since the heading's role and name must not depend
    // on the size.
    for (const bool compact : {true, false}) {
        UsageCard *card = nullptr;
        auto root = show(rig, UsageServiceID::gemini, compact, &card);
        QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(card->heading());
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->role(), QAccessible::Heading);
        EXPECT_EQ(heading->text(QAccessible::Name), QStringLiteral("Gemini"));
    }
}
