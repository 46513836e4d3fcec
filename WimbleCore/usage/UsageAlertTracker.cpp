/*
 * Decides when a usage warning is due and remembers which were given, so that repeated checks stay
 * quiet. check() and markReached() both work on the `sent` map: the first adds thresholds as usage
 * climbs and drops the key once usage is low, the second fills in all thresholds at once. The JSON
 * form carries that map across runs.
 */
#include "WimbleCore/usage/UsageAlertTracker.h"

#include "WimbleCore/base/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

// The key is also the member name in the stored JSON, so changing either raw value would orphan
// saved entries.
QString UsageAlertTracker::key(UsageServiceID service, LimitScope scope) {
    return rawValue(service) + QLatin1Char('|') + rawValue(scope);
}

std::optional<int> UsageAlertTracker::check(UsageServiceID service, LimitScope scope,
                                            double fraction) {
    const double percent = fraction * 100;
    const QString k = key(service, scope);
    // Between 70 and 80 nothing is cleared, so usage hovering near a threshold does not warn
    // twice: 0.82 gives 80, then 0.78 and 0.81 give nothing; after 0.69 clears the key, 0.81 gives
    // 80 again.
    if (percent < clearBelowPercent) {
        sent.remove(k);
        return std::nullopt;
    }
    QList<int> announced = sent.value(k);
    std::optional<int> highest;
    // The thresholds ascend, so the last match is the highest; the loop relies on that order.
    for (const int threshold : thresholds) {
        if (percent >= threshold && !announced.contains(threshold))
            highest = threshold;
    }
    if (!highest)
        return std::nullopt;
    for (const int threshold : thresholds) {
        if (threshold <= *highest && !announced.contains(threshold))
            announced.append(threshold);
    }
    std::sort(announced.begin(), announced.end());
    sent.insert(k, announced);
    return highest;
}

void UsageAlertTracker::markReached(UsageServiceID service, LimitScope scope) {
    sent.insert(key(service, scope), QList<int>(thresholds.begin(), thresholds.end()));
}

QByteArray UsageAlertTracker::toJson() const {
    QJsonObject keys;
    for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
        QJsonArray values;
        for (const int threshold : it.value())
            values.append(threshold);
        keys.insert(it.key(), values);
    }
    QJsonObject root;
    root.insert(QStringLiteral("sent"), keys);
    return JsonWriter::compact(root);
}

std::optional<UsageAlertTracker> UsageAlertTracker::fromJson(const QByteArray &json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue sentValue = document.object().value(QStringLiteral("sent"));
    if (!sentValue.isObject())
        return std::nullopt;
    UsageAlertTracker tracker;
    const QJsonObject keys = sentValue.toObject();
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
        if (!it.value().isArray())
            return std::nullopt;
        QList<int> values;
        for (const QJsonValue &entry : it.value().toArray()) {
            const double number = entry.toDouble(std::nan(""));
            // The bound of 1e9 lies within int's range, which keeps the cast below defined.
            if (!entry.isDouble() || std::floor(number) != number || std::fabs(number) > 1e9)
                return std::nullopt;
            values.append(static_cast<int>(number));
        }
        tracker.sent.insert(it.key(), values);
    }
    return tracker;
}
