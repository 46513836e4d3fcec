/*
 * Converts between date-times, milliseconds since 1970 and JSON seconds. Dates made from a number
 * pass through fromMSecs, which makes them UTC.
 */
#include "WimbleCore/usage/UsageDate.h"

#include <algorithm>
#include <cmath>

namespace UsageDate {

namespace {
constexpr qint64 distantPastMSecs = -62135596800000LL;
constexpr double clampSeconds = 1.0e11;
} // namespace

QDateTime distantPast() {
    return fromMSecs(distantPastMSecs);
}

bool isDistantPast(const QDateTime &date) {
    // Compares the instant alone, so the date's time zone plays no part.
    return date.toMSecsSinceEpoch() == distantPastMSecs;
}

QDateTime fromMSecs(qint64 msecs) {
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

QDateTime addSeconds(const QDateTime &date, double seconds) {
    return date.addMSecs(static_cast<qint64>(std::llround(seconds * 1000.0)));
}

double secondsBetween(const QDateTime &earlier, const QDateTime &later) {
    return static_cast<double>(later.toMSecsSinceEpoch() - earlier.toMSecsSinceEpoch()) / 1000.0;
}

QJsonValue toJson(const QDateTime &date) {
    const qint64 msecs = date.toMSecsSinceEpoch();
    // Whole seconds are written as an integer and the rest as a fraction: 2000 ms gives 2, 1500 ms
    // gives 1.5.
    if (msecs % 1000 == 0)
        return QJsonValue(static_cast<qint64>(msecs / 1000));
    return QJsonValue(static_cast<double>(msecs) / 1000.0);
}

std::optional<QDateTime> fromJson(const QJsonValue &value) {
    if (!value.isDouble())
        return std::nullopt;
    const double seconds = value.toDouble();
    // Clamping would let NaN through, and rounding NaN gives no defined integer.
    if (std::isnan(seconds))
        return std::nullopt;
    // Bounding before the conversion keeps the product within 10^14 ms, which fits a qint64.
    const double clamped = std::clamp(seconds, -clampSeconds, clampSeconds);
    return fromMSecs(static_cast<qint64>(std::llround(clamped * 1000.0)));
}

} // namespace UsageDate
