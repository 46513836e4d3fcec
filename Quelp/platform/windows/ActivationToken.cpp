#include "Quelp/platform/windows/ActivationToken.h"

#include <QCoreApplication>
#include <QDateTime>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atomic>
#include <cstring>

namespace {

// The message goes out in pieces of 20 bytes, the first with its own type.
void send(Display *display, const QByteArray &message) {
    const Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window sender = XCreateWindow(display, root, -100, -100, 1, 1, 0, CopyFromParent,
                                        InputOnly, CopyFromParent, CWOverrideRedirect, &attributes);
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
    const QString id = QStringLiteral("quelp-%1-%2-%3")
                           .arg(QCoreApplication::applicationPid())
                           .arg(++serial)
                           .arg(QDateTime::currentMSecsSinceEpoch() & 0xffffffff);
    send(display, "new: ID=" + quoted(id) + " NAME=" + quoted(desktopID) +
                      " SCREEN=" + QByteArray::number(DefaultScreen(display)) +
                      " APPLICATION_ID=" + quoted(desktopID + QStringLiteral(".desktop")));
    XCloseDisplay(display);
    return id;
}

} // namespace ActivationToken
