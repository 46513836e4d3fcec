/*
 * Brings the login registration to the wanted state through whichever LoginItemService it is
 * given.
 */
#include "Quelp/platform/autostart/LoginItem.h"

#include "WimbleCore/base/Log.h"

namespace LoginItem {

void set(bool on, LoginItemService &service) {
    const bool isOn = enabled(service);
    if (on == isOn)
        return;
    // Both calls return the failure's text, so an empty optional means success.
    const std::optional<QString> error = on ? service.registerApp() : service.unregisterApp();
    if (!error)
        return;
    Log::line(QStringLiteral("Quelp: couldn't change “start with the Mac” (") +
              (on ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("): ") +
              *error);
}

} // namespace LoginItem
