#pragma once

#include <QString>
#include <optional>

// What kind of graphical session the program runs in, from the environment it was started
// with; and the decisions that follow from it: which Qt platform to use, how the quick-paste
// shortcut reaches us, which windows a synthetic paste key reaches.
struct DesktopSession {
    enum class Kind { x11, wayland, none };
    enum class Family { gnome, kde, other };

    Kind kind = Kind::none;
    Family family = Family::other;
    bool xServerReachable = false; // an X server (Xwayland under Wayland) answers on DISPLAY
    bool platformChosen = false;   // QT_QPA_PLATFORM was set by the user

    // From the environment's values: XDG_SESSION_TYPE, WAYLAND_DISPLAY, XDG_CURRENT_DESKTOP and
    // QT_QPA_PLATFORM, and whether the X server on DISPLAY answered.
    static DesktopSession from(const QString &sessionType, const QString &waylandDisplay,
                               const QString &currentDesktop, const QString &qtPlatform,
                               bool xServerReachable);

    bool wayland() const { return kind == Kind::wayland; }
    bool gnomeWayland() const { return wayland() && family == Family::gnome; }
    bool kdeWayland() const { return wayland() && family == Family::kde; }
};

namespace SessionRules {

// The Qt platform to choose before the application object exists: under Wayland with an X
// server at hand, X11 through Xwayland, so that every install behaves the same whether or not
// Qt's Wayland plugin is installed (the X grab, XTest and EWMH then work for X11 windows at
// least, and the clipboard is written through the X selection, which a native window reads on
// GNOME). Nothing when the user chose a platform, or on X11 already.
std::optional<QString> guiPlatform(const DesktopSession &session);

// How the quick-paste shortcut reaches the program.
enum class ShortcutRoute {
    xGrab,        // X11: a grab on the X server, whichever window is in front
    xGrabX11Only, // Wayland through Xwayland: the grab sees keys only while an X11 app is in front
    desktopShortcut, // the desktop holds it (a GNOME custom shortcut, the GlobalShortcuts portal)
    none,            // no X server and nothing else: no shortcut of our own
};
// `desktopHoldsIt`: the desktop's own shortcut is in place (bound and running our command).
ShortcutRoute shortcutRoute(const DesktopSession &session, bool desktopHoldsIt);

// Whether windows that are not X11 clients may be in front (their key presses and paste keys
// never reach us through X).
bool nativeWindowsPossible(const DesktopSession &session);

} // namespace SessionRules
