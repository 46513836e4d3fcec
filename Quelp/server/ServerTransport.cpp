#include "Quelp/server/ServerTransport.h"

#include "Quelp/server/HTTPPoller.h"
#include "Quelp/server/TimerWheel.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/base/RoadTrace.h"
#include "WimbleCore/server/WebSocketFrameScanner.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Many add-on tabs and hook calls may connect at once; the default backlog of 50 would drop some.
constexpr int listenBacklog = 1024;
constexpr int minimumCap = 64;
constexpr int maximumCap = 16'384;
constexpr qint64 shedLogQuietMs = 60'000;
constexpr int acceptRetryMs = 100;
// The HTTP listener takes at most so many waiting connections each time the poller finds it
// ready, and the connections ready in the same round are served before it takes more, so that a
// stream of connections never starves the ones already open.
constexpr int acceptsBetweenServing = 8;
// The HTTP listening socket's name in the poller's set; connection ids start at 1.
constexpr quint64 listenerID = 0;

void logListenFailure(const char *what, quint16 port, const QString &reason) {
    Log::line(QStringLiteral("Quelp: local server could not listen for %1 on 127.0.0.1:%2 (%3)")
                  .arg(QLatin1String(what))
                  .arg(port)
                  .arg(reason));
}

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

// One accepted WebSocket connection: its TCP socket from the accept on, the WebSocket over it
// once the handshake is done, and what the bounds keep of it.
struct ServerTransport::Socket {
    quint64 id = 0;
    QTcpSocket *tcp = nullptr;
    QWebSocket *ws = nullptr;
    WebSocketFrameScanner scanner{ServerTransport::maxMessageBytes};
    qint64 scanned = 0; // bytes at the front of the read buffer that were scanned already
    std::shared_ptr<std::atomic<int>> unhandled = std::make_shared<std::atomic<int>>(0);
    bool paused = false;
    qint64 lastActivity = 0;
};

ServerTransport::ServerTransport(quint16 httpPort, quint16 wsPort, Hooks hooks, QObject *parent)
    : QObject(parent), m_httpPort(httpPort), m_wsPort(wsPort), m_hooks(std::move(hooks)),
      m_cap(connectionCap()), m_unhandled(std::make_shared<std::atomic<int>>(0)) {}

ServerTransport::~ServerTransport() {
    // The connections are deleted after our maps; let none of their last signals reach us.
    const QObjectList children = this->children();
    for (QObject *child : children)
        disconnect(child, nullptr, this, nullptr);
    for (const auto &socket : std::as_const(m_wsConnections))
        if (socket->tcp)
            disconnect(socket->tcp, nullptr, this, nullptr);
    if (m_httpListener >= 0)
        ::close(m_httpListener);
}

int ServerTransport::connectionCap() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return maximumCap;
    const auto soft = qint64(limit.rlim_cur);
    return int(std::clamp<qint64>(soft - reservedDescriptors, minimumCap, maximumCap));
}

void ServerTransport::listen() {
    m_wheel = new TimerWheel([this](quint64 id) { deadlineDue(id); }, this);
    m_poller = new HTTPPoller(
        [this](quint64 id, bool readable, bool writable) {
            if (id == listenerID)
                acceptReady();
            else
                httpReady(id, readable, writable);
        },
        this);
    m_httpShared = std::make_unique<HTTPConnection::Shared>(
        HTTPConnection::Shared{*m_wheel, m_bufferedRequests, maxBufferedRequests,
                               [this](HTTPConnection &connection, const HTTPRequest &request) {
                                   httpRequest(connection, request);
                               }});
    const auto start = [this](QTcpServer *server, quint16 port, const char *what) -> bool {
        server->setListenBacklogSize(listenBacklog);
        server->setMaxPendingConnections(std::numeric_limits<int>::max());
        // Out of descriptors, Qt stops accepting: make room and take up accepting again.
        connect(server, &QTcpServer::acceptError, this, [this, server] {
            shedOldestIdle();
            noteShedding();
            QTimer::singleShot(acceptRetryMs, server, [server] { server->resumeAccepting(); });
        });
        if (server->listen(QHostAddress::LocalHost, port))
            return true;
        logListenFailure(what, port, server->errorString());
        return false;
    };
    listenHTTP();

    // The WebSocket layer handles connections we accept ourselves, so that the listening
    // socket gets the same backlog as the HTTP one and each connection is watched from its
    // first byte.
    m_ws = new QWebSocketServer(QStringLiteral("Quelp"), QWebSocketServer::NonSecureMode, this);
    m_ws->setMaxPendingConnections(std::numeric_limits<int>::max());
    m_ws->setHandshakeTimeout(std::chrono::milliseconds(handshakeTimeoutMs));
    connect(m_ws, &QWebSocketServer::originAuthenticationRequired, this,
            [this](QWebSocketCorsAuthenticator *check) {
                check->setAllowed(m_hooks.originAllowed && m_hooks.originAllowed(check->origin()));
            });
    connect(m_ws, &QWebSocketServer::newConnection, this, &ServerTransport::socketOpened);
    m_wsTcp = new DescriptorListener([this](qintptr descriptor) { acceptWS(descriptor); }, this);
    if (!start(m_wsTcp, m_wsPort, "WebSocket")) {
        delete m_wsTcp;
        m_wsTcp = nullptr;
    }
}

