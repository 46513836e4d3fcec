#include "Quelp/platform/x11/X11Connection.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QThread>
#include <X11/Xlib.h>

X11Connection::X11Connection() : m_display(XOpenDisplay(nullptr)) {}

X11Connection::~X11Connection() {
    QObject::disconnect(m_beforeSleep);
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
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(m_display),
                                                   QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readEvents(); });
    // A request that waits for its reply reads whatever events came before it into Xlib's
    // queue, where the socket no longer shows them: those are handed out before the loop
    // sleeps. Asking what is queued already costs no system call.
    if (auto *dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread())) {
        m_beforeSleep =
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                             m_notifier.get(), [this] {
                                 if (XEventsQueued(m_display, QueuedAlready) > 0)
                                     readEvents();
                             });
    }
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
