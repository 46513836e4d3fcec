#include "Quelp/platform/windows/ActivationToken.h"

#include <QCoreApplication>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atomic>
#include <cstring>

namespace {

// An unmapped input-only window of our own, off screen.
Window helperWindow(Display *display, long eventMask) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = eventMask;
    return XCreateWindow(display, DefaultRootWindow(display), -100, -100, 1, 1, 0, CopyFromParent,
                         InputOnly, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
}

// The message goes out in pieces of 20 bytes, the first with its own type.
void send(Display *display, const QByteArray &message) {
    const Window root = DefaultRootWindow(display);
    const Window sender = helperWindow(display, NoEventMask);
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    const QByteArray bytes = message + '\0';
    for (qsizetype at = 0; at < bytes.size(); at += 20) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = sender;
        event.xclient.message_type = at == 0 ? begin : more;
        event.xclient.format = 8;
        const qsizetype n = std::min<qsizetype>(20, bytes.size() - at);
        std::memcpy(event.xclient.data.b, bytes.constData() + at, static_cast<size_t>(n));
        XSendEvent(display, root, False, PropertyChangeMask, &event);
    }
    XDestroyWindow(display, sender);
    XFlush(display);
}

// The X server's time now: the time stamp of a property change on a window of our own.
Time serverTime(Display *display) {
    const Window window = helperWindow(display, PropertyChangeMask);
    const Atom atom = XInternAtom(display, "_QUELP_TIME", False);
    const unsigned char none = 0;
    XChangeProperty(display, window, atom, XA_STRING, 8, PropModeReplace, &none, 0);
    XEvent event{};
    XWindowEvent(display, window, PropertyChangeMask, &event);
    XDestroyWindow(display, window);
    return event.xproperty.time;
}

QByteArray quoted(const QString &text) {
    QByteArray out = text.toUtf8();
    out.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + out + '"';
}

} // namespace

namespace ActivationToken {

QString make(const QString &desktopID) {
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    static std::atomic<int> serial{0};
    // The time part is what window managers take as the moment of the user's request.
    const QString id = QStringLiteral("quelp-%1-%2_TIME%3")
                           .arg(QCoreApplication::applicationPid())
                           .arg(++serial)
                           .arg(static_cast<qulonglong>(serverTime(display)));
    send(display, "new: ID=" + quoted(id) + " NAME=" + quoted(desktopID) +
                      " SCREEN=" + QByteArray::number(DefaultScreen(display)) +
                      " APPLICATION_ID=" + quoted(desktopID + QStringLiteral(".desktop")));
    XCloseDisplay(display);
    return id;
}

} // namespace ActivationToken
