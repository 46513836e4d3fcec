/*
 * Gives key grabs their lock masks and catches X errors, which arrive asynchronously and so need a
 * sync at each boundary.
 */
#include "Quelp/platform/keyboard/X11Grabs.h"

#include <X11/keysym.h>

namespace X11Grabs {

unsigned numLockMask(Display *display) {
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    unsigned mask = 0;
    XModifierKeymap *map = XGetModifierMapping(display);
    if (!map)
        return Mod2Mask;
    // The map has eight rows of max_keypermod key codes; a match in row 4 gives 1 << 4, Mod2.
    // Unused slots hold 0, so a missing Num Lock key must not be searched for.
    for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (map->modifiermap[modifier * map->max_keypermod + k] == numLock)
                mask = 1u << modifier;
    XFreeModifiermap(map);
    return mask;
}

std::array<unsigned, 4> lockVariants(unsigned numLock) {
    return {0u, unsigned(LockMask), numLock, unsigned(LockMask) | numLock};
}

ScopedErrors::ScopedErrors(Display *display) : m_display(display) {
    // Lets errors of earlier requests reach the earlier handler.
    XSync(m_display, False);
    // The code is shared by all traps: read firstError before opening another.
    s_code = Success;
    m_previous = XSetErrorHandler(&ScopedErrors::record);
}

ScopedErrors::~ScopedErrors() {
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
}

int ScopedErrors::firstError() {
    XSync(m_display, False);
    return s_code;
}

int ScopedErrors::record(Display *, XErrorEvent *event) {
    if (s_code == Success)
        s_code = event->error_code;
    return 0;
}

} // namespace X11Grabs
