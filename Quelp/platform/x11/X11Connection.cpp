#include "Quelp/platform/x11/X11Connection.h"

#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <map>

namespace {

// The connections that hand out events, by display, for Xlib's after-request hook.
std::map<Display *, X11Connection *> &reading() {
    static std::map<Display *, X11Connection *> connections;
    return connections;
}

} // namespace

X11Connection::X11Connection() : m_display(XOpenDisplay(nullptr)) {}

X11Connection::~X11Connection() {
    if (m_display && m_notifier) {
        XSetAfterFunction(m_display, nullptr);
        reading().erase(m_display);
    }
    m_notifier.reset();
    if (m_display)
        XCloseDisplay(m_display);
}

int X11Connection::addEventHandler(EventHandler handler) {
    const int id = m_nextHandler++;
    m_handlers.emplace(id, std::move(handler));
    startReading();
    return id;
}

void X11Connection::removeEventHandler(int id) {
    m_handlers.erase(id);
}

void X11Connection::selectInput(unsigned long window, long mask) {
    if (!m_display)
        return;
    long &combined = m_masks[window];
    if ((combined | mask) == combined)
        return;
    combined |= mask;
    XSelectInput(m_display, Window(window), combined);
    XFlush(m_display);
}

void X11Connection::startReading() {
    if (!m_display || m_notifier)
        return;
    m_notifier =
        std::make_unique<QSocketNotifier>(ConnectionNumber(m_display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readEvents(); });
    // A request that waits for its reply reads whatever events came before it into Xlib's
    // queue, where the socket no longer shows them. Xlib calls this hook after every request;
    // when events were queued, they are handed out from the event loop, right after the code
    // that made the request. Looking at the queue's length is a field read, no system call.
    reading()[m_display] = this;
    XSetAfterFunction(m_display, [](Display *display) {
        const auto found = reading().find(display);
        if (found != reading().end() && XQLength(display) > 0)
            found->second->queueReading();
        return 0;
    });
}

void X11Connection::queueReading() {
    if (m_readingQueued)
        return;
    m_readingQueued = true;
    QMetaObject::invokeMethod(
        m_notifier.get(),
        [this] {
            m_readingQueued = false;
            readEvents();
        },
        Qt::QueuedConnection);
}

bool X11Connection::eventWaiting(const std::function<bool(const _XEvent &)> &matches) {
    if (!m_display)
        return false;
    struct Look {
        const std::function<bool(const _XEvent &)> *matches;
        bool found;
    } look{&matches, false};
    XEvent unused;
    // Reads what has arrived on the socket too; the predicate takes nothing out of the queue.
    XCheckIfEvent(
        m_display, &unused,
        [](Display *, XEvent *event, XPointer argument) -> Bool {
            auto *seen = reinterpret_cast<Look *>(argument);
            seen->found = seen->found || (*seen->matches)(*event);
            return False;
        },
        reinterpret_cast<XPointer>(&look));
    if (XQLength(m_display) > 0 && m_notifier)
        queueReading();
    return look.found;
}

void X11Connection::readEvents() {
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        // A handler may add or remove handlers.
        const auto handlers = m_handlers;
        for (const auto &[id, handler] : handlers)
            handler(event);
    }
}
