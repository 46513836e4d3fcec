#include "Quelp/platform/keyboard/X11KeyGrabber.h"

#include "Quelp/platform/keyboard/X11Grabs.h"

#include <QSocketNotifier>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <array>
#include <cstring>

using X11Grabs::lockVariants;
using X11Grabs::ScopedErrors;

X11KeyGrabber::X11KeyGrabber(QObject *parent) : QObject(parent) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    m_display = XOpenDisplay(nullptr);
    Display *display = m_display;
    if (!display)
        return;
    // Only the mapping notices and the grabbed presses arrive on this connection.
    m_notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11KeyGrabber::readEvents);
    // Without detectable auto-repeat, holding the chord would send a stream of presses.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
}

X11KeyGrabber::~X11KeyGrabber() {
    ungrab();
    delete m_notifier;
    if (m_display)
        XCloseDisplay(m_display);
}

bool X11KeyGrabber::available() const {
    return m_display != nullptr;
}

unsigned X11KeyGrabber::numLockMask() const {
    return X11Grabs::numLockMask(m_display);
}

KeyGrabber::Result X11KeyGrabber::grab(unsigned keycode, unsigned modifiers) {
    ungrab();
    Display *display = m_display;
    if (!display)
        return Result::unavailable;
    int lowest = 0, highest = 0;
    XDisplayKeycodes(display, &lowest, &highest);
    if (keycode < unsigned(lowest) || keycode > unsigned(highest))
        return Result::unavailable;
    const unsigned numLock = numLockMask();
    const Window root = DefaultRootWindow(display);
    ScopedErrors errors(display);
    for (unsigned lock : lockVariants(numLock))
        XGrabKey(display, int(keycode), modifiers | lock, root, False, GrabModeAsync,
                 GrabModeAsync);
    const int error = errors.firstError();
    if (error != Success) {
        // Give back the variants that did succeed, so that nothing half-held stays.
        release(Chord{keycode, modifiers}, numLock);
        return error == BadAccess ? Result::taken : Result::unavailable;
    }
    m_held = Chord{keycode, modifiers};
    m_heldNumLock = numLock;
    // The syncs may have queued events that the socket will not announce again.
    QMetaObject::invokeMethod(this, &X11KeyGrabber::readEvents, Qt::QueuedConnection);
    return Result::grabbed;
}

void X11KeyGrabber::release(const Chord &chord, unsigned numLock) {
    Display *display = m_display;
    const Window root = DefaultRootWindow(display);
    ScopedErrors errors(display);
    for (unsigned lock : lockVariants(numLock))
        XUngrabKey(display, int(chord.keycode), chord.modifiers | lock, root);
}

void X11KeyGrabber::ungrab() {
    if (!m_held || !m_display)
        return;
    release(*m_held, m_heldNumLock);
    m_held.reset();
    m_down = false;
    XFlush(m_display);
}

// Whether the release just read is half of an auto-repeat: without detectable auto-repeat, a
// held key sends a release and a press with the same time, one right after the other.
bool X11KeyGrabber::releaseRepeats(const XEvent &release) {
    Display *display = m_display;
    if (XEventsQueued(display, QueuedAfterReading) == 0)
        return false;
    XEvent next;
    XPeekEvent(display, &next);
    if (next.type != KeyPress || next.xkey.keycode != release.xkey.keycode ||
        next.xkey.time != release.xkey.time)
        return false;
    XNextEvent(display, &next); // the repeat's press goes too
    return true;
}

void X11KeyGrabber::readEvents() {
    Display *display = m_display;
    if (!display)
        return;
    int presses = 0;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        const bool ours = m_held && (event.type == KeyPress || event.type == KeyRelease) &&
                          event.xkey.keycode == m_held->keycode;
        if (ours && event.type == KeyPress) {
            // A held chord opens once: its auto-repeat comes as presses without releases.
            if (m_down)
                continue;
            m_down = true;
            m_lastPressTime = event.xkey.time;
            m_sincePress.start();
            ++presses;
        } else if (ours && event.type == KeyRelease) {
            if (!releaseRepeats(event))
                m_down = false;
        } else if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            if (m_held && event.xmapping.request != MappingPointer) {
                const Chord chord = *m_held;
                (void)grab(chord.keycode, chord.modifiers);
            }
        }
    }
    // The action runs outside the event reading, once for each press: two presses read in one
    // batch (while the program was busy) are two presses, not one.
    for (int i = 0; i < presses && m_press; ++i)
        m_press(m_lastPressTime);
}

namespace {

Bool isPropertyNotice(Display *, XEvent *event, XPointer window) {
    return event->type == PropertyNotify &&
           event->xproperty.window == *reinterpret_cast<Window *>(window);
}

} // namespace

// An empty append to a property of a window of ours changes nothing, but its notice carries the
// server's time. The server sends the notice before it answers the sync, so it is queued then.
unsigned long X11KeyGrabber::serverTimeNow() {
    Display *display = m_display;
    if (m_clockWindow == 0) {
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        m_clockWindow = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0,
                                      InputOnly, CopyFromParent, CWEventMask, &attributes);
    }
    const Atom property = XInternAtom(display, "_QUELP_SERVER_TIME", False);
    const unsigned char nothing = 0;
    XChangeProperty(display, m_clockWindow, property, XA_STRING, 8, PropModeAppend, &nothing, 0);
    XSync(display, False);
    XEvent notice;
    Window window = m_clockWindow;
    const bool told = XCheckIfEvent(display, &notice, isPropertyNotice,
                                    reinterpret_cast<XPointer>(&window)) == True;
    // The sync may have queued other events that the socket will not announce again.
    QMetaObject::invokeMethod(this, &X11KeyGrabber::readEvents, Qt::QueuedConnection);
    return told ? notice.xproperty.time : CurrentTime;
}

bool X11KeyGrabber::activateForPress(quint64 window) {
    Display *display = m_display;
    if (!display || window == 0)
        return false;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // from an application
    // The press's time when the window answers a press just made. Otherwise the request came
    // in just now from outside (the desktop's own shortcut runs `quelp --quick-paste`, and GNOME
    // hands the command no startup id or activation token): the server's time now, never an old
    // one that the window manager would rank below the user's latest input, nor none, which
    // some window managers refuse and mutter takes for a faulty client.
    const bool recent = m_sincePress.isValid() && m_sincePress.elapsed() < pressStillFresh.count();
    event.xclient.data.l[1] = long(recent ? m_lastPressTime : serverTimeNow());
    event.xclient.data.l[2] = 0;
    ScopedErrors errors(display);
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    return errors.firstError() == Success;
}
