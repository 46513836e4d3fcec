/*
 * Turns each connection state into a fixed text; a value outside the three enumerators yields a
 * null string.
 */
#include "WimbleCore/browser/BrowserSetupState.h"

QString rawValue(BrowserSetupState state) {
    switch (state) {
    case BrowserSetupState::notConnected:
        return QStringLiteral("notConnected");
    case BrowserSetupState::needsSiteAccess:
        return QStringLiteral("needsSiteAccess");
    case BrowserSetupState::connected:
        return QStringLiteral("connected");
    }
    return {};
}
