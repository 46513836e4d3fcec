// The one function the Wayland idle module exports (see Quelp/platform/idle/WaylandIdleModule.h).
#include "Quelp/platform/idle/WaylandIdleModule.h"
#include "Quelp/platform/idle/wayland/WaylandIdleTime.h"

// Null when the compositor offers no idle protocol.
extern "C" Q_DECL_EXPORT IdleTime *quelpMakeWaylandIdle1() {
    auto *idle = new WaylandIdleTime;
    if (idle->available())
        return idle;
    delete idle;
    return nullptr;
}
