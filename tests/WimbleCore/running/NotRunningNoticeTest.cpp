// The not-running notice's words: when it shows, its two voices, and the time phrase.
#include "WimbleCore/running/NotRunningNotice.h"
#include "WimbleCore/running/StartAtLogin.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

const QTimeZone berlin("Europe/Berlin");
const QLocale us("en_US");

QDateTime at(int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute, second), berlin);
}

TEST(NotRunningNotice, ShowsOnlyAfterTenMinutesAndAFinishedTour) {
    const QDateTime now = at(10, 12, 0);
    EXPECT_FALSE(NotRunningNotice::shouldShow(std::nullopt, now, true));
    EXPECT_FALSE(NotRunningNotice::shouldShow(now.addSecs(-599), now, true));
    EXPECT_TRUE(NotRunningNotice::shouldShow(now.addSecs(-600), now, true));
    EXPECT_TRUE(NotRunningNotice::shouldShow(now.addDays(-30), now, true));
    EXPECT_FALSE(NotRunningNotice::shouldShow(now.addDays(-30), now, false));
    EXPECT_FALSE(NotRunningNotice::shouldShow(now.addSecs(3600), now, true)); // in the future
    EXPECT_FALSE(NotRunningNotice::shouldShow(QDateTime(), now, true));
}

TEST(NotRunningNotice, TimePhrase) {
    struct Case {
        QDateTime date;
        QDateTime now;
        QLocale locale;
        const char *phrase;
    } cases[] = {
        {at(10, 9, 5), at(10, 12, 0), us, "today at 9:05 AM"},
        {at(9, 21, 41), at(10, 12, 0), us, "yesterday at 9:41 PM"},
        {at(9, 23, 55), at(10, 0, 10), us, "yesterday at 11:55 PM"}, // just past midnight
        {at(8, 21, 41), at(10, 12, 0), us, "on Mar 8 at 9:41 PM"},
        {at(5, 7, 30), at(10, 12, 0), QLocale("en_GB"), "on 5 Mar at 07:30"},
        {at(5, 7, 30), at(10, 12, 0), QLocale("de_DE"), "on 5 März at 07:30"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NotRunningNotice::when(c.date, c.now, berlin, c.locale), QString(c.phrase))
            << c.phrase;
    // The day is the calendar's: 23:30 UTC on the 9th is already the 10th in Berlin.
    const QDateTime utc(QDate(2025, 3, 9), QTime(23, 30), Qt::UTC);
    EXPECT_EQ(NotRunningNotice::when(utc, at(10, 12, 0), berlin, us),
              QStringLiteral("today at 12:30 AM"));
}

TEST(NotRunningNotice, TitleAndBodyInBothVoices) {
    const QDateTime last = at(9, 21, 41);
    const QDateTime now = at(10, 12, 0);
    EXPECT_EQ(NotRunningNotice::title(true), QStringLiteral("I wasn't running for a while"));
    EXPECT_EQ(NotRunningNotice::title(false), QStringLiteral("Quelp wasn't running"));
    EXPECT_EQ(NotRunningNotice::body(last, now, false, false, berlin, us),
              QStringLiteral("Quelp last ran yesterday at 9:41 PM, so it couldn't alert you after "
                             "that. It's running again now. To start it automatically, turn on "
                             "“Start Quelp when I turn on my Mac” in Settings → General."));
    EXPECT_EQ(NotRunningNotice::body(last, now, false, true, berlin, us),
              QStringLiteral("I last ran yesterday at 9:41 PM, so I couldn't tap you on the "
                             "shoulder after that. I'm back now. To have me start with your Mac, "
                             "turn on “Start Quelp when I turn on my Mac” in Settings → General."));
    EXPECT_EQ(NotRunningNotice::body(last, now, true, false, berlin, us),
              QStringLiteral("Quelp last ran yesterday at 9:41 PM, so it couldn't alert you after "
                             "that. It's running again now."));
    EXPECT_EQ(NotRunningNotice::body(last, now, true, true, berlin, us),
              QStringLiteral("I last ran yesterday at 9:41 PM, so I couldn't tap you on the "
                             "shoulder after that. I'm back now."));
    EXPECT_TRUE(StartAtLogin::tourDetail(true).startsWith(QStringLiteral("Recommended. I can")));
    EXPECT_TRUE(StartAtLogin::tourDetail(false).startsWith(QStringLiteral("Recommended. Quelp")));
}

} // namespace
