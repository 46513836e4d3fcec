#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The usage meter's short time text, in the user's locale and time zone.
namespace UsageTime {

// The time alone when `date` falls on the same local day as `now` ("3:45 PM"); otherwise the
// abbreviated weekday with the time ("Tue 3:45 PM").
QString shortText(const QDateTime &date, const QDateTime &now);
// The same in a given time zone (the views pass the one they show times in).
QString shortText(const QDateTime &date, const QDateTime &now, const QTimeZone &zone);

} // namespace UsageTime
