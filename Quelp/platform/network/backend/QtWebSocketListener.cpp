#include "Quelp/platform/network/backend/QtWebSocketListener.h"

#include "WimbleCore/server/WebSocketFrameScanner.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>
#include <limits>
#include <unistd.h>

namespace {

constexpr int acceptRetryMs = 100;

// Hands each accepted socket on as it is.
class DescriptorListener final : public QTcpServer {
public:
    DescriptorListener(std::function<void(qintptr)> accepted, QObject *parent)
        : QTcpServer(parent), accepted_(std::move(accepted)) {}

protected:
    void incomingConnection(qintptr descriptor) override { accepted_(descriptor); }

private:
    std::function<void(qintptr)> accepted_;
};

} // namespace

// One accepted connection: its TCP socket from the accept on, the WebSocket over it once the
// handshake is done, and what the bounds keep of it.
struct QtWebSocketListener::Socket {
    quint64 id = 0;
    QTcpSocket *tcp = nullptr;
    QWebSocket *ws = nullptr;
    WebSocketFrameScanner scanner{WebSocketListener::maxMessageBytes};
    qint64 scanned = 0; // bytes at the front of the read buffer that were scanned already
    std::shared_ptr<std::atomic<int>> unhandled = std::make_shared<std::atomic<int>>(0);
    bool paused = false;
    qint64 lastActivity = 0;
};

QtWebSocketListener::QtWebSocketListener(Hooks hooks, QObject *parent)
    : WebSocketListener(parent), m_hooks(std::move(hooks)),
      m_unhandled(std::make_shared<std::atomic<int>>(0)) {}

QtWebSocketListener::~QtWebSocketListener() {
    // The connections are deleted after our maps; let none of their last signals reach us.
    const QObjectList children = this->children();
    for (QObject *child : children)
        disconnect(child, nullptr, this, nullptr);
    for (const auto &socket : std::as_const(m_connections))
        if (socket->tcp)
            disconnect(socket->tcp, nullptr, this, nullptr);
}

bool QtWebSocketListener::listen(quint16 port, int backlog, QString *error) {
    m_ws = new QWebSocketServer(QStringLiteral("Quelp"), QWebSocketServer::NonSecureMode, this);
    m_ws->setMaxPendingConnections(std::numeric_limits<int>::max());
    m_ws->setHandshakeTimeout(std::chrono::milliseconds(handshakeTimeoutMs));
    connect(m_ws, &QWebSocketServer::originAuthenticationRequired, this,
            [this](QWebSocketCorsAuthenticator *check) {
                check->setAllowed(m_hooks.originAllowed(check->origin()));
            });
    connect(m_ws, &QWebSocketServer::newConnection, this, &QtWebSocketListener::socketOpened);
    m_tcp = new DescriptorListener([this](qintptr descriptor) { accept(descriptor); }, this);
    m_tcp->setListenBacklogSize(backlog);
    m_tcp->setMaxPendingConnections(std::numeric_limits<int>::max());
    // Out of descriptors, Qt stops accepting: room is made, and accepting taken up again.
    connect(m_tcp, &QTcpServer::acceptError, this, [this] {
        m_hooks.outOfDescriptors();
        QTimer::singleShot(acceptRetryMs, m_tcp, [tcp = m_tcp] { tcp->resumeAccepting(); });
    });
    if (m_tcp->listen(QHostAddress::LocalHost, port))
        return true;
    *error = m_tcp->errorString();
    delete m_tcp;
    m_tcp = nullptr;
    return false;
}

bool QtWebSocketListener::listening() const {
    return m_tcp && m_tcp->isListening();
}

quint64 QtWebSocketListener::oldestHandshake() const {
    quint64 oldest = 0;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it)
        if (!it.value()->ws && (oldest == 0 || it.key() < oldest))
            oldest = it.key();
    return oldest;
}

