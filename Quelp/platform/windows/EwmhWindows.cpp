/*
 * Learns about the desktop's windows from the properties that the window manager keeps on the root
 * and client windows, and changes them by sending it client messages. With no display, the queries
 * and requests give a false, empty or absent answer. They hold an ErrorTrap while they talk to the
 * server, because the windows belong to other programs and can vanish between two calls. A true
 * result from a request means that the message was sent, not that the window manager obeyed.
 */
#include "Quelp/platform/windows/EwmhWindows.h"

#include "Quelp/platform/x11/X11Connection.h"

#include "Quelp/platform/x11/X11Properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <array>
#include <vector>

namespace {

using namespace X11Properties;
// Sends a client message to the root window, as EWMH asks of pagers and tools. Source 2 says
// the request comes from the user's own tool, which window managers honour without their
// focus-stealing checks.
void sendToRoot(Display *display, Window window, const char *message,
                const std::array<long, 5> &data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.serial = 0;
    event.xclient.send_event = True;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = atom(display, message);
    // Xlib takes 32-bit items as C longs, even where a long has 64 bits, which is why the data is
    // an array of long.
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[std::size_t(i)];
    // The window manager is the client that selects substructure redirection on the root, so this
    // mask is what brings the message to it.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Its place differs by message: first item for _NET_ACTIVE_WINDOW, fourth for _NET_WM_STATE, and
// bits 12 and up of the first item for _NET_MOVERESIZE_WINDOW.
constexpr long sourcePager = 2;

struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// The property lists left, right, top, bottom, the same order as the struct's fields. Without it
// the borders count as zero, so frame and client area coincide.
Extents frameExtents(Display *display, Window window) {
    const auto values = longs(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    if (values.size() != 4)
        return {};
    return {int(values[0]), int(values[1]), int(values[2]), int(values[3])};
}

bool windowExists(Display *display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0;
}

} // namespace

// Each member is initialised from the one before it, so their declaration order in the class must
// stay own connection, connection pointer, display.
EwmhWindows::EwmhWindows()
    : m_ownConnection(std::make_unique<X11Connection>()), m_x11(m_ownConnection.get()),
      m_display(m_x11->display()) {}

EwmhWindows::EwmhWindows(X11Connection &connection)
    : m_x11(&connection), m_display(connection.display()) {}

// A shared connection outlives this object, so handlers left behind would go on calling the
// watchers' callbacks. An own connection is still alive here, as members are destroyed after this
// body.
EwmhWindows::~EwmhWindows() {
    for (const int handler : m_eventHandlers)
        m_x11->removeEventHandler(handler);
}

// The window manager rewrites _NET_CLIENT_LIST on the root window whenever it starts or stops
// managing a window, _NET_SUPPORTING_WM_CHECK when it starts or goes, and _NET_ACTIVE_WINDOW
// when another window becomes active.
bool EwmhWindows::watchClientList(std::function<void()> changed) {
    return watchRoot({"_NET_CLIENT_LIST", "_NET_SUPPORTING_WM_CHECK"}, std::move(changed));
}

bool EwmhWindows::watchActiveWindow(std::function<void()> changed) {
    return watchRoot({"_NET_ACTIVE_WINDOW", "_NET_SUPPORTING_WM_CHECK"}, std::move(changed));
}

bool EwmhWindows::watchRoot(const QList<const char *> &properties, std::function<void()> changed) {
    auto *display = static_cast<Display *>(m_display);
    // Under Wayland the X server (Xwayland) knows only the X clients: a native window's opening
    // or activation would never be told.
    if (!display || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    const Window root = DefaultRootWindow(display);
    // The atoms are looked up once here, so the handler only has to compare numbers for each
    // event.
    QList<Atom> atoms;
    for (const char *name : properties)
        atoms.append(atom(display, name));
    m_x11->selectInput(root, PropertyChangeMask);
    m_eventHandlers.append(
        m_x11->addEventHandler([root, atoms, changed = std::move(changed)](const XEvent &event) {
            // The root window carries many other properties, so both window and atom are checked.
            // The callback gets no details and has to query the new state itself.
            if (event.type == PropertyNotify && event.xproperty.window == root &&
                atoms.contains(event.xproperty.atom))
                changed();
        }));
    return true;
}

bool EwmhWindows::available() const {
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return false;
    ErrorTrap trap(display);
    const Window root = DefaultRootWindow(display);
    // A live window manager names its check window on the root and on the window itself.
    const auto check = cardinal(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (!check || *check == 0)
        return false;
    // A window manager that died may leave its property on the root; the window it names is then
    // gone, and this second read fails.
    const auto self = cardinal(display, Window(*check), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (!self || *self != *check)
        return false;
    // Both reading the active window and activating one depend on this hint, so a window manager
    // that doesn't list it counts as unavailable.
    const auto supported = longs(display, root, "_NET_SUPPORTED", XA_ATOM);
    const auto active = atom(display, "_NET_ACTIVE_WINDOW");
    return std::find(supported.begin(), supported.end(), active) != supported.end();
}

QList<ClientWindow> EwmhWindows::clientWindows() const {
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return {};
    ErrorTrap trap(display);
    const Window root = DefaultRootWindow(display);
    // The stacking list runs bottom to top, which focusedWindowOfApp relies on. The fallback list
    // is in mapping order, so its last window is the newest, not necessarily the topmost.
    auto ids = longs(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    if (ids.empty())
        ids = longs(display, root, "_NET_CLIENT_LIST", XA_WINDOW);
    QList<ClientWindow> windows;
    for (const unsigned long id : ids) {
        const auto window = Window(id);
        if (!windowExists(display, window))
            continue;
        ClientWindow client;
        client.id = id;
        // A window that doesn't state its process is still listed, with pid 0.
        client.pid = qint64(cardinal(display, window, "_NET_WM_PID", XA_CARDINAL).value_or(0));
        client.executable = executableOf(client.pid);
        client.wmClasses = wmClasses(display, window);
        client.title = title(display, window);
        windows << client;
    }
    return windows;
}

std::optional<quint64> EwmhWindows::activeWindow() const {
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return std::nullopt;
    ErrorTrap trap(display);
    const auto active =
        cardinal(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    // The window manager writes 0 here when no window is active.
    if (!active || *active == 0)
        return std::nullopt;
    return quint64(*active);
}

bool EwmhWindows::activate(quint64 window) {
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return false;
    ErrorTrap trap(display);
    if (!windowExists(display, Window(window)))
        return false;
    // Timestamp 0 (CurrentTime); no currently active window of ours to name.
    sendToRoot(display, Window(window), "_NET_ACTIVE_WINDOW", {sourcePager, 0, 0, 0, 0});
    // Xlib buffers requests; without the flush the message could wait until some later call.
    XFlush(display);
    return true;
}

std::optional<QRect> EwmhWindows::workArea() const {
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return std::nullopt;
    ErrorTrap trap(display);
    const Window root = DefaultRootWindow(display);
    const auto desktop = cardinal(display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL).value_or(0);
    const auto areas = longs(display, root, "_NET_WORKAREA", XA_CARDINAL);
    // Each desktop has four numbers: desktop 2 starts at index 8 and needs at least 12 values in
    // the list.
    const std::size_t at = std::size_t(desktop) * 4;
    if (areas.size() < at + 4)
        return std::nullopt;
    const QRect area(int(areas[at]), int(areas[at + 1]), int(areas[at + 2]), int(areas[at + 3]));
    if (area.isEmpty())
        return std::nullopt;
    return area;
}

bool EwmhWindows::moveResize(quint64 window, const QRect &frame) {
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return false;
    ErrorTrap trap(display);
    const auto target = Window(window);
    if (!windowExists(display, target))
        return false;
    // A maximized window keeps its size; take the maximized state off first.
    constexpr long remove = 0;
    sendToRoot(display, target, "_NET_WM_STATE",
               {remove, long(atom(display, "_NET_WM_STATE_MAXIMIZED_VERT")),
                long(atom(display, "_NET_WM_STATE_MAXIMIZED_HORZ")), sourcePager, 0});
    // North-west gravity places the frame's outer corner at x, y; width and height are the
    // client's, so the frame's borders come off the wanted size.
    const Extents e = frameExtents(display, target);
    constexpr long northWest = 1;
    // Bits 8 to 11 say that x, y, width and height are all given. With gravity 1 and source 2 the
    // first item comes to 0x2F01.
    constexpr long allFour = (1L << 8) | (1L << 9) | (1L << 10) | (1L << 11);
    // For an 800 by 600 frame with borders of 4 left, right and bottom and 30 on top, the client
    // gets 792 by 566. The lower limit of 1 keeps a tiny frame from giving a zero or negative
    // size.
    const long width = std::max(1, frame.width() - e.left - e.right);
    const long height = std::max(1, frame.height() - e.top - e.bottom);
    sendToRoot(display, target, "_NET_MOVERESIZE_WINDOW",
               {northWest | allFour | (sourcePager << 12), frame.x(), frame.y(), width, height});
    XFlush(display);
    return true;
}

std::optional<QRect> EwmhWindows::frameGeometry(quint64 window) const {
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return std::nullopt;
    ErrorTrap trap(display);
    const auto target = Window(window);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, target, &attributes) == 0)
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = None;
    // The position in the attributes is relative to the parent, often the window manager's frame,
    // so the client's corner is translated to root coordinates instead.
    XTranslateCoordinates(display, target, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    const Extents e = frameExtents(display, target);
    // Adds back the borders that moveResize takes off: a client at 104, 130 with a left border of
    // 4 and a top of 30 has its frame at 100, 100.
    return QRect(x - e.left, y - e.top, attributes.width + e.left + e.right,
                 attributes.height + e.top + e.bottom);
}
