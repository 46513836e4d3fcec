#pragma once

#include "WimbleCore/usage/LearnedLimit.h"
#include "WimbleCore/usage/LimitObservation.h"
#include "WimbleCore/usage/UsageServiceID.h"

#include <QDateTime>
#include <QList>
#include <optional>

// What the meter knows about one service at one instant (built by UsageCounter::snapshot).
struct UsageSnapshot {
    UsageServiceID service = UsageServiceID::claude;
    int windowCount = 0;
    int weekCount = 0;
    // The open window's start; absent for ChatGPT and whenever windowCount is 0.
    std::optional<QDateTime> windowStart;
    // windowStart plus 5 hours.
    std::optional<QDateTime> windowResetsAt;
    int todayCount = 0;
    int calendarWeekCount = 0;
    // Zero, one or two entries: `window` first, then `weekly`.
    QList<LearnedLimit> learned;
    // The limit event that still holds now.
    std::optional<LimitObservation> limitShown;

    bool operator==(const UsageSnapshot &other) const = default;

    // The learned limit with the highest fraction; the earlier one wins a tie.
    std::optional<LearnedLimit> closest() const {
        std::optional<LearnedLimit> best;
        for (const LearnedLimit &limit : learned) {
            if (!best || limit.fraction() > best->fraction())
                best = limit;
        }
        return best;
    }
};