void QtWebSocketListener::deadlineDue(quint64 id) {
    // A handshake not done in time (the WebSocket layer's own time-out does not cover the
    // connections handed to it).
    if (const auto socket = m_connections.value(id); socket && !socket->ws)
        closeHandshake(id);
}

void QtWebSocketListener::closeHandshake(quint64 id) {
    const auto socket = m_connections.value(id);
    if (!socket)
        return;
    forgetSocket(id);
    socket->tcp->abort();
}

void QtWebSocketListener::accept(qintptr descriptor) {
    if (!m_hooks.admit()) {
        ::close(int(descriptor));
        return;
    }
    auto socket = std::make_shared<Socket>();
    socket->id = m_hooks.nextID();
    // No parent: the WebSocket layer takes the socket over and deletes it.
    socket->tcp = new QTcpSocket;
    if (!socket->tcp->setSocketDescriptor(descriptor)) {
        delete socket->tcp;
        ::close(int(descriptor));
        return;
    }
    socket->tcp->setReadBufferSize(socketReadBuffer);
    socket->lastActivity = m_hooks.now();
    const quint64 id = socket->id;
    m_connections.insert(id, socket);
    m_handshaking.insert(socket->tcp->peerPort(), id);
    // Connected before the WebSocket layer's own reader, so each piece is scanned before that
    // reader takes it.
    Socket *raw = socket.get();
    connect(socket->tcp, &QIODevice::readyRead, this, [this, raw] { scan(*raw); });
    connect(socket->tcp, &QObject::destroyed, this, [this, id] { forgetSocket(id); });
    m_hooks.deadline(id, socket->lastActivity + handshakeTimeoutMs);
    m_ws->handleConnection(socket->tcp);
}

void QtWebSocketListener::scan(Socket &socket) {
    if (!socket.ws)
        return; // the handshake, which the WebSocket layer reads and checks itself
    const qint64 available = socket.tcp->bytesAvailable();
    if (available <= socket.scanned)
        return;
    const QByteArray bytes = socket.tcp->peek(available);
    const auto verdict =
        socket.scanner.feed(bytes.constData() + socket.scanned, bytes.size() - socket.scanned);
    socket.scanned = bytes.size();
    if (verdict == WebSocketFrameScanner::Verdict::unmasked)
        socket.ws->close(QWebSocketProtocol::CloseCodeProtocolError,
                         QStringLiteral("frames from a client must be masked"));
    else if (verdict == WebSocketFrameScanner::Verdict::tooLarge)
        socket.ws->close(QWebSocketProtocol::CloseCodeTooMuchData);
}

void QtWebSocketListener::socketOpened() {
    while (QWebSocket *socket = m_ws->nextPendingConnection())
        watchSocket(socket);
}

void QtWebSocketListener::watchSocket(QWebSocket *webSocket) {
    webSocket->setParent(this);
    std::shared_ptr<Socket> socket;
    const QList<quint64> candidates = m_handshaking.values(webSocket->peerPort());
    for (quint64 candidate : candidates) {
        const auto found = m_connections.value(candidate);
        if (found && !found->ws && found->tcp->peerAddress() == webSocket->peerAddress()) {
            socket = found;
            m_handshaking.remove(webSocket->peerPort(), candidate);
            break;
        }
    }
    if (!socket || webSocket->state() != QAbstractSocket::ConnectedState) {
        webSocket->deleteLater(); // gone during the handshake: it never counted as open
        return;
    }
    const quint64 id = socket->id;
    socket->ws = webSocket;
    socket->scanned = 0; // what followed the handshake is the first frame
    webSocket->setMaxAllowedIncomingFrameSize(quint64(maxMessageBytes));
    webSocket->setMaxAllowedIncomingMessageSize(quint64(maxMessageBytes));
    Socket *raw = socket.get();
    // After the WebSocket layer's reader: what it left in the buffer was scanned already.
    connect(socket->tcp, &QIODevice::readyRead, this,
            [raw] { raw->scanned = raw->tcp->bytesAvailable(); });
    connect(webSocket, &QWebSocket::textMessageReceived, this,
            [this, id](const QString &text) { messageArrived(id, text.toUtf8()); });
    connect(webSocket, &QWebSocket::binaryMessageReceived, this,
            [this, id](const QByteArray &bytes) { messageArrived(id, bytes); });
    connect(webSocket, &QWebSocket::disconnected, this, [this, id] { forgetSocket(id); });
    m_hooks.socketReady(id);
}

