/*
 * Both shortText overloads move `date` and `now` into one zone, the system's or a given one,
 * before shortTextOf compares their days.
 */
#include "WimbleCore/usage/UsageTime.h"

#include "WimbleCore/base/ClockTime.h"

#include <QLocale>

namespace UsageTime {

namespace {

QString shortTextOf(const QDateTime &local, const QDate &today) {
    const QLocale locale;
    const QString time = ClockTime::text(local.time(), locale);
    // Calendar days decide, not elapsed hours: at 00:10, a time of 23:50 just before gets its
    // weekday.
    if (local.date() == today)
        return time;
    return locale.dayName(local.date().dayOfWeek(), QLocale::ShortFormat) + QLatin1Char(' ') + time;
}

} // namespace

QString shortText(const QDateTime &date, const QDateTime &now) {
    return shortTextOf(date.toLocalTime(), now.toLocalTime().date());
}

QString shortText(const QDateTime &date, const QDateTime &now, const QTimeZone &zone) {
    return shortTextOf(date.toTimeZone(zone), now.toTimeZone(zone).date());
}

} // namespace UsageTime
