/*
 * Catches presses of the paste key with grabs on the root window and can replay them as synthetic
 * keys. hold() opens the connection if needed and grabs; readEvents() drains the X queue and hands
 * each press to m_press. passOn() types at once when the key is up, otherwise it sets
 * m_passPending for readEvents() to settle at the release. m_keycode and m_numLock describe the
 * grabs in force, so they must stay unchanged until ungrabAll() has used them.
 */
#include "Quelp/platform/keyboard/X11PasteKeyTap.h"

#include "Quelp/platform/keyboard/X11Grabs.h"

#include <QSocketNotifier>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <array>
#include <cstring>

namespace {

// Runs `requests` with X errors collected instead of ending the program; the first error.
template <typename Requests> int trapped(Display *display, Requests requests) {
    X11Grabs::ScopedErrors errors(display);
    requests();
    return errors.firstError();
}

// Control and Control+Shift, each under the four lock masks: b * 4 + l puts Control+Shift with the
// third mask at index 1 * 4 + 2 = 6. A passive grab matches the modifier state exactly, so each
// combination needs its own grab.
std::array<unsigned, 8> chordVariants(unsigned numLock) {
    const unsigned base[2] = {ControlMask, ControlMask | ShiftMask};
    const std::array<unsigned, 4> locks = X11Grabs::lockVariants(numLock);
    std::array<unsigned, 8> made{};
    for (int b = 0; b < 2; ++b)
        for (int l = 0; l < 4; ++l)
            made[size_t(b * 4 + l)] = base[b] | locks[size_t(l)];
    return made;
}

// Asks the server for the key's state at this moment. XQueryKeymap fills one bit per keycode: code
// 55 is bit 7 of byte 6.
bool keyDown(Display *display, KeySym sym) {
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (code == 0)
        return false;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    return (keys[code / 8] & (1 << (code % 8))) != 0;
}

} // namespace

X11PasteKeyTap::X11PasteKeyTap(QObject *parent) : QObject(parent) {}

// The connection opens when the tap is first asked for, not with the program: the paste guard
// starts once the tray icon is up, and a connection costs a few round trips.
void X11PasteKeyTap::open() {
    if (m_opened)
        return;
    // Set before the attempt, so a failed open is not tried again.
    m_opened = true;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
        return;
    }
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11PasteKeyTap::readEvents);
    // A held key then repeats as presses without releases, which tells repeats apart.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(m_display, True, &supported);
}

X11PasteKeyTap::~X11PasteKeyTap() {
    // The grabs go while the connection is still open, and the notifier goes before the descriptor
    // it watches is closed.
    letGo();
    delete m_notifier;
    if (m_display)
        XCloseDisplay(m_display);
}

bool X11PasteKeyTap::available() const {
    const_cast<X11PasteKeyTap *>(this)->open();
    return m_display != nullptr;
}

unsigned X11PasteKeyTap::numLockMask() const {
    return X11Grabs::numLockMask(m_display);
}

PasteKeyTap::Result X11PasteKeyTap::hold() {
    open();
    if (!m_display)
        return Result::unavailable;
    if (m_holding)
        return Result::held;
    return grabAll();
}

PasteKeyTap::Result X11PasteKeyTap::grabAll() {
    m_keycode = XKeysymToKeycode(m_display, XK_v);
    if (m_keycode == 0)
        return Result::unavailable;
    m_numLock = numLockMask();
    const Window root = DefaultRootWindow(m_display);
    const int error = trapped(m_display, [this, root] {
        for (unsigned modifiers : chordVariants(m_numLock))
            XGrabKey(m_display, int(m_keycode), modifiers, root, False, GrabModeAsync,
                     GrabModeAsync);
    });
    if (error != Success) {
        // Some variants may have been grabbed although another was refused. ungrabAll() returns
        // early unless m_holding is set, so it is set just for this clean-up.
        m_holding = true;
        ungrabAll();
        return error == BadAccess ? Result::taken : Result::unavailable;
    }
    m_holding = true;
    // Replies read while grabbing can pull events into Xlib's queue, where the socket no longer
    // signals them; a queued read picks them up.
    QMetaObject::invokeMethod(this, &X11PasteKeyTap::readEvents, Qt::QueuedConnection);
    return Result::held;
}

void X11PasteKeyTap::ungrabAll() {
    if (!m_holding)
        return;
    const Window root = DefaultRootWindow(m_display);
    (void)trapped(m_display, [this, root] {
        for (unsigned modifiers : chordVariants(m_numLock))
            XUngrabKey(m_display, int(m_keycode), modifiers, root);
    });
    m_holding = false;
}

void X11PasteKeyTap::letGo() {
    if (!m_display)
        return;
    m_passPending = false;
    ungrabAll();
}

void X11PasteKeyTap::passOn() {
    if (!m_display)
        return;
    if (m_down) {
        m_passPending = true;
        return;
    }
    typePasteKey();
}

// The application gets a whole Ctrl+V of its own: the grabbed press never reached it.
void X11PasteKeyTap::typePasteKey() {
    m_passPending = false;
    const bool wasHolding = m_holding;
    ungrabAll();
    // A Control the user still holds is used as it is: faking its release would leave the server
    // seeing it up while it is physically down.
    const bool controlHeld = keyDown(m_display, XK_Control_L) || keyDown(m_display, XK_Control_R);
    const KeyCode control = XKeysymToKeycode(m_display, XK_Control_L);
    if (!controlHeld && control != 0)
        XTestFakeKeyEvent(m_display, control, True, CurrentTime);
    XTestFakeKeyEvent(m_display, m_keycode, True, CurrentTime);
    XTestFakeKeyEvent(m_display, m_keycode, False, CurrentTime);
    if (!controlHeld && control != 0)
        XTestFakeKeyEvent(m_display, control, False, CurrentTime);
    XSync(m_display, False);
    if (wasHolding && grabAll() != Result::held && m_lost)
        m_lost();
}

void X11PasteKeyTap::readEvents() {
    if (!m_display)
        return;
    QList<Press> presses;
    bool released = false;
    bool remap = false;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == KeyPress && event.xkey.keycode == m_keycode) {
            // m_down still holds the state before this press, so a repeat of a held key carries
            // true.
            presses << Press{event.xkey.time, m_down};
            m_down = true;
            m_lastPressTime = event.xkey.time;
        } else if (event.type == KeyRelease && event.xkey.keycode == m_keycode) {
            m_down = false;
            released = true;
        } else if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            remap = remap || event.xmapping.request != MappingPointer;
        }
    }
    // Callbacks run after the queue is drained, so a passOn() called from one sees the final
    // m_down: with press and release in one batch it types at once, with the press alone it waits.
    for (const Press &press : presses)
        if (m_press)
            m_press(press);
    if (released && !m_down && m_passPending)
        typePasteKey();
    if (remap && m_holding) {
        // The old grabs are removed under the old keycode and Num Lock mask before grabAll() looks
        // both up afresh.
        ungrabAll();
        if (grabAll() != Result::held && m_lost)
            m_lost();
    }
}

bool X11PasteKeyTap::activateForPress(quint64 window) {
    if (!m_display || window == 0)
        return false;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // from an application
    event.xclient.data.l[1] = long(m_lastPressTime);
    const int error = trapped(m_display, [this, &event] {
        XSendEvent(m_display, DefaultRootWindow(m_display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    });
    // True means only that sending raised no X error; the window manager may still ignore the
    // request.
    return error == Success;
}