void QtWebSocketListener::forgetSocket(quint64 id) {
    const std::shared_ptr<Socket> socket = m_connections.take(id);
    if (!socket)
        return;
    if (!socket->ws) {
        // Gone during the handshake; the WebSocket layer deletes the TCP socket itself.
        m_handshaking.remove(m_handshaking.key(id), id);
        return;
    }
    disconnect(socket->tcp, nullptr, this, nullptr);
    disconnect(socket->ws, nullptr, this, nullptr);
    socket->tcp->blockSignals(false);
    socket->ws->deleteLater();
    m_hooks.socketGone(id);
}

void QtWebSocketListener::messageArrived(quint64 id, const QByteArray &content) {
    const std::shared_ptr<Socket> socket = m_connections.value(id);
    if (!socket)
        return;
    socket->lastActivity = m_hooks.now();
    const int own = ++*socket->unhandled;
    const int all = ++*m_unhandled;
    if (!socket->paused && (own >= maxUnhandledPerSocket || all >= maxUnhandledTotal)) {
        // Not read any further until the messages have been handled: its bytes wait in the
        // system's buffers, and the peer's sending slows down.
        socket->paused = true;
        socket->tcp->blockSignals(true);
    }
    QPointer<QtWebSocketListener> self(this);
    m_hooks.message(id, content, [self, mine = socket->unhandled, total = m_unhandled] {
        const int ownLeft = --*mine;
        const int allLeft = --*total;
        const bool wake = ownLeft == 0 || ownLeft == maxUnhandledPerSocket / 2 || allLeft == 0 ||
                          allLeft == maxUnhandledTotal / 2;
        if (wake && self)
            QMetaObject::invokeMethod(
                self, [self] { self->resumeSockets(); }, Qt::QueuedConnection);
    });
}

void QtWebSocketListener::resumeSockets() {
    if (*m_unhandled >= maxUnhandledTotal)
        return;
    const QList<std::shared_ptr<Socket>> sockets = m_connections.values();
    for (const std::shared_ptr<Socket> &socket : sockets) {
        if (!socket->paused || *socket->unhandled >= maxUnhandledPerSocket)
            continue;
        socket->paused = false;
        socket->tcp->blockSignals(false);
        if (socket->tcp->state() != QAbstractSocket::ConnectedState) {
            forgetSocket(socket->id); // it closed while its signals were held
            continue;
        }
        // What waits in the buffer is read now, as if it had just come.
        if (socket->tcp->bytesAvailable() > 0)
            QMetaObject::invokeMethod(socket->tcp, "readyRead", Qt::QueuedConnection);
    }
}

bool QtWebSocketListener::closeQuietest() {
    std::shared_ptr<Socket> quiet;
    for (const std::shared_ptr<Socket> &socket : std::as_const(m_connections))
        if (socket->ws && *socket->unhandled == 0 &&
            (!quiet || socket->lastActivity < quiet->lastActivity))
            quiet = socket;
    if (!quiet)
        return false;
    quiet->ws->abort();
    forgetSocket(quiet->id);
    return true;
}

void QtWebSocketListener::send(const QList<quint64> &sockets, const QString &text) {
    for (quint64 id : sockets)
        if (const auto socket = m_connections.value(id); socket && socket->ws)
            socket->ws->sendTextMessage(text);
}
