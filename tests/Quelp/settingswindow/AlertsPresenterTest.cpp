/*
 * Checks the decisions behind the alert settings without building a widget. In the tests of
 * visible rows, a case edits a few fields of the Input that fresh() returns,
 * AlertsPresenter::rows() turns it into Rows, and flags of the result are compared with the table.
 * The other tests cover the typed away minutes and their bound, the conversion between minutes
 * after midnight and a QTime, and the wording. Each case builds its own input, so nothing carries
 * over to the next one.
 */
#include "Quelp/settingswindow/AlertsPresenter.h"

#include <gtest/gtest.h>

using AlertsPresenter::Input;
using AlertsPresenter::PhoneSection;
using AlertsPresenter::Rows;

namespace {

// What a fresh user on a desktop whose notification server answered sees.
Input fresh() {
    // Fields not set here keep the defaults of Input, and the tables lean on them: playful,
    // desktop alerts, away-only and a known idle time have to start on, because cases below switch
    // each of them off to see a row change.
    Input in;
    in.notificationsAllowed = true;
    in.alertSound = QStringLiteral("frog");
    in.trusted = true;
    return in;
}

} // namespace

TEST(AlertsPresenter, thePermissionRowsFollowTheServersAnswer) {
    struct Case {
        // An empty optional is a third state, no answer so far, and gives the checking row.
        // Treating it as false would show the switched-off row while the question is still open.
        std::optional<bool> allowed;
        bool checking;
        bool switchedOff;
    };
    const Case cases[] = {{std::nullopt, true, false}, {false, false, true}, {true, false, false}};
    for (const Case &c : cases) {
        Input in = fresh();
        in.notificationsAllowed = c.allowed;
        const Rows rows = AlertsPresenter::rows(in);
        EXPECT_EQ(rows.checkingAlerts, c.checking);
        EXPECT_EQ(rows.switchedOff, c.switchedOff);
    }
}

TEST(AlertsPresenter, conditionalRowsTable) {
    struct Case {
        const char *what;
        std::function<void(Input &)> set;
        std::function<bool(const Rows &)> shown;
        bool expected;
    };
    // This line tells the user that the standard sound replaces the chosen one, so it needs both
    // playful off and the sound on frog. With standard or none chosen there is nothing to replace.
    const auto playfulOff = [](const Rows &r) { return r.playfulOffLine; };
    const auto explainer = [](const Rows &r) { return r.explainer; };
    // Neighbouring cases differ by little, so a failure points at one condition. The explainer
    // needs desktop alerts on and trust missing; with desktop alerts off, the same missing trust
    // shows nothing. The row for an unknown idle time likewise needs idleKnown false and awayOnly
    // still on.
    const std::vector<Case> cases{
        {"frog, playful", [](Input &) {}, playfulOff, false},
        {"frog, plain", [](Input &in) { in.playful = false; }, playfulOff, true},
        {"standard, plain",
         [](Input &in) {
             in.playful = false;
             in.alertSound = QStringLiteral("standard");
         },
         playfulOff, false},
        {"none, plain",
         [](Input &in) {
             in.playful = false;
             in.alertSound = QStringLiteral("none");
         },
         playfulOff, false},
        {"desktop apps on, trusted", [](Input &) {}, explainer, false},
        {"desktop apps on, not trusted", [](Input &in) { in.trusted = false; }, explainer, true},
        {"desktop apps off, not trusted",
         [](Input &in) {
             in.trusted = false;
             in.desktopAlerts = false;
         },
         explainer, false},
        {"no alert decided yet", [](Input &) {}, [](const Rows &r) { return r.lastAlert; }, false},
        {"an alert decided", [](Input &in) { in.hasLastAlertNote = true; },
         [](const Rows &r) { return r.lastAlert; }, true},
        {"quiet time off", [](Input &) {}, [](const Rows &r) { return r.quietPickers; }, false},
        {"quiet time on", [](Input &in) { in.quietHoursEnabled = true; },
         [](const Rows &r) { return r.quietPickers; }, true},
        {"no test yet", [](Input &) {}, [](const Rows &r) { return r.phoneResult; }, false},
        {"a test sent", [](Input &in) { in.hasLastPhoneResult = true; },
         [](const Rows &r) { return r.phoneResult; }, true},
        {"no Safari", [](Input &) {}, [](const Rows &r) { return r.safariCard; }, false},
        {"Safari installed", [](Input &in) { in.safariInstalled = true; },
         [](const Rows &r) { return r.safariCard; }, true},
        {"idle known", [](Input &) {}, [](const Rows &r) { return r.awayUnknown; }, false},
        {"idle unknown, away-only on", [](Input &in) { in.idleKnown = false; },
         [](const Rows &r) { return r.awayUnknown; }, true},
        {"idle unknown, away-only off",
         [](Input &in) {
             in.idleKnown = false;
             in.awayOnly = false;
         },
         [](const Rows &r) { return r.awayUnknown; }, false},
    };
    for (const Case &c : cases) {
        Input in = fresh();
        c.set(in);
        EXPECT_EQ(c.shown(AlertsPresenter::rows(in)), c.expected) << c.what;
    }
}

