/*
 * Makes method calls to the desktop portal over D-Bus and turns their later signals into one
 * callback. An asynchronous call creates a request object that owns itself; the portal's signal, a
 * failed call and a timer all end in the same finishing step, which deletes it. Property reads
 * take a separate, blocking path.
 */
#include "Quelp/platform/portal/PortalRequest.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>
#include <atomic>

namespace {

constexpr uint otherError = 2;
constexpr int propertyTimeoutMs = 2000;
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

QVariant PortalRequest::property(const QDBusConnection &bus, const QString &interface,
                                 const QString &name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage reply = bus.call(get, QDBus::Block, propertyTimeoutMs);
    // An error reply, which includes a time-out, ends here as an invalid QVariant, so a caller's
    // toUInt() gives 0.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QString PortalRequest::token() {
    static std::atomic<int> next{0};
    // The process id separates running programs and the counter separates calls: process 77 gets
    // quelp77_1, then quelp77_2.
    return QStringLiteral("quelp%1_%2").arg(QCoreApplication::applicationPid()).arg(++next);
}

// For sender ":1.42" and token quelp77_1 this gives
// /org/freedesktop/portal/desktop/request/1_42/quelp77_1. It must match the path the portal
// derives itself, or the Response signal is never seen.
QString PortalRequest::requestPath(const QDBusConnection &bus, const QString &token) {
    QString sender = bus.baseService().mid(1); // ":1.42" -> "1.42"
    sender.replace(u'.', u'_');
    return path + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

PortalRequest::PortalRequest(QDBusConnection bus, QString requestPath, Done done)
    : m_bus(std::move(bus)), m_path(std::move(requestPath)), m_done(std::move(done)) {}

void PortalRequest::call(const QDBusConnection &bus, const QString &interface,
                         const QString &method, QVariantList arguments, Done done, int timeoutMs) {
    const QString handle = token();
    auto *request = new PortalRequest(bus, requestPath(bus, handle), std::move(done));
    QDBusConnection listening = bus;
    listening.connect(service, request->m_path, requestInterface, QStringLiteral("Response"),
                      request, SLOT(answered(uint, QVariantMap)));
    QVariantMap options = arguments.isEmpty() ? QVariantMap() : arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), handle);
    arguments.append(options);

    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(listening.asyncCall(message), request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request, [request](auto *call) {
        call->deleteLater();
        // A successful reply only means the request was accepted, so the object goes on waiting
        // for Response.
        if (QDBusPendingReply<QDBusObjectPath>(*call).isError())
            request->finish(otherError, {});
    });
    QTimer::singleShot(timeoutMs, request, [request] { request->finish(otherError, {}); });
}

void PortalRequest::answered(uint response, const QVariantMap &results) {
    finish(response, results);
}

void PortalRequest::finish(uint response, const QVariantMap &results) {
    // An empty callback marks a request already finished; a late timer or signal stops here.
    if (!m_done)
        return;
    m_bus.disconnect(service, m_path, requestInterface, QStringLiteral("Response"), this,
                     SLOT(answered(uint, QVariantMap)));
    const Done done = std::move(m_done);
    m_done = nullptr;
    deleteLater();
    // Runs last, from a local copy; deleteLater() keeps the object alive until control is back in
    // the event loop.
    done(response, results);
}
