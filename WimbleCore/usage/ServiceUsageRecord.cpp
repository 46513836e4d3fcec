/*
 * Stores one service's usage record as JSON and reads it back. The list members go through one
 * generic reader, which is handed a function for a single entry, so they share the same treatment
 * of absent and malformed input. Reading fills a fresh record member by member and gives up at the
 * first unreadable one, so a caller gets a full record or nothing, never a partly filled one.
 */
#include "WimbleCore/usage/ServiceUsageRecord.h"

#include "WimbleCore/usage/UsageDate.h"

#include <QJsonArray>
#include <cmath>
#include <limits>

namespace {

// A key missing from a QJsonObject reads as undefined, so a missing member and an explicit null
// are treated alike.
bool absent(const QJsonValue &value) {
    return value.isUndefined() || value.isNull();
}

// An array whose every entry reads through `entry`: empty when absent, none when not an array or
// when any entry does not read.
template <typename T, typename Read>
std::optional<QList<T>> readList(const QJsonValue &value, Read entry) {
    QList<T> items;
    if (absent(value))
        return items;
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    items.reserve(array.size());
    for (const QJsonValue &item : array) {
        const std::optional<T> read = entry(item);
        // Skipping a bad entry would silently lower the counts later taken from the list, so one
        // bad entry fails the whole list.
        if (!read)
            return std::nullopt;
        items.append(*read);
    }
    return items;
}

std::optional<QList<QDateTime>> readMessages(const QJsonValue &value) {
    return readList<QDateTime>(value, [](const QJsonValue &v) { return UsageDate::fromJson(v); });
}

std::optional<QList<LimitObservation>> readObservations(const QJsonValue &value) {
    return readList<LimitObservation>(
        value, [](const QJsonValue &v) { return LimitObservation::fromJson(v); });
}

// Earlier versions kept only the message counts at which a window limit was hit.
std::optional<QList<LimitObservation>> readLegacyLimits(const QJsonValue &value) {
    return readList<LimitObservation>(
        value, [](const QJsonValue &entry) -> std::optional<LimitObservation> {
            const double number = entry.toDouble(std::nan(""));
            // The range is checked before the cast to int; 40 is accepted, while 40.5, "40" and
            // 3e9 each fail the list.
            if (!entry.isDouble() || std::floor(number) != number ||
                std::fabs(number) > std::numeric_limits<int>::max())
                return std::nullopt;
            // The distant past marks an unknown time: UsageCounter still learns from such counts
            // but does not take them for a recent event. The week count of 0 does no harm, because
            // count() uses the window count for this scope.
            return LimitObservation(UsageDate::distantPast(), LimitScope::window,
                                    static_cast<int>(number), 0);
        });
}

} // namespace

QJsonObject ServiceUsageRecord::toJson() const {
    QJsonArray messageArray;
    for (const QDateTime &message : messages)
        messageArray.append(UsageDate::toJson(message));
    QJsonArray observationArray;
    for (const LimitObservation &observation : observations)
        observationArray.append(observation.toJson());
    QJsonObject object;
    object.insert(QStringLiteral("messages"), messageArray);
    object.insert(QStringLiteral("observations"), observationArray);
    if (windowStart)
        object.insert(QStringLiteral("windowStart"), UsageDate::toJson(*windowStart));
    return object;
}

std::optional<ServiceUsageRecord> ServiceUsageRecord::fromJson(const QJsonValue &value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    ServiceUsageRecord record;

    auto messages = readMessages(object.value(QStringLiteral("messages")));
    if (!messages)
        return std::nullopt;
    record.messages = std::move(*messages);

    const QJsonValue start = object.value(QStringLiteral("windowStart"));
    if (!absent(start)) {
        record.windowStart = UsageDate::fromJson(start);
        // Without this check an unreadable start would look just like a record with no open
        // window.
        if (!record.windowStart)
            return std::nullopt;
    }

    auto observations = readObservations(object.value(QStringLiteral("observations")));
    if (!observations)
        return std::nullopt;
    record.observations = std::move(*observations);

    // The legacy member counts only when there are no observations; otherwise it is ignored.
    if (record.observations.isEmpty()) {
        // An absent legacy member gives an empty list, so a record with neither form is still
        // valid. A malformed one fails the record, but only on this path.
        auto legacy = readLegacyLimits(object.value(QStringLiteral("observedLimits")));
        if (!legacy)
            return std::nullopt;
        record.observations = std::move(*legacy);
    }
    return record;
}
