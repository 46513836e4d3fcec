#include "Quelp/server/LocalServer.h"

#include "Quelp/server/ServerTransport.h"
#include "Quelp/settings/AppConfig.h"
#include "Quelp/settings/Keychain.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/JsonWriter.h"
#include "WimbleCore/browser/AddonOrigin.h"
#include "WimbleCore/server/HTTPReply.h"

#include <QThread>
#include <QTimer>

LocalServer &LocalServer::shared() {
    // Kept until the process exits: never destroyed, so its thread outlives every caller.
    static LocalServer *server = new LocalServer(defaultHTTPPort, defaultWSPort);
    return *server;
}

bool LocalServer::anyChromeAddon() {
    static const bool any = AddonOrigin::anyChromeAddon(Keychain::teamID());
    return any;
}

LocalServer::LocalServer(quint16 httpPort, quint16 wsPort, QObject *parent)
    : QObject(parent), httpPort_(httpPort), wsPort_(wsPort),
      chromeStoreURL_(AppConfig::string(QLatin1String(AppConfig::chromeWebStoreURL))),
      anyChrome_(anyChromeAddon()) {
    connect(&Prefs::shared(), &Prefs::pasteGuardConfigChanged, this, &LocalServer::broadcastConfig);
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

void LocalServer::setOriginPolicy(const std::optional<QString> &chromeStoreURL, bool anyChrome) {
    if (started_)
        return;
    chromeStoreURL_ = chromeStoreURL;
    anyChrome_ = anyChrome;
}

void LocalServer::setTiming(Clock clock, Scheduler scheduler) {
    clock_ = std::move(clock);
    scheduler_ = std::move(scheduler);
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
    hooks.message = [this](quint64 socket, const QJsonObject &message) {
        QMetaObject::invokeMethod(
            this, [this, socket, message] { handleWS(message, socket); }, Qt::QueuedConnection);
    };
    // The policy is fixed from here on, so the copies need no lock.
    hooks.originAllowed = [storeURL = chromeStoreURL_, any = anyChrome_](const QString &origin) {
        return AddonOrigin::isAllowed(origin, AddonOrigin::chromeID(storeURL), any);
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

void LocalServer::answer(quint64 connection, const HTTPRequest &request) {
    const Reply reply = route(request);
    const QByteArray bytes = HTTPReply::bytes(reply.status, reply.body);
    QMetaObject::invokeMethod(
        transport_,
        [transport = transport_, connection, bytes] { transport->reply(connection, bytes); },
        Qt::QueuedConnection);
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
    if (scheduler_)
        scheduler_(delayMs, std::move(guarded));
    else
        QTimer::singleShot(std::chrono::milliseconds(delayMs), this, std::move(guarded));
}

QDateTime LocalServer::now() const {
    return clock_ ? clock_() : QDateTime::currentDateTimeUtc();
}
