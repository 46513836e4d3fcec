#include "Quelp/server/LocalServer.h"

#include "Quelp/alerts/AlertSignals.h"
#include "Quelp/server/HelloListener.h"
#include "Quelp/server/ServerTransport.h"
#include "Quelp/server/StatusReportSource.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/JsonWriter.h"
#include "WimbleCore/base/SharedInstance.h"

#include <QThread>
#include <QTimer>

LocalServer &LocalServer::shared() {
    return SharedInstance<LocalServer>::get();
}

LocalServer::LocalServer(quint16 httpPort, quint16 wsPort, Services services, QObject *parent)
    : QObject(parent), httpPort_(httpPort), wsPort_(wsPort), services_(std::move(services)) {
    routeState_.httpPort = httpPort_;
    routeState_.origins = services_.origins;
    routeState_.configMessage = [this] { return configMessage(); };
    routeState_.statusJSON = [this] { return statusJSON(); };
    if (services_.prefs)
        connect(services_.prefs, &Prefs::pasteGuardConfigChanged, this,
                &LocalServer::broadcastConfig);
}

LocalServer::~LocalServer() {
    if (!thread_)
        return;
    // Stop the server thread before anything here goes away: afterwards no hand-over can be
    // posted, and those already posted die with this object.
    QMetaObject::invokeMethod(
        transport_, [transport = transport_] { delete transport; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
}

void LocalServer::start() {
    if (started_)
        return;
    started_ = true;

    ServerTransport::Hooks hooks;
    // Each hook runs on the server thread and posts to this object; the destructor stops that
    // thread first, so the target is alive whenever a hook runs.
    hooks.request = [this](quint64 connection, const HTTPRequest &request) {
        QMetaObject::invokeMethod(
            this, [this, connection, request] { answer(connection, request); },
            Qt::QueuedConnection);
    };
    hooks.socketReady = [this](quint64 socket) {
        QMetaObject::invokeMethod(
            this, [this, socket] { socketReady(socket); }, Qt::QueuedConnection);
    };
    hooks.socketGone = [this](quint64 socket) {
        QMetaObject::invokeMethod(
            this, [this, socket] { socketGone(socket); }, Qt::QueuedConnection);
    };
    hooks.message = [this](quint64 socket, const QByteArray &content) {
        QMetaObject::invokeMethod(
            this, [this, socket, content] { messageArrived(socket, content); },
            Qt::QueuedConnection);
    };
    // The handshake must be decided on the server thread; the policy is a copy fixed for the
    // life of the server, so it needs no lock.
    hooks.originAllowed = [policy = services_.origins](const QString &origin) {
        return ServerRoutes::handshakeAllowed(origin, policy);
    };

    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("quelp.server"));
    transport_ = new ServerTransport(httpPort_, wsPort_, std::move(hooks));
    transport_->moveToThread(thread_);
    thread_->start();
    QMetaObject::invokeMethod(
        transport_,
        [this] {
            transport_->listen();
            httpListening_ = transport_->httpListening();
            wsListening_ = transport_->wsListening();
        },
        Qt::BlockingQueuedConnection);
}

void LocalServer::socketReady(quint64 socket) {
    sockets_.insert(socket);
    emit openSocketsChanged(openSockets());
    noteExtensionContact(std::nullopt);
    broadcast(configMessage());
}

void LocalServer::socketGone(quint64 socket) {
    sockets_.remove(socket);
    socketBrowser_.remove(socket);
    emit openSocketsChanged(openSockets());
    refreshBrowsers();
}

void LocalServer::sendTo(const QList<quint64> &sockets, const QJsonObject &message) {
    if (sockets.isEmpty() || !transport_)
        return;
    const QString text = QString::fromUtf8(JsonWriter::compact(message));
    QMetaObject::invokeMethod(
        transport_, [transport = transport_, sockets, text] { transport->send(sockets, text); },
        Qt::QueuedConnection);
}

void LocalServer::broadcast(const QJsonObject &message) {
    sendTo(sockets_.values(), message);
}

bool LocalServer::focusTab(qint64 tabId, qint64 windowId, const QString &browser) {
    QList<quint64> targets;
    for (auto entry = socketBrowser_.cbegin(); entry != socketBrowser_.cend(); ++entry)
        if (entry.value() == browser && sockets_.contains(entry.key()))
            targets.append(entry.key());
    sendTo(targets, QJsonObject{{QStringLiteral("type"), QStringLiteral("focus")},
                                {QStringLiteral("tabId"), tabId},
                                {QStringLiteral("windowId"), windowId}});
    return !targets.isEmpty();
}

BrowserSetupState LocalServer::setupState(BrowserKind browser) const {
    const QString key = rawValue(browser);
    std::optional<BrowserHello> hello;
    if (browserHellos_.contains(key))
        hello = browserHellos_.value(key);
    return BrowserSetup::state(browsers_.connected().contains(key), hello);
}

void LocalServer::storeHello(const QString &browser, const BrowserHello &hello) {
    browserHellos_.insert(browser, hello);
    emit browserHellosChanged();
}

QSet<QString> LocalServer::helloBrowsers() const {
    QSet<QString> browsers;
    for (const QString &browser : socketBrowser_)
        browsers.insert(browser);
    return browsers;
}

void LocalServer::publishBrowsers() {
    // Told on every refresh, changed or not.
    emit connectedBrowsersChanged(browsers_.connected());
    emit extensionConnectedChanged(browsers_.extensionConnected());
}

void LocalServer::noteExtensionContact(const std::optional<QString> &browser) {
    const ConnectedBrowsers::Rechecks rechecks =
        browsers_.noteContact(browser, now(), helloBrowsers(), !sockets_.isEmpty());
    publishBrowsers();
    emit lastExtensionContactChanged();
    if (rechecks.http)
        after(ConnectedBrowsers::httpRecheckMs, [this] { refreshBrowsers(); });
    if (rechecks.socketless)
        after(ConnectedBrowsers::socketlessRecheckMs, [this] {
            if (browsers_.socketlessRecheck(now(), helloBrowsers(), !sockets_.isEmpty()))
                publishBrowsers();
        });
}

void LocalServer::refreshBrowsers() {
    browsers_.refresh(now(), helloBrowsers());
    publishBrowsers();
}

void LocalServer::after(qint64 delayMs, std::function<void()> job) {
    auto guarded = [self = QPointer<LocalServer>(this), job = std::move(job)] {
        if (self)
            job();
    };
    if (services_.scheduler)
        services_.scheduler(delayMs, std::move(guarded));
    else
        QTimer::singleShot(std::chrono::milliseconds(delayMs), this, std::move(guarded));
}

QDateTime LocalServer::now() const {
    return services_.clock ? services_.clock() : QDateTime::currentDateTimeUtc();
}
