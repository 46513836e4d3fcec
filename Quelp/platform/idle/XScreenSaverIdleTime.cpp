#include "Quelp/platform/idle/XScreenSaverIdleTime.h"

#include "Quelp/platform/x11/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

bool extensionAnswers(Display *display) {
    if (!display)
        return false;
    int eventBase = 0;
    int errorBase = 0;
    return XScreenSaverQueryExtension(display, &eventBase, &errorBase) != 0;
}

} // namespace

XScreenSaverIdleTime::XScreenSaverIdleTime() {
    Display *display = XOpenDisplay(nullptr);
    m_available = extensionAnswers(display);
    m_display = display;
}

XScreenSaverIdleTime::XScreenSaverIdleTime(const X11Connection &connection)
    : m_display(connection.display()), m_available(extensionAnswers(connection.display())),
      m_ownsDisplay(false) {}

XScreenSaverIdleTime::~XScreenSaverIdleTime() {
    if (m_display && m_ownsDisplay)
        XCloseDisplay(static_cast<Display *>(m_display));
}

std::optional<double> XScreenSaverIdleTime::secondsSinceInput() const {
    if (!m_available)
        return std::nullopt;
    auto *display = static_cast<Display *>(m_display);
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<double> seconds;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) != 0)
        seconds = static_cast<double>(info->idle) / 1000.0;
    XFree(info);
    return seconds;
}

QString XScreenSaverIdleTime::source() const {
    return m_available ? QStringLiteral("xscreensaver") : QStringLiteral("unknown");
}
