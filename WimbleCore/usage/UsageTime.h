#pragma once

#include <QDateTime>
#include <QString>

// The usage meter's short time text, in the user's locale and time zone.
namespace UsageTime {

// The time alone when `date` falls on the same local day as `now` ("3:45 PM"); otherwise the
// abbreviated weekday with the time ("Tue 3:45 PM").
QString shortText(const QDateTime &date, const QDateTime &now);

} // namespace UsageTime
