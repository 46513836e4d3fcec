#include "Quelp/server/LocalServer.h"

#include "Quelp/alerts/AlertSignals.h"
#include "Quelp/server/EpollEventDispatcher.h"
#include "Quelp/server/HelloListener.h"
#include "Quelp/server/ServerTransport.h"
#include "Quelp/server/StatusReportSource.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/JsonWriter.h"
#include "WimbleCore/base/SharedInstance.h"
#include "WimbleCore/base/UrgentCall.h"
#include "WimbleCore/server/HTTPReply.h"

#include <QThread>
#include <QTimer>

LocalServer &LocalServer::shared() {
    return SharedInstance<LocalServer>::get();
}

LocalServer::LocalServer(quint16 httpPort, quint16 wsPort, Services services, QObject *parent)
    : QObject(parent), m_httpPort(httpPort), m_wsPort(wsPort), m_services(std::move(services)) {
    m_routeState.httpPort = m_httpPort;
    m_routeState.origins = m_services.origins;
    m_routeState.configMessage = [this] { return configMessage(); };
    m_routeState.statusJSON = [this] { return statusJSON(); };
    if (m_services.prefs)
        connect(m_services.prefs, &Prefs::pasteGuardConfigChanged, this,
                &LocalServer::broadcastConfig);
}

