#pragma once

#include <QDateTime>
#include <optional>

// Opening Quelp again while it runs brings the settings window forward, except right after a
// notification click (whose own action is already bringing something forward).
namespace ReopenRule {

inline constexpr int checkDelayMs = 700;
inline constexpr qint64 clickGraceMs = 3000;

bool shouldOpenSettings(const std::optional<QDateTime> &lastNotificationClick,
                        const QDateTime &now);

} // namespace ReopenRule
