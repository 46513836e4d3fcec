#pragma once

// Whether the X server has the XTest extension, through which the program types and pastes
// for the user. False without an X display (Wayland, no display at all).
namespace XTestPresence {
bool available();
} // namespace XTestPresence
