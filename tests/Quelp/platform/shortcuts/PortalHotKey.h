#pragma once

// One start of Quelp's hot key as the portal cases need it: a KDE-on-Wayland session, the X grab
// as a stand-in (it reports what it holds), the portal's shortcuts and the presses that came.
#include "Quelp/hotkey/HotKey.h"
#include "Quelp/platform/keyboard/KeyGrabber.h"
#include "Quelp/platform/shortcuts/PortalGlobalShortcuts.h"
#include "Quelp/settings/Prefs.h"

inline DesktopSession kdeWayland() {
    DesktopSession session;
    session.kind = DesktopSession::Kind::wayland;
    session.family = DesktopSession::Family::kde;
    session.xServerReachable = true;
    return session;
}

struct PortalHotKey {
    explicit PortalHotKey(Prefs &prefs)
        : hotKey(HotKey::Services{&grabber, &prefs, nullptr, nullptr, kdeWayland(), &shortcuts}) {
        hotKey.onPress = [this] { ++presses; };
    }

    FakeKeyGrabber grabber;
    PortalGlobalShortcuts shortcuts;
    HotKey hotKey;
    int presses = 0;
};
