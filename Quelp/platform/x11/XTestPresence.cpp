/*
 * Asks the X server for the XTEST extension over a short-lived connection of its own, and skips
 * connecting when DISPLAY is unset or empty.
 */
#include "Quelp/platform/x11/XTestPresence.h"

#include <QtGlobal>
#include <X11/Xlib.h>

namespace XTestPresence {

bool available() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int opcode = 0, event = 0, error = 0;
    const bool present = XQueryExtension(display, "XTEST", &opcode, &event, &error) != 0;
    XCloseDisplay(display);
    return present;
}

} // namespace XTestPresence
