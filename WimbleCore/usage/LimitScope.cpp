/*
 * Maps a scope to its stored word and back; the comparison is exact, so "Weekly" reads as nothing.
 */
#include "WimbleCore/usage/LimitScope.h"

QString rawValue(LimitScope scope) {
    return scope == LimitScope::weekly ? QStringLiteral("weekly") : QStringLiteral("window");
}

std::optional<LimitScope> limitScopeFromRaw(const QString &raw) {
    if (raw == QLatin1String("window"))
        return LimitScope::window;
    if (raw == QLatin1String("weekly"))
        return LimitScope::weekly;
    return std::nullopt;
}
