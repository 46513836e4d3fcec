#pragma once

#include "WimbleCore/usage/LimitObservation.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <optional>

// Everything the meter keeps for one service.
struct ServiceUsageRecord {
    // One entry per message sent, in the order of recording.
    QList<QDateTime> messages;
    // Start of the open fixed window (Claude and Gemini only).
    std::optional<QDateTime> windowStart;
    // Limit events, oldest first; trimmed to the last five per scope at each new event.
    QList<LimitObservation> observations;

    bool operator==(const ServiceUsageRecord &other) const = default;

    // "messages" and "observations" always, "windowStart" only when present.
    QJsonObject toJson() const;
    // Absent members take their defaults; the legacy "observedLimits" integers are read only
    // when "observations" is absent or empty. A member of the wrong type makes the whole
    // record unreadable (nothing).
    static std::optional<ServiceUsageRecord> fromJson(const QJsonValue &value);
};
