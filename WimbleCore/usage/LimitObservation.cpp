/*
 * Turns one limit event into a JSON object and back. Reading is all or nothing: each member is
 * read into an optional first, and one combined check then decides whether an observation is
 * built.
 */
#include "WimbleCore/usage/LimitObservation.h"

#include "WimbleCore/usage/UsageDate.h"

#include <cmath>
#include <limits>

namespace {

// A JSON integer that fits an int (a whole-valued number counts).
std::optional<int> intFromJson(const QJsonValue &value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // These checks must precede the cast, since casting a double outside int's range is undefined:
    // 12.0 passes, 12.5 and 3e9 give nothing.
    if (std::floor(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

QJsonObject LimitObservation::toJson() const {
    QJsonObject object;
    object.insert(QStringLiteral("at"), UsageDate::toJson(at));
    object.insert(QStringLiteral("scope"), rawValue(scope));
    object.insert(QStringLiteral("windowCount"), windowCount);
    object.insert(QStringLiteral("weekCount"), weekCount);
    return object;
}

std::optional<LimitObservation> LimitObservation::fromJson(const QJsonValue &value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto at = UsageDate::fromJson(object.value(QStringLiteral("at")));
    const QJsonValue scopeValue = object.value(QStringLiteral("scope"));
    const auto scope =
        scopeValue.isString() ? limitScopeFromRaw(scopeValue.toString()) : std::nullopt;
    const auto windowCount = intFromJson(object.value(QStringLiteral("windowCount")));
    const auto weekCount = intFromJson(object.value(QStringLiteral("weekCount")));
    // This tests presence, not value, so a count of 0 is accepted, while an unknown scope word
    // fails like a missing one.
    if (!at || !scope || !windowCount || !weekCount)
        return std::nullopt;
    return LimitObservation(*at, *scope, *windowCount, *weekCount);
}
