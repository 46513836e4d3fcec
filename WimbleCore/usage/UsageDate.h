#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <optional>

// How the usage model stores instants: UTC date-times with millisecond precision, written to
// JSON as seconds since 1970 (fractions kept).
namespace UsageDate {

// The earliest representable date (1 January of year 1, UTC): the date of limit observations
// converted from the legacy form. Compared exactly.
QDateTime distantPast();
bool isDistantPast(const QDateTime &date);

QDateTime fromMSecs(qint64 msecs);
// Adds (possibly fractional) seconds.
QDateTime addSeconds(const QDateTime &date, double seconds);
// Seconds from `earlier` to `later`, with millisecond precision.
double secondsBetween(const QDateTime &earlier, const QDateTime &later);

QJsonValue toJson(const QDateTime &date);
// A JSON number of seconds since 1970; anything else is nothing. Dates beyond about 3,000 years
// either side of 1970 are clamped there (no clock of ours makes them).
std::optional<QDateTime> fromJson(const QJsonValue &value);

} // namespace UsageDate
