#pragma once

#include "WimbleCore/alerts/AlertKind.h"

#include <QString>
#include <functional>
#include <optional>

// The legacy ntfy push, as the alert pipeline calls it while the user default
// "legacyNtfyPhoneAlerts" is true. `report` (optional) receives the outcome text on the main
// thread when the request has finished, and whether the server took the message; a blank topic
// sends nothing and reports nothing.
class LegacyPush {
public:
    virtual ~LegacyPush() = default;
    virtual void sendNtfy(const QString &title, const QString &body, AlertKind kind,
                          const std::optional<QString> &click,
                          std::function<void(const QString &outcome, bool sent)> report) = 0;
};