TEST(AlertsPresenter, thePhoneSectionTable) {
    struct Case {
        bool offered;
        bool haveIt;
        bool phoneAlerts;
        PhoneSection section;
        bool connectView;
    };
    // The section becomes setUp when the phone is offered or the user has the app, whatever the
    // switch says. The connect view needs that and phoneAlerts too: false, true, true gives setUp
    // with the view, while false, false, true stays at comingSoon without it.
    const Case cases[] = {
        {false, false, false, PhoneSection::comingSoon, false},
        {false, false, true, PhoneSection::comingSoon, false}, // the switch alone shows nothing
        {false, true, false, PhoneSection::setUp, false},      // the toggle, not the view yet
        {false, true, true, PhoneSection::setUp, true},
        {true, false, false, PhoneSection::setUp, false},
        {true, false, true, PhoneSection::setUp, true},
    };
    for (const Case &c : cases) {
        Input in = fresh();
        in.phoneOffered = c.offered;
        in.haveIPhoneApp = c.haveIt;
        in.phoneAlerts = c.phoneAlerts;
        const Rows rows = AlertsPresenter::rows(in);
        // googletest writes a bool in a message as a word, so a failure that prints falsetruetrue
        // is the case with offered false and the other two true.
        EXPECT_EQ(rows.phone, c.section) << c.offered << c.haveIt << c.phoneAlerts;
        EXPECT_EQ(rows.connectPhone, c.connectView) << c.offered << c.haveIt << c.phoneAlerts;
    }
}

TEST(AlertsPresenter, typedAwayMinutesAndTheBound) {
    struct Case {
        const char *typed;
        std::optional<qint64> parsed;
        qint64 stored; // after the bound, from 7 before
    };
    // Parsing and bounding are separate steps. 0 and -3 parse as they are and are then lifted to
    // 1; 10081 parses and is cut to 10080, which is 7 * 24 * 60 minutes. Text that is no whole
    // number, such as abc or 2.5, parses to nothing and leaves the earlier 7 in place.
    const Case cases[] = {
        {"5", 5, 5},
        {"0", 0, 1},
        {"-3", -3, 1},
        {" 12 ", 12, 12},
        {"abc", {}, 7},
        {"", {}, 7},
        {"2.5", {}, 7},
        {"1,000", 1000, 1000},
        // The loader keeps a week at most: the field stores no more than the next start loads.
        {"10080", 10080, 10080},
        {"10081", 10081, 10080},
        {"20000", 20000, 10080},
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const Case &c : cases) {
        const auto parsed = AlertsPresenter::typedMinutes(QString::fromUtf8(c.typed), english);
        EXPECT_EQ(parsed, c.parsed) << c.typed;
        EXPECT_EQ(AlertsPresenter::awayBound(parsed.value_or(7)), c.stored) << c.typed;
    }
    // In a locale that groups with dots, the dot is a thousands mark.
    EXPECT_EQ(AlertsPresenter::typedMinutes(QStringLiteral("1.000"), QLocale(QLocale::German)),
              1000);
}

TEST(AlertsPresenter, minutesAfterMidnightAndBack) {
    struct Case {
        qint64 minutes;
        QTime time;
    };
    const Case cases[] = {{0, QTime(0, 0)},     {420, QTime(7, 0)},    {450, QTime(7, 30)},
                          {1320, QTime(22, 0)}, {1439, QTime(23, 59)}, {61, QTime(1, 1)}};
    for (const Case &c : cases) {
        EXPECT_EQ(AlertsPresenter::timeOfDay(c.minutes), c.time) << c.minutes;
        EXPECT_EQ(AlertsPresenter::minutesOf(c.time), c.minutes) << c.minutes;
    }
    // Seconds are dropped; a value outside the day still shows a time within it.
    EXPECT_EQ(AlertsPresenter::minutesOf(QTime(7, 30, 59)), 450);
    // Values wrap by whole days: 1500 - 1440 = 60 gives 1:00, and -60 + 1440 = 1380 gives 23:00. A
    // bare remainder would not do for the second, because in C++ -60 % 1440 is still -60.
    EXPECT_EQ(AlertsPresenter::timeOfDay(1440 + 60), QTime(1, 0));
    EXPECT_EQ(AlertsPresenter::timeOfDay(-60), QTime(23, 0));
}

TEST(AlertsPresenter, textsInTheDesktopsWords) {
    const DesktopSettingsGuide gnome(DesktopKind::gnome, std::nullopt);
    // No switch for alerts exists on these desktops: the page says what the tour says.
    const std::pair<DesktopKind, const char *> desktops[] = {
        {DesktopKind::gnome, "GNOME Shell shows them here: log out and back in to start it "
                             "again, then click **Check again**."},
        {DesktopKind::kde, "Plasma shows them here: log out and back in to start it again, then "
                           "click **Check again**."},
        {DesktopKind::other, "Start your desktop's notification service (or install one, such "
                             "as dunst), then click **Check again**."},
    };
    // The first sentence is shared and the remedy differs by desktop, so a change to the shared
    // sentence fails all three cases. The ** marks are part of the compared text.
    for (const auto &[kind, remedy] : desktops)
        EXPECT_EQ(AlertsPresenter::noServiceText(DesktopSettingsGuide(kind, std::nullopt)),
                  QStringLiteral("No notification service answers on this computer, so alerts "
                                 "can't show. ") +
                      QString::fromUtf8(remedy));
    EXPECT_EQ(AlertsPresenter::checkAgainHint(),
              QStringLiteral("Asks again whether a notification service answers"));
    EXPECT_EQ(
        AlertsPresenter::playfulOffText(),
        QStringLiteral("Playful is off (Settings → General), so you'll hear the standard sound."));
}