bool ServerTransport::listenHTTP() {
    const auto fail = [this](int error) {
        logListenFailure("HTTP", m_httpPort, QString::fromLocal8Bit(std::strerror(error)));
        return false;
    };
    if (!m_poller->valid())
        return fail(EMFILE);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(errno);
    // A restarted Quelp binds its port while the last run's connections still wait out their close.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_httpPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fd, listenBacklog) != 0 || !m_poller->add(fd, listenerID, HTTPPoller::readable)) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    m_httpListener = fd;
    return true;
}

void ServerTransport::acceptReady() {
    // When the listener is all that woke us, one connection has most likely come: take it and
    // spare the call that would find no other (the set reports the listener again if there is).
    const int most = m_poller->batchSize() == 1 ? 1 : acceptsBetweenServing;
    for (int taken = 0; taken < most; ++taken) {
        // Connections are read and written with MSG_DONTWAIT: no need to make them non-blocking.
        const int descriptor = ::accept4(m_httpListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor >= 0) {
            acceptHTTP(descriptor);
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            pauseAccepting();
            return;
        }
        // Otherwise one connection failed before it was taken (reset, aborted): go on.
    }
}

void ServerTransport::pauseAccepting() {
    // Out of descriptors: make room and take up accepting again a little later, rather than
    // spin on a listener that stays ready.
    m_poller->change(m_httpListener, listenerID, HTTPPoller::readable, HTTPPoller::none);
    shedOldestIdle();
    noteShedding();
    QTimer::singleShot(acceptRetryMs, this, [this] {
        if (m_httpListener >= 0)
            m_poller->change(m_httpListener, listenerID, HTTPPoller::none, HTTPPoller::readable);
    });
}

bool ServerTransport::httpListening() const {
    return m_httpListener >= 0;
}
bool ServerTransport::wsListening() const {
    return m_wsTcp && m_wsTcp->isListening();
}

int ServerTransport::openConnections() const {
    return int(m_httpConnections.size() + m_wsConnections.size());
}

void ServerTransport::acceptHTTP(int descriptor) {
    if (!makeRoom()) {
        ::close(descriptor);
        return;
    }
    const quint64 id = m_nextID++;
    auto connection = std::make_unique<HTTPConnection>(id, descriptor, *m_httpShared);
    HTTPConnection &made = *connection;
    m_httpConnections.emplace(id, HTTPEntry{std::move(connection), HTTPPoller::none});
    made.start(); // a request that came with the connection is answered before it is watched
    if (made.closed()) {
        m_httpConnections.erase(id);
        return;
    }
    HTTPEntry &entry = m_httpConnections.at(id);
    const std::uint32_t interest = m_poller->placed(made.interest());
    if (!m_poller->add(made.descriptor(), id, interest))
        m_httpConnections.erase(id); // closes it
    else
        entry.watched = interest;
}

void ServerTransport::httpRequest(HTTPConnection &connection, const HTTPRequest &request) {
    if (m_hooks.answerHere)
        if (const std::optional<QByteArray> answer = m_hooks.answerHere(request)) {
            connection.reply(*answer);
            return;
        }
    RoadTrace::mark("request-read");
    if (m_hooks.request)
        m_hooks.request(connection.id(), request);
}

void ServerTransport::httpReady(quint64 id, bool readable, bool writable) {
    const auto found = m_httpConnections.find(id);
    if (found == m_httpConnections.end())
        return;
    HTTPConnection &connection = *found->second.connection;
    if (writable)
        connection.writable();
    if (readable)
        connection.readable();
    settle(id);
}

void ServerTransport::settle(quint64 id) {
    const auto found = m_httpConnections.find(id);
    if (found == m_httpConnections.end())
        return;
    HTTPEntry &entry = found->second;
    if (entry.connection->closed()) {
        dropHTTP(found);
        return;
    }
    const std::uint32_t interest = m_poller->placed(entry.connection->interest());
    if (interest != entry.watched) {
        m_poller->change(entry.connection->descriptor(), id, entry.watched, interest);
        entry.watched = interest;
    }
}

void ServerTransport::dropHTTP(std::map<quint64, HTTPEntry>::iterator entry) {
    m_poller->forget(entry->second.watched);
    m_httpConnections.erase(entry);
}

void ServerTransport::reply(quint64 connection, const QByteArray &bytes) {
    const auto found = m_httpConnections.find(connection);
    if (found == m_httpConnections.end())
        return;
    found->second.connection->reply(bytes);
    RoadTrace::mark("reply-sent");
    settle(connection);
}

void ServerTransport::deadlineDue(quint64 id) {
    if (const auto found = m_httpConnections.find(id); found != m_httpConnections.end()) {
        found->second.connection->checkDeadline();
        settle(id);
        return;
    }
    // A handshake not done in time (the WebSocket layer's own time-out does not cover the
    // connections handed to it).
    if (const auto socket = m_wsConnections.value(id); socket && !socket->ws)
        closeHandshake(id);
}

