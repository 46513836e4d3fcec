// The tour's plain rules: the bottom row per page, the permission card's line, the phone
// caption, and the browser question over the stored answer with and without a Safari.
#include "Quelp/onboarding/BrowserChoice.h"
#include "Quelp/onboarding/OnboardingPresenter.h"
#include "Quelp/onboarding/TourTexts.h"

#include <gtest/gtest.h>

// One row per page ties together the buttons, where they lead and what is read aloud, so a change
// to one page shows up as one failing row.
TEST(OnboardingPresenter, ButtonsAndWhereSkipAndNextLeadPerPage) {
    struct Case {
        int page;
        bool back;
        const char *skip;
        const char *next;
        std::optional<int> forward; // none: the tour finishes
        // On the first page this is 0, the page itself: going back from there stays put, and the
        // row's back flag hides the button.
        int back_to;
        const char *spoken;
    };
    const Case cases[] = {
        {0, false, "Skip this step", "Next", 1, 0, "Step 1 of 3"},
        {1, true, "Skip this step", "Next", 2, 0, "Step 2 of 3"},
        {2, true, "Skip for now", "All done", std::nullopt, 1, "Step 3 of 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        const OnboardingPresenter::Buttons shown = OnboardingPresenter::buttons(c.page);
        EXPECT_EQ(shown.back, c.back);
        EXPECT_EQ(shown.skip, QString::fromUtf8(c.skip));
        EXPECT_EQ(shown.next, QString::fromUtf8(c.next));
        EXPECT_EQ(OnboardingPresenter::forward(c.page), c.forward);
        EXPECT_EQ(OnboardingPresenter::back(c.page), c.back_to);
        EXPECT_EQ(OnboardingPresenter::progressSpoken(c.page), QString::fromUtf8(c.spoken));
        // The capsules fill up to and including the current page: on page 1, capsules 0 and 1 are
        // filled and 2 is empty.
        for (int i = 0; i < OnboardingPresenter::pageCount; ++i)
            EXPECT_EQ(OnboardingPresenter::capsuleFilled(i, c.page), i <= c.page) << i;
    }
}

// The answer has three values: not known yet, allowed, and refused or unanswered. Orange goes with
// false and on goes with true, so the undecided line has neither.
TEST(TourTexts, PermissionLineFollowsTheAnswer) {
    // Two guides, because the advice for a missing notification service depends on the desktop:
    // GNOME users are told to log out and back in, others to start or install a service.
    const DesktopSettingsGuide gnome(DesktopKind::gnome, std::nullopt);
    const DesktopSettingsGuide other(DesktopKind::other, std::nullopt);
    const QString checking =
        QStringLiteral("Checking that your desktop can show alerts from Quelp…");
    const QString shows = QStringLiteral("Your desktop shows alerts from Quelp.");
    struct Case {
        const char *name;
        std::optional<bool> allowed;
        DesktopSettingsGuide guide;
        QString text;
        bool orange;
        bool on;
    };
    const Case cases[] = {
        {"undecided", std::nullopt, gnome, checking, false, false},
        {"allowed", true, gnome, shows, false, true},
        {"no notification service, GNOME", false, gnome,
         QStringLiteral("No notification service answers on this computer, so alerts can't "
                        "show. GNOME Shell shows them here: log out and back in to start it "
                        "again, then click **Turn on alerts**."),
         true, false},
        {"no notification service, elsewhere", false, other,
         QStringLiteral("No notification service answers on this computer, so alerts can't "
                        "show. Start your desktop's notification service (or install one, such "
                        "as dunst), then click **Turn on alerts**."),
         true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TourTexts::PermissionLine line = TourTexts::permissionLine(c.allowed, c.guide);
        // The text is compared with its ** marks in place: the line is handed over as marked text,
        // and turning the marks into bold is left to the widget.
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.orange, c.orange);
        EXPECT_EQ(line.on, c.on);
    }
}

// The minutes matter when alerts wait for the user to be away: the first row passes 5 and gets the
// plain caption. One minute is written as "a minute", and 2 is the first value with a number.
TEST(TourTexts, PhoneCaptionSaysWhenAlertsGoToThePhone) {
    const QString base = QStringLiteral("With the Quelp iPhone app; no account needed.");
    const QString away = QStringLiteral(" Sent when you've been away from your computer for ");
    struct Case {
        bool awayOnly;
        qint64 minutes;
        QString caption;
    };
    const Case cases[] = {
        {false, 5, base},
        {true, 1, base + away + QStringLiteral("a minute.")},
        {true, 2, base + away + QStringLiteral("2 minutes.")},
        {true, 5, base + away + QStringLiteral("5 minutes.")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TourTexts::phoneCaption(c.awayOnly, c.minutes), c.caption)
            << c.awayOnly << " " << c.minutes;
}

TEST(BrowserChoice, OffersOnlyTheBrowsersThatExistHere) {
    using BrowserChoice::Note;
    // Flattens the segments to one string such as "Chrome=chrome Neither=none", so a single
    // comparison covers labels, tags, count and order.
    const auto tags = [](bool safariHere) {
        QStringList made;
        for (const BrowserChoice::Segment &segment : BrowserChoice::segments(safariHere))
            made << segment.label + QLatin1Char('=') + segment.tag;
        return made.join(QLatin1Char(' '));
    };
    EXPECT_EQ(tags(true), QStringLiteral("Safari=safari Chrome=chrome Both=both Neither=none"));
    EXPECT_EQ(tags(false), QStringLiteral("Chrome=chrome Neither=none"));

    // The picker's value, the cards and the note are all worked out from the stored answer and
    // from whether Safari is here, and must agree. An empty selection goes with the note to
    // choose, "none" with the no-browser note, and a selection that has cards with no note.
    struct Case {
        const char *stored;
        bool safariHere;
        const char *selected;
        QList<BrowserKind> cards;
        Note note;
    };
    const Case cases[] = {
        {"", true, "", {}, Note::choose},
        {"safari", true, "safari", {BrowserKind::safari}, Note::none},
        {"chrome", true, "chrome", {BrowserKind::chrome}, Note::none},
        {"both", true, "both", {BrowserKind::safari, BrowserKind::chrome}, Note::none},
        {"none", true, "none", {}, Note::noBrowser},
        {"", false, "", {}, Note::choose},
        {"chrome", false, "chrome", {BrowserKind::chrome}, Note::none},
        // A stored answer naming Safari keeps only what exists here.
        {"both", false, "chrome", {BrowserKind::chrome}, Note::none},
        {"safari", false, "", {}, Note::choose},
        {"none", false, "none", {}, Note::noBrowser},
        {"firefox", false, "", {}, Note::choose},
    };
    // A stored word that isn't known, such as "firefox", counts as no answer, so the user is asked
    // again instead of being shown an empty selection without a note.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.safariHere ? " with Safari" : " without"));
        const QString stored = QString::fromUtf8(c.stored);
        EXPECT_EQ(BrowserChoice::selected(stored, c.safariHere), QString::fromUtf8(c.selected));
        EXPECT_EQ(BrowserChoice::cards(stored, c.safariHere), c.cards);
        EXPECT_EQ(BrowserChoice::note(stored, c.safariHere), c.note);
    }
}

// An empty optional means that nothing is to be written. "none" is an answer too, so a default
// browser found later must not replace it.
TEST(BrowserChoice, PreselectsTheDefaultBrowserOnlyWhileNothingWasAnswered) {
    struct Case {
        const char *stored;
        const char *defaultBrowser;
        bool safariHere;
        std::optional<QString> stores;
    };
    const Case cases[] = {
        {"", "chrome", false, QStringLiteral("chrome")},
        {"", "safari", true, QStringLiteral("safari")},
        {"", "safari", false, std::nullopt}, // not offered here
        {"", "", false, std::nullopt},       // another browser, or none
        {"none", "chrome", false, std::nullopt},
        {"chrome", "safari", true, std::nullopt},
    };
    // Both the default browser and the stored answer are plain strings here, and an empty one
    // means there is none. Safari as the default is taken with a Safari here and passed over
    // without one.
    for (const Case &c : cases)
        EXPECT_EQ(BrowserChoice::preselect(QString::fromUtf8(c.stored),
                                           QString::fromUtf8(c.defaultBrowser), c.safariHere),
                  c.stores)
            << c.stored << " / " << c.defaultBrowser;
}
