#pragma once

#include "WimbleCore/usage/LimitScope.h"
#include "WimbleCore/usage/UsageServiceID.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <array>
#include <optional>

// Which usage warnings (80 % and 95 % of a learned limit) were already given per service and
// scope, so each comes once until usage falls below 70 % again.
struct UsageAlertTracker {
    // Per key ("claude|window", ...), the thresholds already announced, ascending.
    QMap<QString, QList<int>> sent;

    static constexpr std::array<int, 2> thresholds{80, 95};
    static constexpr double clearBelowPercent = 70;

    static QString key(UsageServiceID service, LimitScope scope);

    // The threshold to announce now for `fraction` (current over typical), or nothing. Below 70 %
    // the key is cleared; a jump past both thresholds announces 95 alone and records both.
    std::optional<int> check(UsageServiceID service, LimitScope scope, double fraction);
    // After a limit event: neither warning again until usage falls below 70 %.
    void markReached(UsageServiceID service, LimitScope scope);

    bool operator==(const UsageAlertTracker &other) const = default;

    // {"sent":{"claude|window":[80,95],...}}
    QByteArray toJson() const;
    // Requires the member "sent" (an object of integer arrays); nothing otherwise.
    static std::optional<UsageAlertTracker> fromJson(const QByteArray &json);
};
