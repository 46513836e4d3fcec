/*
 * Measures the age of the last click: at 2999 ms settings stay closed, at 3000 they open.
 */
#include "Quelp/shell/ReopenRule.h"

namespace ReopenRule {

bool shouldOpenSettings(const std::optional<QDateTime> &lastNotificationClick,
                        const QDateTime &now) {
    if (!lastNotificationClick)
        return true;
    return lastNotificationClick->msecsTo(now) >= clickGraceMs;
}

} // namespace ReopenRule
