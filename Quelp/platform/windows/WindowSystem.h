#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One top-level window that the window manager manages (listed in _NET_CLIENT_LIST).
struct ClientWindow {
    quint64 id = 0;
    qint64 pid = 0;        // _NET_WM_PID; 0 when the window does not say
    QString executable;    // base name of the process's executable; empty when unknown
    QStringList wmClasses; // WM_CLASS instance and class names
    QString title;         // _NET_WM_NAME, else WM_NAME

    bool operator==(const ClientWindow &) const = default;
};

// The windows of the desktop, through the window manager (EWMH on X11). Every call is
// synchronous and cheap enough for the main thread; a window that closes while it is looked at
// is simply left out, and a request for a vanished window reports false.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Whether this desktop lets us list, raise and place other applications' windows: a
    // display with a window manager that speaks EWMH. False under Wayland or without a display.
    virtual bool available() const = 0;

    // The managed windows in stacking order, bottom to top.
    virtual QList<ClientWindow> clientWindows() const = 0;
    // The active window; absent when none is active.
    virtual std::optional<quint64> activeWindow() const = 0;

    // Asks the window manager to activate (raise, focus, switch to the desktop of) a window.
    virtual bool activate(quint64 window) = 0;

    // The usable part of the current desktop (without panels and docks), in screen coordinates
    // with the origin at the top left; absent when the window manager does not tell.
    virtual std::optional<QRect> workArea() const = 0;
    // Places a window so that its outer frame (title bar and borders included) covers `frame`.
    virtual bool moveResize(quint64 window, const QRect &frame) = 0;
    // A window's outer frame now; absent when it is gone.
    virtual std::optional<QRect> frameGeometry(quint64 window) const = 0;

    // Calls `changed` on the main thread whenever the list of managed windows changes (a
    // window opened or closed) or a window manager starts or goes, for the life of this window
    // system. False when this desktop cannot tell (no display, or a Wayland session, whose own
    // windows the X server never lists); `changed` is then never called.
    virtual bool watchClientList(std::function<void()> changed) = 0;
    // The same for the active window: `changed` is called whenever another window becomes
    // the active one.
    virtual bool watchActiveWindow(std::function<void()> changed) = 0;
};
