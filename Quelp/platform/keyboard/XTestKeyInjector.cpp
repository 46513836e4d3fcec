/*
 * Fakes key events on the shared X connection: releaseModifiers() lets go of the modifier keys
 * held down now, and tapWithControl() types one key under Control. Both do nothing unless the
 * connection has a display and the XTest query in the constructor succeeded.
 */
#include "Quelp/platform/keyboard/XTestKeyInjector.h"

#include "Quelp/platform/x11/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

XTestKeyInjector::XTestKeyInjector(X11Connection &connection) : m_connection(connection) {
    Display *display = m_connection.display();
    if (!display)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    m_extension = XTestQueryExtension(display, &event, &error, &major, &minor) != 0;
}

bool XTestKeyInjector::available() const {
    return m_connection.display() != nullptr && m_extension;
}

void XTestKeyInjector::releaseModifiers() {
    if (!available())
        return;
    Display *display = m_connection.display();
    char keys[32] = {};
    XQueryKeymap(display, keys);
    XModifierKeymap *map = XGetModifierMapping(display);
    if (!map)
        return;
    // The map holds eight modifiers with max_keypermod slots each, so 4 slots per modifier give 32
    // entries; an unused slot is 0.
    for (int i = 0; i < 8 * map->max_keypermod; ++i) {
        const KeyCode code = map->modifiermap[i];
        if (code == 0)
            continue;
        // Lock-style modifiers (Caps Lock, Num Lock) are states, not held keys.
        const bool down = (keys[code / 8] & (1 << (code % 8))) != 0;
        if (down)
            XTestFakeKeyEvent(display, code, False, CurrentTime);
    }
    XFreeModifiermap(map);
    // Xlib buffers requests; the flush sends them without waiting for the server to act on them.
    XFlush(display);
}

void XTestKeyInjector::tapWithControl(unsigned keycode) {
    if (!available())
        return;
    Display *display = m_connection.display();
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    if (control != 0)
        XTestFakeKeyEvent(display, control, True, CurrentTime);
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    if (control != 0)
        XTestFakeKeyEvent(display, control, False, CurrentTime);
    XFlush(display);
}
