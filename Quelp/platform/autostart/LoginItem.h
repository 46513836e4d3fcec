#pragma once

#include "Quelp/platform/autostart/LoginItemService.h"

// Starting Quelp when the user logs in.
namespace LoginItem {

// The desktop's login items for this program: the XDG autostart entry of the installed program
// when there is one, else of the running binary.
LoginItemService &system();

// Registers or unregisters the program, only when the current status differs. A failure is
// logged as one line and otherwise ignored.
void set(bool on, LoginItemService &service);
inline void set(bool on) {
    set(on, system());
}

// Whether the program starts at login now.
inline bool enabled(const LoginItemService &service) {
    return service.status() == LoginItemService::Status::enabled;
}
inline bool enabled() {
    return enabled(system());
}

} // namespace LoginItem
