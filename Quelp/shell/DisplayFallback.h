#pragma once

#include "Quelp/platform/display/DisplayProbe.h"

// Without a display Quelp still does its main job (the local server, the alert pipeline, which
// then reaches the log): it runs on Qt's offscreen platform and says so in one log line.
namespace DisplayFallback {

inline constexpr const char *logLine =
    "Quelp: no display found; running without one on the offscreen platform";

// Before the application object exists: when no platform was chosen (QT_QPA_PLATFORM) and the
// probe finds no display, chooses the offscreen platform and logs it. Returns true then.
bool applyIfNeeded(const DisplayProbe &probe);

} // namespace DisplayFallback
