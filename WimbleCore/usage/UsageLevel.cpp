/*
 * Picks a level from fixed percentage thresholds and gives levels their text form.
 */
#include "WimbleCore/usage/UsageLevel.h"

QString rawValue(UsageLevel level) {
    switch (level) {
    case UsageLevel::green:
        return QStringLiteral("green");
    case UsageLevel::yellow:
        return QStringLiteral("yellow");
    case UsageLevel::red:
        return QStringLiteral("red");
    case UsageLevel::unknown:
        return QStringLiteral("unknown");
    }
    return {};
}

UsageLevel usageLevelOf(std::optional<double> percent) {
    if (!percent)
        return UsageLevel::unknown;
    // The higher threshold is tested first, since 95 also passes the test for yellow: 94.9 is
    // yellow, 79.9 green.
    if (*percent >= 95)
        return UsageLevel::red;
    if (*percent >= 80)
        return UsageLevel::yellow;
    return UsageLevel::green;
}
