#include "Quelp/platform/idle/XScreenSaverIdleTime.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

XScreenSaverIdleTime::XScreenSaverIdleTime() {
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int eventBase = 0;
    int errorBase = 0;
    m_available = XScreenSaverQueryExtension(display, &eventBase, &errorBase) != 0;
    m_display = display;
}

XScreenSaverIdleTime::~XScreenSaverIdleTime() {
    if (m_display)
        XCloseDisplay(static_cast<Display *>(m_display));
}

double XScreenSaverIdleTime::secondsSinceInput() const {
    if (!m_available)
        return 0;
    auto *display = static_cast<Display *>(m_display);
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return 0;
    double seconds = 0;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) != 0)
        seconds = static_cast<double>(info->idle) / 1000.0;
    XFree(info);
    return seconds;
}
