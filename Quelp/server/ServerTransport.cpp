#include "Quelp/server/ServerTransport.h"

#include "Quelp/platform/network/Network.h"
#include "Quelp/server/HTTPPoller.h"
#include "Quelp/server/TimerWheel.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/base/RoadTrace.h"

#include <QTimer>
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

} // namespace

ServerTransport::ServerTransport(quint16 httpPort, quint16 wsPort, Hooks hooks, QObject *parent)
    : QObject(parent), m_httpPort(httpPort), m_wsPort(wsPort), m_hooks(std::move(hooks)),
      m_cap(connectionCap()) {}

ServerTransport::~ServerTransport() {
    // The WebSocket side calls back into this object: it goes first, while all here is whole.
    delete m_ws;
    m_ws = nullptr;
    // The connections are deleted after our maps; let none of their last signals reach us.
    const QObjectList children = this->children();
    for (QObject *child : children)
        disconnect(child, nullptr, this, nullptr);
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
    listenHTTP();
}

void ServerTransport::listenWebSockets(Network &network) {
    if (m_ws)
        return;
    WebSocketListener::Hooks hooks;
    hooks.nextID = [this] { return m_nextID++; };
    hooks.admit = [this] { return makeRoom(); };
    hooks.outOfDescriptors = [this] {
        shedOldestIdle();
        noteShedding();
    };
    hooks.now = [this] { return m_wheel->now(); };
    hooks.deadline = [this](quint64 id, qint64 atMs) { m_wheel->schedule(id, atMs); };
    hooks.socketReady = [this](quint64 socket) {
        if (m_hooks.socketReady)
            m_hooks.socketReady(socket);
    };
    hooks.socketGone = [this](quint64 socket) {
        if (m_hooks.socketGone)
            m_hooks.socketGone(socket);
    };
    hooks.message = [this](quint64 socket, const QByteArray &content, Handled handled) {
        if (m_hooks.message)
            m_hooks.message(socket, content, std::move(handled));
        else
            handled();
    };
    hooks.originAllowed = [this](const QString &origin) {
        return m_hooks.originAllowed && m_hooks.originAllowed(origin);
    };
    m_ws = network.makeWebSocketListener(std::move(hooks), this);
    if (!m_ws)
        return; // the network said why
    QString error;
    if (!m_ws->listen(m_wsPort, listenBacklog, &error)) {
        logListenFailure("WebSocket", m_wsPort, error);
        delete m_ws;
        m_ws = nullptr;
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
    return m_ws && m_ws->listening();
}

int ServerTransport::openConnections() const {
    return int(m_httpConnections.size()) + (m_ws ? m_ws->connections() : 0);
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
    if (m_ws)
        m_ws->deadlineDue(id);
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
    if (const quint64 handshake = m_ws ? m_ws->oldestHandshake() : 0;
        handshake != 0 && (oldest == 0 || handshake < oldest))
        oldest = handshake;
    if (oldest != 0) {
        if (const auto http = m_httpConnections.find(oldest); http != m_httpConnections.end())
            dropHTTP(http); // which closes it
        else
            m_ws->closeHandshake(oldest);
        return true;
    }
    return m_ws && m_ws->closeQuietest();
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
    if (m_ws)
        m_ws->send(sockets, text);
}
