#pragma once

// What a desktop case (run-desktop) lets its own session bus start on demand. That bus starts
// nothing the machine has installed, only the services whose files are in the desktop's service
// folder, so a case that needs a service started the way a desktop starts it provides it here.
#include <QString>

namespace SessionServices {

// Makes `name` startable on the session bus by running `command` (a program and its arguments);
// whether the bus now lists it as startable.
bool provide(const QString &name, const QString &command);

} // namespace SessionServices
