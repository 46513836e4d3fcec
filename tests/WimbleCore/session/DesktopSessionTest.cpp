// The session as read from the environment, and what follows from it: the Qt platform chosen
// before the application object, and the road the shortcut takes.
#include "WimbleCore/session/DesktopSession.h"

#include <gtest/gtest.h>

namespace {

using Kind = DesktopSession::Kind;
using Family = DesktopSession::Family;
using Route = SessionRules::ShortcutRoute;

struct SessionCase {
    const char *sessionType;
    const char *waylandDisplay;
    const char *currentDesktop;
    const char *qtPlatform;
    bool xReachable;
    Kind kind;
    Family family;
    std::optional<QString> platform;
};

TEST(DesktopSession, KindFamilyAndTheQtPlatformFollowTheEnvironment) {
    const SessionCase cases[] = {
        // GNOME on Wayland with Xwayland: X11 through Xwayland, whatever Qt plugins exist.
        {"wayland", "wayland-0", "GNOME", "", true, Kind::wayland, Family::gnome, "xcb"},
        {"wayland", "wayland-0", "ubuntu:GNOME", "", true, Kind::wayland, Family::gnome, "xcb"},
        {"wayland", "wayland-0", "KDE", "", true, Kind::wayland, Family::kde, "xcb"},
        // The user's own choice stands.
        {"wayland", "wayland-0", "GNOME", "wayland", true, Kind::wayland, Family::gnome, {}},
        // No X server to fall back on: Qt picks what it can.
        {"wayland", "wayland-0", "GNOME", "", false, Kind::wayland, Family::gnome, {}},
        // A socket without XDG_SESSION_TYPE (a compositor started by hand) is Wayland too.
        {"", "wayland-1", "", "", true, Kind::wayland, Family::other, "xcb"},
        {"tty", "wayland-1", "sway", "", true, Kind::wayland, Family::other, "xcb"},
        // X11 already.
        {"x11", "", "GNOME", "", true, Kind::x11, Family::gnome, {}},
        {"", "", "openbox", "", true, Kind::x11, Family::other, {}},
        // Nothing at all: the offscreen fallback decides elsewhere.
        {"", "", "", "", false, Kind::none, Family::other, {}},
    };
    for (const SessionCase &c : cases) {
        const DesktopSession session = DesktopSession::from(
            QString::fromLatin1(c.sessionType), QString::fromLatin1(c.waylandDisplay),
            QString::fromLatin1(c.currentDesktop), QString::fromLatin1(c.qtPlatform), c.xReachable);
        const std::string label = std::string(c.sessionType) + "/" + c.waylandDisplay + "/" +
                                  c.currentDesktop + "/" + c.qtPlatform;
        EXPECT_EQ(session.kind, c.kind) << label;
        EXPECT_EQ(session.family, c.family) << label;
        EXPECT_EQ(SessionRules::guiPlatform(session), c.platform) << label;
    }
}

TEST(DesktopSession, TheShortcutReachesEveryWindowOnlyOnX11OrThroughTheDesktop) {
    const auto session = [](Kind kind, bool x) {
        DesktopSession s;
        s.kind = kind;
        s.xServerReachable = x;
        return s;
    };
    struct Case {
        DesktopSession session;
        bool desktopHoldsIt;
        Route route;
    } const cases[] = {
        {session(Kind::x11, true), false, Route::xGrab},
        {session(Kind::x11, true), true, Route::xGrab},
        {session(Kind::wayland, true), false, Route::xGrabX11Only},
        {session(Kind::wayland, true), true, Route::desktopShortcut},
        {session(Kind::wayland, false), false, Route::none},
        {session(Kind::wayland, false), true, Route::desktopShortcut},
        {session(Kind::none, false), false, Route::none},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SessionRules::shortcutRoute(c.session, c.desktopHoldsIt), c.route)
            << int(c.session.kind) << c.session.xServerReachable << c.desktopHoldsIt;
    EXPECT_TRUE(SessionRules::nativeWindowsPossible(session(Kind::wayland, true)));
    EXPECT_FALSE(SessionRules::nativeWindowsPossible(session(Kind::x11, true)));
}

} // namespace
