#pragma once

#include "WimbleCore/usage/LimitScope.h"

#include <QDateTime>
#include <QJsonObject>
#include <optional>

// One "you've reached your limit" event, with the counts seen on this Mac at that moment.
struct LimitObservation {
    QDateTime at; // the distant past for observations converted from the legacy form
    LimitScope scope = LimitScope::window;
    int windowCount = 0;
    int weekCount = 0;

    LimitObservation() = default;
    LimitObservation(QDateTime at_, LimitScope scope_, int windowCount_, int weekCount_)
        : at(std::move(at_)), scope(scope_), windowCount(windowCount_), weekCount(weekCount_) {}

    // The number of messages the limit allowed: the week count for a weekly limit, else the
    // window count.
    int count() const { return scope == LimitScope::weekly ? weekCount : windowCount; }

    bool operator==(const LimitObservation &other) const = default;

    // {"at": seconds, "scope": "window"|"weekly", "windowCount": n, "weekCount": n}
    QJsonObject toJson() const;
    // All four members are required; nothing when one is missing or of the wrong type.
    static std::optional<LimitObservation> fromJson(const QJsonValue &value);
};
