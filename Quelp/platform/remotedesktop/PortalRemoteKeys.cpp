/*
 * Opens a keyboard session with the desktop portal and sends key events through it. Starting is a
 * chain of three portal requests, each begun in the callback of the one before, and a refusal at
 * any step ends the chain in one place that sets the state and tells the caller. Keys go out only
 * in the ready state, through a queue that waits for each reply. When the desktop closes the
 * session the state falls back to idle, and the chain can be run again.
 */
#include "Quelp/platform/remotedesktop/PortalRemoteKeys.h"

#include "Quelp/platform/portal/PortalRequest.h"
#include "WimbleCore/base/Log.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QPointer>

PortalRemoteKeys::PortalRemoteKeys(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)) {}

bool PortalRemoteKeys::offered() const {
    // The portal is asked once, blocking for at most the property time-out, and the answer is kept
    // for the life of this object. The value is a bit mask: 3 & 1 is 1, so a keyboard is offered;
    // no answer reads as 0, so it is not.
    if (!m_offered)
        m_offered =
            (PortalRequest::property(m_bus, interface, QStringLiteral("AvailableDeviceTypes"))
                 .toUInt() &
             keyboardDevice) != 0;
    return *m_offered;
}

void PortalRemoteKeys::start(std::function<void(bool)> done) {
    if (m_state == State::ready) {
        done(true);
        return;
    }
    if (!offered()) {
        done(false);
        return;
    }
    m_state = State::asking;
    // The answers may arrive after this object is deleted. The guarded pointer turns null then,
    // and the chain stops without calling `done`.
    QPointer<PortalRemoteKeys> self(this);
    const QVariantMap options{{QStringLiteral("session_handle_token"), PortalRequest::token()}};
    PortalRequest::call(
        m_bus, interface, QStringLiteral("CreateSession"), {options},
        [self, done](uint response, const QVariantMap &results) {
            if (!self)
                return;
            self->m_session = results.value(QStringLiteral("session_handle")).toString();
            // Later steps address the session by this handle, so a granted response without one
            // counts as refused.
            if (response != 0 || self->m_session.isEmpty()) {
                self->finish(false, done);
                return;
            }
            // Listens from the moment the session exists, so that a close during the remaining
            // steps is noticed too.
            self->m_bus.connect(PortalRequest::service, self->m_session,
                                QStringLiteral("org.freedesktop.portal.Session"),
                                QStringLiteral("Closed"), self, SLOT(sessionClosed()));
            self->selectDevices(done);
        });
}

void PortalRemoteKeys::selectDevices(std::function<void(bool)> done) {
    QPointer<PortalRemoteKeys> self(this);
    // The options map has to stay the last argument, because PortalRequest::call() takes the last
    // one off to add its handle token.
    PortalRequest::call(m_bus, interface, QStringLiteral("SelectDevices"),
                        {QVariant::fromValue(QDBusObjectPath(m_session)),
                         QVariantMap{{QStringLiteral("types"), keyboardDevice}}},
                        [self, done](uint response, const QVariantMap &) {
                            if (!self)
                                return;
                            if (response != 0)
                                self->finish(false, done);
                            else
                                self->startSession(done);
                        });
}

void PortalRemoteKeys::startSession(std::function<void(bool)> done) {
    QPointer<PortalRemoteKeys> self(this);
    // The desktop's consent comes in here; the user may take a while.
    PortalRequest::call(m_bus, interface, QStringLiteral("Start"),
                        {QVariant::fromValue(QDBusObjectPath(m_session)), QString(), QVariantMap()},
                        [self, done](uint response, const QVariantMap &results) {
                            if (!self)
                                return;
                            const uint devices = results.value(QStringLiteral("devices")).toUInt();
                            // A granted response is not enough: the desktop must also list the
                            // keyboard among the devices it allowed.
                            self->finish(response == 0 && (devices & keyboardDevice), done);
                        });
}

void PortalRemoteKeys::finish(bool ready, std::function<void(bool)> done) {
    // Set before `done` runs, so the callback can already call tapWithControl(). A refused state
    // does not block a later start().
    m_state = ready ? State::ready : State::refused;
    if (!ready)
        Log::line(QStringLiteral("Quelp: the desktop didn't allow typing the paste key "
                                 "(remote desktop portal)"));
    done(ready);
}

void PortalRemoteKeys::sessionClosed() {
    m_session.clear();
    m_state = State::idle;
}

// One key at a time, each once the portal has taken the one before: sent all at once, the
// keys may reach the desktop out of order (KDE then typed a bare "v" into the window).
void PortalRemoteKeys::key(unsigned keycode, bool pressed) {
    m_keys.append({keycode, pressed});
    // A size of 1 means nothing was under way, so this key starts the sending; otherwise the
    // pending reply will get to it.
    if (m_keys.size() == 1)
        sendNextKey();
}

void PortalRemoteKeys::sendNextKey() {
    if (m_keys.isEmpty())
        return;
    const auto [keycode, pressed] = m_keys.first();
    QDBusMessage message =
        QDBusMessage::createMethodCall(PortalRequest::service, PortalRequest::path, interface,
                                       QStringLiteral("NotifyKeyboardKeycode"));
    // The casts fix the D-Bus types, which the portal's signature demands: a signed key code, then
    // an unsigned state, 1 for pressed and 0 for released.
    message << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap() << int(keycode)
            << uint(pressed ? 1 : 0);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        // The head leaves the queue only now, when its reply is in. An error reply also ends up
        // here, so one failed key does not hold up the rest.
        if (!m_keys.isEmpty())
            m_keys.removeFirst();
        sendNextKey();
    });
}

void PortalRemoteKeys::tapWithControl(unsigned inputKeycode) {
    if (m_state != State::ready)
        return;
    // Key code 47 queues 29 down, 47 down, 47 up, 29 up; only the first is sent at once.
    key(leftControl, true);
    key(inputKeycode, true);
    key(inputKeycode, false);
    key(leftControl, false);
}
