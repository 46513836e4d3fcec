/*
 * Reduces the environment's values to one DesktopSession, from which the rules below take their
 * decisions without reading the environment themselves. The order of the tests matters in both
 * halves: Wayland is looked for before X11, and a shortcut held by the desktop is preferred to a
 * grab through Xwayland.
 */
#include "WimbleCore/session/DesktopSession.h"

#include <QStringList>

namespace {

DesktopSession::Family familyFrom(const QString &currentDesktop) {
    // XDG_CURRENT_DESKTOP is a colon-separated list; the first known name wins, so
    // "X-Cinnamon:GNOME" counts as gnome.
    for (const QString &name : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        const QString word = name.trimmed().toLower();
        if (word == u"gnome" || word == u"gnome-classic" || word == u"ubuntu" || word == u"unity")
            return DesktopSession::Family::gnome;
        if (word == u"kde")
            return DesktopSession::Family::kde;
    }
    return DesktopSession::Family::other;
}

} // namespace

DesktopSession DesktopSession::from(const QString &sessionType, const QString &waylandDisplay,
                                    const QString &currentDesktop, const QString &qtPlatform,
                                    bool xServerReachable) {
    DesktopSession session;
    session.family = familyFrom(currentDesktop);
    session.xServerReachable = xServerReachable;
    session.platformChosen = !qtPlatform.trimmed().isEmpty();
    // A Wayland socket decides: XDG_SESSION_TYPE is not set everywhere (a session started by
    // hand, a nested compositor), and says "x11" in a terminal that came over from another seat
    // only when WAYLAND_DISPLAY is absent too.
    if (!waylandDisplay.isEmpty() || sessionType.compare(u"wayland", Qt::CaseInsensitive) == 0)
        session.kind = Kind::wayland;
    else if (xServerReachable)
        session.kind = Kind::x11;
    // With neither Wayland nor a reachable X server, kind stays none, even if the session type
    // says "x11".
    return session;
}

namespace SessionRules {

std::optional<QString> guiPlatform(const DesktopSession &session) {
    // All three conditions must hold for an override; without an X server, forcing xcb would leave
    // the program unable to start its GUI.
    if (session.platformChosen || !session.wayland() || !session.xServerReachable)
        return std::nullopt;
    return QStringLiteral("xcb");
}

ShortcutRoute shortcutRoute(const DesktopSession &session, bool desktopHoldsIt) {
    if (session.kind == DesktopSession::Kind::x11)
        return ShortcutRoute::xGrab;
    // Comes before the Xwayland grab, which misses keys pressed in native windows. On plain X11
    // the grab has already been chosen, whatever the desktop holds.
    if (desktopHoldsIt)
        return ShortcutRoute::desktopShortcut;
    if (session.wayland() && session.xServerReachable)
        return ShortcutRoute::xGrabX11Only;
    return ShortcutRoute::none;
}

bool nativeWindowsPossible(const DesktopSession &session) {
    return session.wayland();
}

} // namespace SessionRules
