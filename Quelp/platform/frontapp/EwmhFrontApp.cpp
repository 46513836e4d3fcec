/*
 * Works out the front application from X properties, with the reads gathered in ask(). Over its
 * own display, front() calls ask() on each question. Over the shared connection, a PropertyNotify
 * handler refreshes m_known, and front() returns that answer unless it is missing or a change is
 * still queued. m_connection is the switch between the two ways and stays null when the shared
 * connection has no display.
 */
#include "Quelp/platform/frontapp/EwmhFrontApp.h"

#include "Quelp/platform/frontapp/AppIdentifiers.h"
#include "Quelp/platform/x11/X11Connection.h"
#include "Quelp/platform/x11/X11Properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace X11Properties;

namespace {

// Quelp's X server is Xwayland: native Wayland windows exist beside the X ones.
bool waylandSession() {
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

bool namesActiveWindow(const XEvent &event, Atom active) {
    return event.type == PropertyNotify && event.xproperty.atom == active &&
           event.xproperty.window == DefaultRootWindow(event.xproperty.display);
}

} // namespace

EwmhFrontApp::EwmhFrontApp() : m_nativeWindows(waylandSession()) {
    m_display = XOpenDisplay(nullptr);
}

EwmhFrontApp::EwmhFrontApp(X11Connection &connection)
    : m_display(connection.display()), m_ownsDisplay(false), m_nativeWindows(waylandSession()) {
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return;
    m_connection = &connection;
    m_activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    connection.selectInput(DefaultRootWindow(display), PropertyChangeMask);
    // Worked out when the change is read, off the road of an alert.
    m_handler = connection.addEventHandler([this](const XEvent &event) {
        if (namesActiveWindow(event, Atom(m_activeAtom)))
            m_known = ask();
    });
}

EwmhFrontApp::~EwmhFrontApp() {
    // The handler captures this, so it must be removed before the object goes; the shared
    // connection itself stays open.
    if (m_connection)
        m_connection->removeEventHandler(m_handler);
    if (m_display && m_ownsDisplay)
        XCloseDisplay(static_cast<Display *>(m_display));
}

std::optional<FrontAppInfo> EwmhFrontApp::front() const {
    if (!m_connection)
        return ask();
    // A change the X server has told but the event loop has not handed out yet counts: the
    // answer is then asked afresh, as it would be without following.
    if (!m_known || activeChangeWaiting())
        m_known = ask();
    // The outer optional says whether an answer is kept, the inner one whether there was anything
    // to report, so a kept "no active window" is not asked again.
    return *m_known;
}

bool EwmhFrontApp::activeChangeWaiting() const {
    const Atom active = Atom(m_activeAtom);
    return m_connection->eventWaiting(
        [active](const XEvent &event) { return namesActiveWindow(event, active); });
}

std::optional<FrontAppInfo> EwmhFrontApp::ask() const {
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return std::nullopt;
    // The active window may close between these reads, and a BadWindow error would by default end
    // the process in Xlib's handler, so the trap is set before the first read.
    ErrorTrap trap(display);
    const auto active =
        cardinal(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    std::optional<FrontAppInfo> result;
    if (active && *active != 0) {
        const auto window = static_cast<Window>(*active);
        FrontAppInfo info;
        // A window without _NET_WM_PID keeps pid 0, and its WM_CLASS can still identify it.
        if (const auto pid = cardinal(display, window, "_NET_WM_PID", XA_CARDINAL))
            info.pid = static_cast<qint64>(*pid);
        info.executable = executableOf(info.pid);
        info.appID = AppIdentifiers::forProgram(info.executable, wmClasses(display, window));
        result = info;
    } else if (m_nativeWindows) {
        FrontAppInfo info;
        info.unknown = true;
        result = info;
    }
    return result;
}