LocalServer::~LocalServer() {
    if (!m_thread)
        return;
    // Stop the server thread before anything here goes away: afterwards no hand-over can be
    // posted, and those already posted die with this object.
    QMetaObject::invokeMethod(
        m_transport, [transport = m_transport] { delete transport; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void LocalServer::start() {
    beginHTTP();
    awaitHTTP();
    listenWebSockets(Qt::BlockingQueuedConnection);
}

void LocalServer::startWebSockets() {
    listenWebSockets(Qt::QueuedConnection);
}

void LocalServer::listenWebSockets(Qt::ConnectionType wait) {
    if (!m_transport || m_wsStarted || !m_services.network)
        return;
    m_wsStarted = true;
    QPointer<LocalServer> self(this);
    QMetaObject::invokeMethod(
        m_transport,
        [self, transport = m_transport, network = m_services.network] {
            transport->listenWebSockets(*network);
            const bool listening = transport->wsListening();
            // The destructor stops the server thread before this object goes: the pointer is
            // for the queued hand-over, read on the main thread.
            QMetaObject::invokeMethod(
                self, [self, listening] { self->m_wsListening = listening; }, Qt::QueuedConnection);
        },
        wait);
    if (wait == Qt::BlockingQueuedConnection)
        m_wsListening = m_transport->wsListening();
}

// The server thread handles what it is sent in order: a call that waits for it returns only
// after the listen posted before it.
void LocalServer::awaitHTTP() {
    if (!m_transport || m_httpTried)
        return;
    m_httpTried = true;
    QMetaObject::invokeMethod(
        m_transport, [] {}, Qt::BlockingQueuedConnection);
}

void LocalServer::beginHTTP() {
    if (m_started)
        return;
    m_started = true;

    ServerTransport::Hooks hooks;
    // Each hook runs on the server thread and posts to this object; the destructor stops that
    // thread first, so the target is alive whenever a hook runs.
    // A request (a hook's Stop, an add-on's post) goes ahead of the socket messages queued:
    // one client waits for its answer, while a burst of messages waits for no one.
    hooks.request = [this](quint64 connection, const HTTPRequest &request) {
        callUrgently(this, [this, connection, request] { answer(connection, request); });
    };
    hooks.socketReady = [this](quint64 socket) {
        QMetaObject::invokeMethod(
            this, [this, socket] { socketReady(socket); }, Qt::QueuedConnection);
    };
    hooks.socketGone = [this](quint64 socket) {
        QMetaObject::invokeMethod(
            this, [this, socket] { socketGone(socket); }, Qt::QueuedConnection);
    };
    hooks.message = [this](quint64 socket, const QByteArray &content,
                           ServerTransport::Handled handled) {
        QMetaObject::invokeMethod(
            this,
            [this, socket, content, handled = std::move(handled)] {
                messageArrived(socket, content, handled);
            },
            Qt::QueuedConnection);
    };
    // A ping or a refusal needs nothing of this thread: answered where it was read, it costs
    // no hop to the main thread and back.
    RouteState fixed;
    fixed.httpPort = m_httpPort;
    fixed.origins = m_services.origins;
    hooks.answerHere = [fixed](const HTTPRequest &request) -> std::optional<QByteArray> {
        if (!ServerRoutes::answersAlone(request))
            return std::nullopt;
        const HTTPRouteResult result = ServerRoutes::route(request, fixed);
        return HTTPReply::bytes(result.status, result.body);
    };
    // The handshake must be decided on the server thread; the policy is a copy fixed for the
    // life of the server, so it needs no lock.
    hooks.originAllowed = [policy = m_services.origins](const QString &origin) {
        return ServerRoutes::handshakeAllowed(origin, policy);
    };

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("quelp.server"));
    // The thread waits in epoll itself; Qt's default loop stays on every other thread.
    if (auto *loop = new EpollEventDispatcher; loop->valid())
        m_thread->setEventDispatcher(loop);
    else
        delete loop;
    m_transport = new ServerTransport(m_httpPort, m_wsPort, std::move(hooks));
    m_transport->moveToThread(m_thread);
    m_thread->start();
    QMetaObject::invokeMethod(
        m_transport,
        [this] {
            m_transport->listen();
            m_httpListening = m_transport->httpListening();
        },
        Qt::QueuedConnection);
}

void LocalServer::socketReady(quint64 socket) {
    m_sockets.insert(socket);
    emit openSocketsChanged(openSockets());
    noteExtensionContact(std::nullopt);
    broadcast(configMessage());
}

void LocalServer::socketGone(quint64 socket) {
    m_sockets.remove(socket);
    m_socketBrowser.remove(socket);
    emit openSocketsChanged(openSockets());
    refreshBrowsers();
}

void LocalServer::sendTo(const QList<quint64> &sockets, const QJsonObject &message) {
    if (sockets.isEmpty() || !m_transport)
        return;
    const QString text = QString::fromUtf8(JsonWriter::compact(message));
    QMetaObject::invokeMethod(
        m_transport, [transport = m_transport, sockets, text] { transport->send(sockets, text); },
        Qt::QueuedConnection);
}

void LocalServer::broadcast(const QJsonObject &message) {
    sendTo(m_sockets.values(), message);
}

bool LocalServer::focusTab(qint64 tabId, qint64 windowId, const QString &browser) {
    QList<quint64> targets;
    for (auto entry = m_socketBrowser.cbegin(); entry != m_socketBrowser.cend(); ++entry)
        if (entry.value() == browser && m_sockets.contains(entry.key()))
            targets.append(entry.key());
    sendTo(targets, QJsonObject{{QStringLiteral("type"), QStringLiteral("focus")},
                                {QStringLiteral("tabId"), tabId},
                                {QStringLiteral("windowId"), windowId}});
    return !targets.isEmpty();
}

BrowserSetupState LocalServer::setupState(BrowserKind browser) const {
    const QString key = rawValue(browser);
    std::optional<BrowserHello> hello;
    if (m_browserHellos.contains(key))
        hello = m_browserHellos.value(key);
    return BrowserSetup::state(m_browsers.connected().contains(key), hello);
}

void LocalServer::storeHello(const QString &browser, const BrowserHello &hello) {
    m_browserHellos.insert(browser, hello);
    emit browserHellosChanged();
}

QSet<QString> LocalServer::helloBrowsers() const {
    QSet<QString> browsers;
    for (const QString &browser : m_socketBrowser)
        browsers.insert(browser);
    return browsers;
}

void LocalServer::publishBrowsers() {
    // Told on every refresh, changed or not.
    emit connectedBrowsersChanged(m_browsers.connected());
    emit extensionConnectedChanged(m_browsers.extensionConnected());
}

void LocalServer::noteExtensionContact(const std::optional<QString> &browser) {
    const ConnectedBrowsers::Rechecks rechecks =
        m_browsers.noteContact(browser, now(), helloBrowsers(), !m_sockets.isEmpty());
    publishBrowsers();
    emit lastExtensionContactChanged();
    if (rechecks.http && !m_httpRecheckPending) {
        m_httpRecheckPending = true;
        after(ConnectedBrowsers::httpRecheckMs, [this] { httpRecheck(); });
    }
    if (rechecks.socketless && !m_socketlessRecheckPending) {
        m_socketlessRecheckPending = true;
        after(ConnectedBrowsers::socketlessRecheckMs, [this] { socketlessRecheck(); });
    }
}

void LocalServer::httpRecheck() {
    m_httpRecheckPending = false;
    refreshBrowsers();
    if (const auto next = m_browsers.nextHTTPRecheckMs(now())) {
        m_httpRecheckPending = true;
        after(*next, [this] { httpRecheck(); });
    }
}

void LocalServer::socketlessRecheck() {
    m_socketlessRecheckPending = false;
    const bool open = !m_sockets.isEmpty();
    if (m_browsers.socketlessRecheck(now(), helloBrowsers(), open)) {
        publishBrowsers();
        return;
    }
    // A later contact came meanwhile: its own re-check is due when it would have been.
    if (const auto next = m_browsers.nextSocketlessRecheckMs(now(), open)) {
        m_socketlessRecheckPending = true;
        after(*next, [this] { socketlessRecheck(); });
    }
}

void LocalServer::refreshBrowsers() {
    m_browsers.refresh(now(), helloBrowsers());
    publishBrowsers();
}

void LocalServer::after(qint64 delayMs, std::function<void()> job) {
    auto guarded = [self = QPointer<LocalServer>(this), job = std::move(job)] {
        if (self)
            job();
    };
    if (m_services.scheduler)
        m_services.scheduler(delayMs, std::move(guarded));
    else
        QTimer::singleShot(std::chrono::milliseconds(delayMs), this, std::move(guarded));
}

QDateTime LocalServer::now() const {
    return m_services.clock ? m_services.clock() : QDateTime::currentDateTimeUtc();
}