void ServerTransport::closeHandshake(quint64 id) {
    const auto socket = m_wsConnections.value(id);
    if (!socket)
        return;
    forgetSocket(id);
    socket->tcp->abort();
}

void ServerTransport::acceptWS(qintptr descriptor) {
    if (!makeRoom()) {
        ::close(int(descriptor));
        return;
    }
    auto socket = std::make_shared<Socket>();
    socket->id = m_nextID++;
    // No parent: the WebSocket layer takes the socket over and deletes it.
    socket->tcp = new QTcpSocket;
    if (!socket->tcp->setSocketDescriptor(descriptor)) {
        delete socket->tcp;
        ::close(int(descriptor));
        return;
    }
    socket->tcp->setReadBufferSize(socketReadBuffer);
    socket->lastActivity = m_wheel->now();
    const quint64 id = socket->id;
    m_wsConnections.insert(id, socket);
    m_handshaking.insert(socket->tcp->peerPort(), id);
    // Connected before the WebSocket layer's own reader, so each piece is scanned before that
    // reader takes it.
    Socket *raw = socket.get();
    connect(socket->tcp, &QIODevice::readyRead, this, [this, raw] { scan(*raw); });
    connect(socket->tcp, &QObject::destroyed, this, [this, id] { forgetSocket(id); });
    m_wheel->schedule(id, m_wheel->now() + handshakeTimeoutMs);
    m_ws->handleConnection(socket->tcp);
}

void ServerTransport::scan(Socket &socket) {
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

void ServerTransport::socketOpened() {
    while (QWebSocket *socket = m_ws->nextPendingConnection())
        watchSocket(socket);
}

void ServerTransport::watchSocket(QWebSocket *webSocket) {
    webSocket->setParent(this);
    std::shared_ptr<Socket> socket;
    const QList<quint64> candidates = m_handshaking.values(webSocket->peerPort());
    for (quint64 candidate : candidates) {
        const auto found = m_wsConnections.value(candidate);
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
    if (m_hooks.socketReady)
        m_hooks.socketReady(id);
}

void ServerTransport::forgetSocket(quint64 id) {
    const std::shared_ptr<Socket> socket = m_wsConnections.take(id);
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
    if (m_hooks.socketGone)
        m_hooks.socketGone(id);
}

void ServerTransport::messageArrived(quint64 id, const QByteArray &content) {
    const std::shared_ptr<Socket> socket = m_wsConnections.value(id);
    if (!socket || !m_hooks.message)
        return;
    socket->lastActivity = m_wheel->now();
    const int own = ++*socket->unhandled;
    const int all = ++*m_unhandled;
    if (!socket->paused && (own >= maxUnhandledPerSocket || all >= maxUnhandledTotal)) {
        // Not read any further until the main thread has caught up: its bytes wait in the
        // system's buffers, and the peer's sending slows down.
        socket->paused = true;
        socket->tcp->blockSignals(true);
    }
    QPointer<ServerTransport> self(this);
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

void ServerTransport::resumeSockets() {
    if (*m_unhandled >= maxUnhandledTotal)
        return;
    const QList<std::shared_ptr<Socket>> sockets = m_wsConnections.values();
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

bool ServerTransport::makeRoom() {
    if (openConnections() < m_cap)
        return true;
    noteShedding();
    return shedOldestIdle();
}

bool ServerTransport::shedOldestIdle() {
    // First the connections that have sent nothing usable yet (oldest first: they came in
    // order of their ids), then the open sockets quiet the longest.
    quint64 oldest = 0;
    for (const auto &[id, entry] : m_httpConnections)
        if (entry.connection->idle()) {
            oldest = id;
            break;
        }
    for (auto it = m_wsConnections.cbegin(); it != m_wsConnections.cend(); ++it)
        if (!it.value()->ws && (oldest == 0 || it.key() < oldest))
            oldest = it.key();
    if (oldest != 0) {
        if (const auto http = m_httpConnections.find(oldest); http != m_httpConnections.end())
            dropHTTP(http); // which closes it
        else
            closeHandshake(oldest);
        return true;
    }
    std::shared_ptr<Socket> quiet;
    for (const std::shared_ptr<Socket> &socket : std::as_const(m_wsConnections))
        if (*socket->unhandled == 0 && (!quiet || socket->lastActivity < quiet->lastActivity))
            quiet = socket;
    if (!quiet)
        return false;
    quiet->ws->abort();
    forgetSocket(quiet->id);
    return true;
}

void ServerTransport::noteShedding() {
    const qint64 now = m_wheel->now();
    if (m_lastShedLogMs >= 0 && now - m_lastShedLogMs < shedLogQuietMs)
        return;
    m_lastShedLogMs = now;
    Log::line(QStringLiteral("Quelp: local server reached its limit of %1 open connections; "
                             "closing the oldest idle ones")
                  .arg(m_cap));
}

void ServerTransport::send(const QList<quint64> &sockets, const QString &text) {
    for (quint64 id : sockets)
        if (const auto socket = m_wsConnections.value(id); socket && socket->ws)
            socket->ws->sendTextMessage(text);
}
