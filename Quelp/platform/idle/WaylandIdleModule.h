#pragma once

#include "Quelp/platform/idle/IdleTime.h"

#include <QString>
#include <memory>

// The Wayland idle module, quelp-wayland-idle.so: the compositor's idle protocol
// (WaylandIdleTime) over libwayland-client, loaded only in a Wayland session, so that an X11
// session never loads the Wayland libraries. It exports one function, which makes the idle
// source, or none when the compositor has no idle protocol; the number in its name changes with
// IdleTime. It lies where ProgramModule says.
namespace WaylandIdleModule {

inline constexpr char fileName[] = "quelp-wayland-idle.so";
inline constexpr char entryName[] = "quelpMakeWaylandIdle1";
using Entry = IdleTime *(*)();

// The module's idle source for the program at this path; none when the compositor has no idle
// protocol or the module cannot be loaded (the log says why).
std::unique_ptr<IdleTime> make(const QString &programPath);

} // namespace WaylandIdleModule
