#pragma once

#include "WimbleCore/server/HTTPRequest.h"

#include <QByteArray>
#include <cstdint>
#include <functional>

class TimerWheel;

// One connection to the HTTP listener, on the server thread, over the accepted socket itself.
// It reads in pieces of at most 65,536 bytes until the buffer holds a whole request, hands that
// on once and stops reading; the reply closes it. A read error, a buffer past 2,000,000 bytes
// (or past what all connections together may hold), a request not whole within
// `requestTimeoutMs`, or a peer that stops sending before a usable request arrived closes it
// without a reply.
//
// The socket is driven directly rather than through QTcpSocket, which tears the whole connection
// down as soon as the peer ends its sending side: a client that half-closes after its request
// (nc -N, socat, shutdown(SHUT_WR)) must still get its reply. After the reply our own side is
// shut, and what the peer still sends is read and dropped until it closes (or `lingerMs` pass),
// so that unread bytes never make the system reset the connection under the reply.
//
// A plain object, not a QObject: the transport's poller says when its socket is ready
// (`readable`, `writable`), and `interest()` says what it waits for next. Its deadlines are
// kept by the transport's one timer wheel, which calls `checkDeadline` with the connection's id.
// Once `closed()`, its owner deletes it; none of its functions deletes it.
class HTTPConnection {
public:
    static constexpr qsizetype readChunk = 65'536;
    static constexpr qsizetype maxBuffer = 2'000'000;
    static constexpr int lingerMs = 2'000;
    static constexpr int requestTimeoutMs = 5'000;
    static constexpr int writeTimeoutMs = 5'000;

    // What every connection of a transport shares: the wheel, the request bytes that all of
    // them hold (which may not pass `bufferedLimit`), and where a whole request goes. The
    // request's receiver may answer it at once, from within the call.
    struct Shared {
        TimerWheel &wheel;
        qsizetype &buffered;
        qsizetype bufferedLimit;
        std::function<void(HTTPConnection &connection, const HTTPRequest &request)> requestReady;
    };

    // Takes over `descriptor`, an accepted TCP socket. Every read and write of it is made
    // without blocking (MSG_DONTWAIT), which spares a system call per connection to make the
    // socket itself non-blocking.
    HTTPConnection(quint64 id, int descriptor, Shared &shared);
    ~HTTPConnection();
    HTTPConnection(const HTTPConnection &) = delete;
    HTTPConnection &operator=(const HTTPConnection &) = delete;

    quint64 id() const { return m_id; }
    int descriptor() const { return m_fd; }
    // What the socket is to be watched for now (HTTPPoller's interests).
    std::uint32_t interest() const;
    // Reads what has arrived already; the request, if whole, is handed on from here.
    void start();
    void readable();
    void writable();
    // Sends the reply, then shuts our side and closes once the peer has gone.
    void reply(const QByteArray &bytes);
    // Closes when the deadline of the current phase has passed.
    void checkDeadline();
    // Waiting for the peer (its request, or its close after our reply): may be shed.
    bool idle() const { return m_phase == Phase::reading || m_phase == Phase::draining; }
    bool closed() const { return m_phase == Phase::closed; }
    void close();

private:
    enum class Phase { reading, answering, writing, draining, closed };

    void readRequest();
    void drain();
    void writeSome();
    void setDeadline(qint64 fromNowMs);
    void release();

    quint64 m_id;
    int m_fd;
    Shared &m_shared;
    Phase m_phase = Phase::reading;
    qint64 m_deadline = 0;
    QByteArray m_buffer;
    QByteArray m_outgoing;
    qsizetype m_sent = 0;
};
