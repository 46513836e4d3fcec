#pragma once

#include "Quelp/platform/display/DisplayProbe.h"
#include "WimbleCore/session/DesktopSession.h"

// Before the application object exists, the Qt platform is settled here. Without a display
// Quelp still does its main job (the local server, the alert pipeline, which then reaches the
// log): it runs on Qt's offscreen platform and says so in one log line. Under Wayland with an X
// server at hand it runs through Xwayland (SessionRules::guiPlatform), unless the user chose a
// platform.
namespace DisplayFallback {

inline constexpr const char *logLine =
    "Quelp: no display found; running without one on the offscreen platform";

// The session as the environment describes it now (call before applyIfNeeded, which may set
// QT_QPA_PLATFORM itself).
DesktopSession sessionFromEnvironment(const DisplayProbe &probe);

// When no platform was chosen (QT_QPA_PLATFORM) and the probe finds no display, chooses the
// offscreen platform and logs it; returns true then. Under Wayland with an X server, chooses
// xcb.
bool applyIfNeeded(const DisplayProbe &probe);

} // namespace DisplayFallback
