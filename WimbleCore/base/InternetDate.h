#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Internet date-time text (RFC 3339) with whole seconds, as the program's files, records and
// replies hold it: "2025-01-31T17:04:09Z". A time given in UTC (Z) or with an offset is read as
// that moment, never as local time, so it reads the same in every time zone, also in the hour
// a local clock skips.
namespace InternetDate {

// The moment in UTC with whole seconds and a trailing Z.
QString text(const QDateTime &date);

// Reads exactly the form `text` writes; the result is in UTC. Absent for anything else.
std::optional<QDateTime> fromUtcText(const QString &text);

// Reads the form with any zone designator: Z or z, or an offset +hh:mm, -hh:mm, +hhmm, and T or
// t between date and time; the result is the same moment in UTC. Absent for anything else.
std::optional<QDateTime> fromText(const QString &text);

} // namespace InternetDate
