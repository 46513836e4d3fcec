#pragma once

#include "Quelp/platform/autostart/LoginItemService.h"

// Starting Quelp when the user logs in.
namespace LoginItem {

// Registers or unregisters the program, only when the current status differs. A failure is
// logged as one line and otherwise ignored.
void set(bool on, LoginItemService &service);

// Whether the program starts at login now.
inline bool enabled(const LoginItemService &service) {
    return service.status() == LoginItemService::Status::enabled;
}

} // namespace LoginItem
