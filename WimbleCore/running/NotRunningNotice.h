#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

// The words of the notice that Quelp shows when it starts after not running for a while. Pure
// functions of the values passed in: the time zone stands for the user's calendar.
namespace NotRunningNotice {

// A gap shorter than this is a restart, not a pause worth telling about.
inline constexpr qint64 minimumGap = 600; // seconds

// True when the tour was finished and the last run is at least `minimumGap` before now.
bool shouldShow(const std::optional<QDateTime> &lastRun, const QDateTime &now, bool onboardingDone);

QString title(bool playful);

QString body(const QDateTime &lastRun, const QDateTime &now, bool startsAtLogin, bool playful,
             const QTimeZone &zone, const QLocale &locale);

// "today at 9:41 PM", "yesterday at 9:41 PM" or "on Mar 5 at 9:41 PM".
QString when(const QDateTime &date, const QDateTime &now, const QTimeZone &zone,
             const QLocale &locale);

// The locale's month-abbreviation-and-day pattern: "MMM d" or "d MMM", in the locale's order.
QString monthDayFormat(const QLocale &locale);

} // namespace NotRunningNotice
