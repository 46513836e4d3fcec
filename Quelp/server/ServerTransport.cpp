#include "Quelp/server/ServerTransport.h"

#include "Quelp/server/HTTPConnection.h"
#include "WimbleCore/base/Log.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>

namespace {

// Many add-on tabs and hook calls may connect at once; the default backlog of 50 would drop some.
constexpr int listenBacklog = 1024;

// Hands each accepted HTTP socket on as it is, for HTTPConnection to drive itself.
class DescriptorListener final : public QTcpServer {
public:
    DescriptorListener(std::function<void(qintptr)> accepted, QObject *parent)
        : QTcpServer(parent), accepted_(std::move(accepted)) {}

protected:
    void incomingConnection(qintptr descriptor) override { accepted_(descriptor); }

private:
    std::function<void(qintptr)> accepted_;
};

bool listenOn(QTcpServer *server, quint16 port, const char *what) {
    server->setListenBacklogSize(listenBacklog);
    server->setMaxPendingConnections(std::numeric_limits<int>::max());
    if (server->listen(QHostAddress::LocalHost, port))
        return true;
    Log::line(QStringLiteral("Quelp: local server could not listen for %1 on 127.0.0.1:%2 (%3)")
                  .arg(QLatin1String(what))
                  .arg(port)
                  .arg(server->errorString()));
    return false;
}

} // namespace

ServerTransport::ServerTransport(quint16 httpPort, quint16 wsPort, Hooks hooks, QObject *parent)
    : QObject(parent), httpPort_(httpPort), wsPort_(wsPort), hooks_(std::move(hooks)) {}

ServerTransport::~ServerTransport() {
    // The connections are deleted after our maps; let none of their last signals reach us.
    const QObjectList children = this->children();
    for (QObject *child : children)
        disconnect(child, nullptr, this, nullptr);
}

void ServerTransport::listen() {
    http_ = new DescriptorListener([this](qintptr descriptor) { acceptHTTP(descriptor); }, this);
    if (!listenOn(http_, httpPort_, "HTTP")) {
        delete http_;
        http_ = nullptr;
    }

    // The WebSocket layer handles connections we accept ourselves, so that the listening
    // socket gets the same backlog as the HTTP one.
    ws_ = new QWebSocketServer(QStringLiteral("Quelp"), QWebSocketServer::NonSecureMode, this);
    ws_->setMaxPendingConnections(std::numeric_limits<int>::max());
    connect(ws_, &QWebSocketServer::originAuthenticationRequired, this,
            [this](QWebSocketCorsAuthenticator *check) {
                check->setAllowed(hooks_.originAllowed && hooks_.originAllowed(check->origin()));
            });
    connect(ws_, &QWebSocketServer::newConnection, this, &ServerTransport::socketOpened);
    wsTcp_ = new QTcpServer(this);
    connect(wsTcp_, &QTcpServer::newConnection, this, &ServerTransport::acceptWSConnection);
    if (!listenOn(wsTcp_, wsPort_, "WebSocket")) {
        delete wsTcp_;
        wsTcp_ = nullptr;
    }
}

bool ServerTransport::httpListening() const {
    return http_ && http_->isListening();
}
bool ServerTransport::wsListening() const {
    return wsTcp_ && wsTcp_->isListening();
}

void ServerTransport::acceptHTTP(qintptr descriptor) {
    const quint64 id = nextID_++;
    auto *connection = new HTTPConnection(id, descriptor, this);
    httpConnections_.insert(id, connection);
    connect(connection, &QObject::destroyed, this, [this, id] { httpConnections_.remove(id); });
    connect(connection, &HTTPConnection::requestReady, this,
            [this](quint64 connectionID, const HTTPRequest &request) {
                if (hooks_.request)
                    hooks_.request(connectionID, request);
            });
}

void ServerTransport::reply(quint64 connection, const QByteArray &bytes) {
    if (HTTPConnection *target = httpConnections_.value(connection))
        target->reply(bytes);
}

void ServerTransport::acceptWSConnection() {
    while (QTcpSocket *socket = wsTcp_->nextPendingConnection())
        ws_->handleConnection(socket);
}

void ServerTransport::socketOpened() {
    while (QWebSocket *socket = ws_->nextPendingConnection())
        watchSocket(nextID_++, socket);
}

void ServerTransport::watchSocket(quint64 id, QWebSocket *socket) {
    socket->setParent(this);
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->deleteLater(); // gone during the handshake: it never counted as open
        return;
    }
    socket->setMaxAllowedIncomingMessageSize(maxMessageBytes);
    sockets_.insert(id, socket);
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, id](const QString &text) { messageArrived(id, text.toUtf8()); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, id](const QByteArray &bytes) { messageArrived(id, bytes); });
    connect(socket, &QWebSocket::disconnected, this, [this, id, socket] {
        sockets_.remove(id);
        socket->deleteLater();
        if (hooks_.socketGone)
            hooks_.socketGone(id);
    });
    if (hooks_.socketReady)
        hooks_.socketReady(id);
}

void ServerTransport::messageArrived(quint64 id, const QByteArray &content) {
    if (hooks_.message)
        hooks_.message(id, content);
}

void ServerTransport::send(const QList<quint64> &sockets, const QString &text) {
    for (quint64 id : sockets)
        if (QWebSocket *socket = sockets_.value(id))
            socket->sendTextMessage(text);
}
