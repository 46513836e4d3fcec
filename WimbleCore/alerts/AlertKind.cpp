/*
 * Converts alert kinds to and from their raw text, and to the words shown.
 */
#include "WimbleCore/alerts/AlertKind.h"

std::optional<AlertKind> alertKindFromRaw(const QString &raw) {
    if (raw == QLatin1String("done")) {
        return AlertKind::done;
    }
    if (raw == QLatin1String("needs_you")) {
        return AlertKind::needsYou;
    }
    return std::nullopt;
}

// Any kind other than done comes out as "needs_you", so a new kind needs its own case.
QString rawValue(AlertKind kind) {
    return kind == AlertKind::done ? QStringLiteral("done") : QStringLiteral("needs_you");
}

QString phrase(AlertKind kind) {
    return kind == AlertKind::done ? QStringLiteral("done") : QStringLiteral("needs you");
}
