/*
 * Turns the compositor's idle and resumed events into a clock of the time without input. The
 * constructor binds a seat and the idle notifier from the registry, asks for one notification, and
 * has a socket notifier call readEvents when data arrives. The listener callbacks start or
 * invalidate m_idleSince, and secondsSinceInput reads pending events before it looks at that
 * clock. A constructor that stops early leaves the notification null, which is what available()
 * tests.
 */
#include "Quelp/platform/idle/wayland/WaylandIdleTime.h"

#include "ext-idle-notify-v1-client-protocol.h"

#include <QSocketNotifier>
#include <cstring>
#include <poll.h>
#include <wayland-client.h>

namespace {

// The compositor reports "idle" after this long without input; it is also the precision of
// the idle time.
constexpr quint32 idleStepMs = 1000;

} // namespace

struct WaylandIdleTime::Connection {
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    ext_idle_notifier_v1 *notifier = nullptr;
    ext_idle_notification_v1 *notification = nullptr;

    // Objects go before the display they were made on, since disconnecting frees the connection
    // they use. The null checks cover a constructor that stopped partway.
    ~Connection() {
        if (notification)
            ext_idle_notification_v1_destroy(notification);
        if (notifier)
            ext_idle_notifier_v1_destroy(notifier);
        if (seat)
            wl_seat_destroy(seat);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }
};

namespace {

void global(void *data, wl_registry *registry, uint32_t name, const char *interface,
            uint32_t /*version*/) {
    auto *c = static_cast<WaylandIdleTime::Connection *>(data);
    // The first seat announced is kept and later ones are ignored, so input is judged on that seat
    // alone.
    if (!c->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
        c->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (!c->notifier && std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0)
        c->notifier = static_cast<ext_idle_notifier_v1 *>(
            wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
}

// libwayland needs a function in each listener slot, so this one stays although removals change
// nothing here.
void globalRemoved(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener{global, globalRemoved};

void idled(void *data, ext_idle_notification_v1 *) {
    static_cast<WaylandIdleTime *>(data)->markIdled();
}

void resumed(void *data, ext_idle_notification_v1 *) {
    static_cast<WaylandIdleTime *>(data)->markResumed();
}

const ext_idle_notification_v1_listener notificationListener{idled, resumed};

} // namespace

WaylandIdleTime::WaylandIdleTime(const char *displayName) : m_c(std::make_unique<Connection>()) {
    m_c->display = wl_display_connect(displayName);
    if (!m_c->display)
        return;
    m_c->registry = wl_display_get_registry(m_c->display);
    wl_registry_add_listener(m_c->registry, &registryListener, m_c.get());
    // Blocks until the server has answered, by which time global() has run for the announced
    // globals. Without it both pointers tested next would still be null.
    wl_display_roundtrip(m_c->display);
    if (!m_c->seat || !m_c->notifier)
        return;
    m_c->notification =
        ext_idle_notifier_v1_get_idle_notification(m_c->notifier, idleStepMs, m_c->seat);
    ext_idle_notification_v1_add_listener(m_c->notification, &notificationListener, this);
    // The request waits in the client's buffer until flushed; unsent, it would never start the
    // compositor's timer.
    wl_display_flush(m_c->display);
    m_notifier =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(m_c->display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readEvents(); });
}

// Members are destroyed in reverse order of declaration, so the socket notifier stops watching the
// descriptor before Connection closes it.
WaylandIdleTime::~WaylandIdleTime() = default;

bool WaylandIdleTime::available() const {
    return m_c->notification != nullptr;
}

void WaylandIdleTime::markIdled() {
    m_idleSince.start();
}

void WaylandIdleTime::markResumed() {
    m_idleSince.invalidate();
}

// Reads what the compositor has sent without waiting for more, and hands it to the listener.
void WaylandIdleTime::readEvents() const {
    wl_display *display = m_c->display;
    // Preparing a read fails while events are still queued, so the queue is emptied first.
    while (wl_display_prepare_read(display) != 0)
        wl_display_dispatch_pending(display);
    wl_display_flush(display);
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    // A prepared read must end in either a read or a cancel. The zero timeout keeps the read from
    // blocking when nothing has come.
    if (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN))
        wl_display_read_events(display);
    else
        wl_display_cancel_read(display);
    wl_display_dispatch_pending(display);
}

std::optional<double> WaylandIdleTime::secondsSinceInput() const {
    if (!available())
        return std::nullopt;
    // A question may come before the event loop has read the latest word.
    readEvents();
    // After a connection error no resumed event can arrive, so the clock would run on wrongly.
    if (wl_display_get_error(m_c->display) != 0)
        return std::nullopt;
    if (!m_idleSince.isValid())
        return 0.0;
    // The clock starts only when the idle event comes, one step after the last input, so the step
    // is added back: 2500 ms on the clock gives (2500 + 1000) / 1000 = 3.5 seconds.
    return static_cast<double>(m_idleSince.elapsed() + idleStepMs) / 1000.0;
}

QString WaylandIdleTime::source() const {
    return available() ? QStringLiteral("wayland") : QStringLiteral("unknown");
}
