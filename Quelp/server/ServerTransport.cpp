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
    : QObject(parent), m_httpPort(httpPort), m_wsPort(wsPort), m_hooks(std::move(hooks)) {}

ServerTransport::~ServerTransport() {
    // The connections are deleted after our maps; let none of their last signals reach us.
    const QObjectList children = this->children();
    for (QObject *child : children)
        disconnect(child, nullptr, this, nullptr);
}

void ServerTransport::listen() {
    m_http = new DescriptorListener([this](qintptr descriptor) { acceptHTTP(descriptor); }, this);
    if (!listenOn(m_http, m_httpPort, "HTTP")) {
        delete m_http;
        m_http = nullptr;
    }

    // The WebSocket layer handles connections we accept ourselves, so that the listening
    // socket gets the same backlog as the HTTP one.
    m_ws = new QWebSocketServer(QStringLiteral("Quelp"), QWebSocketServer::NonSecureMode, this);
    m_ws->setMaxPendingConnections(std::numeric_limits<int>::max());
    connect(m_ws, &QWebSocketServer::originAuthenticationRequired, this,
            [this](QWebSocketCorsAuthenticator *check) {
                check->setAllowed(m_hooks.originAllowed && m_hooks.originAllowed(check->origin()));
            });
    connect(m_ws, &QWebSocketServer::newConnection, this, &ServerTransport::socketOpened);
    m_wsTcp = new QTcpServer(this);
    connect(m_wsTcp, &QTcpServer::newConnection, this, &ServerTransport::acceptWSConnection);
    if (!listenOn(m_wsTcp, m_wsPort, "WebSocket")) {
        delete m_wsTcp;
        m_wsTcp = nullptr;
    }
}

bool ServerTransport::httpListening() const {
    return m_http && m_http->isListening();
}
bool ServerTransport::wsListening() const {
    return m_wsTcp && m_wsTcp->isListening();
}

void ServerTransport::acceptHTTP(qintptr descriptor) {
    const quint64 id = m_nextID++;
    auto *connection = new HTTPConnection(id, descriptor, this);
    m_httpConnections.insert(id, connection);
    connect(connection, &QObject::destroyed, this, [this, id] { m_httpConnections.remove(id); });
    connect(connection, &HTTPConnection::requestReady, this,
            [this](quint64 connectionID, const HTTPRequest &request) {
                if (m_hooks.request)
                    m_hooks.request(connectionID, request);
            });
}

void ServerTransport::reply(quint64 connection, const QByteArray &bytes) {
    if (HTTPConnection *target = m_httpConnections.value(connection))
        target->reply(bytes);
}

void ServerTransport::acceptWSConnection() {
    while (QTcpSocket *socket = m_wsTcp->nextPendingConnection())
        m_ws->handleConnection(socket);
}

void ServerTransport::socketOpened() {
    while (QWebSocket *socket = m_ws->nextPendingConnection())
        watchSocket(m_nextID++, socket);
}

void ServerTransport::watchSocket(quint64 id, QWebSocket *socket) {
    socket->setParent(this);
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->deleteLater(); // gone during the handshake: it never counted as open
        return;
    }
    socket->setMaxAllowedIncomingMessageSize(maxMessageBytes);
    m_sockets.insert(id, socket);
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, id](const QString &text) { messageArrived(id, text.toUtf8()); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, id](const QByteArray &bytes) { messageArrived(id, bytes); });
    connect(socket, &QWebSocket::disconnected, this, [this, id, socket] {
        m_sockets.remove(id);
        socket->deleteLater();
        if (m_hooks.socketGone)
            m_hooks.socketGone(id);
    });
    if (m_hooks.socketReady)
        m_hooks.socketReady(id);
}

void ServerTransport::messageArrived(quint64 id, const QByteArray &content) {
    if (m_hooks.message)
        m_hooks.message(id, content);
}

void ServerTransport::send(const QList<quint64> &sockets, const QString &text) {
    for (quint64 id : sockets)
        if (QWebSocket *socket = m_sockets.value(id))
            socket->sendTextMessage(text);
}
