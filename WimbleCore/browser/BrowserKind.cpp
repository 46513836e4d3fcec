/*
 * Maps the browser enum to and from its exact key text, and to its display name.
 */
#include "WimbleCore/browser/BrowserKind.h"

std::optional<BrowserKind> browserKindFromRaw(const QString &raw) {
    if (raw == QLatin1String("safari")) {
        return BrowserKind::safari;
    }
    if (raw == QLatin1String("chrome")) {
        return BrowserKind::chrome;
    }
    return std::nullopt;
}

// Must stay the inverse of browserKindFromRaw. Anything but safari takes the chrome branch, so a
// third browser needs its own case here and in displayName.
QString rawValue(BrowserKind browser) {
    return browser == BrowserKind::safari ? QStringLiteral("safari") : QStringLiteral("chrome");
}

QString displayName(BrowserKind browser) {
    return browser == BrowserKind::safari ? QStringLiteral("Safari") : QStringLiteral("Chrome");
}
