#pragma once

#include "Quelp/server/HTTPConnection.h"
#include "WimbleCore/server/HTTPRequest.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class HTTPPoller;
class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;
class TimerWheel;

// The sockets of the local server: the HTTP and WebSocket listeners on 127.0.0.1 and every
// connection, all living on the server thread. It only moves bytes: it frames HTTP requests and
// WebSocket messages and hands them on as they came, knowing nothing of routes or state;
// whatever it learns goes out through `Hooks`, called on the server thread (the owner posts each
// call on to the main thread). The decisions that cannot wait for the main thread, the
// handshake's origin check and the answers that need nothing but the request, are the owner's
// functions. Connections are named by ids that are never reused within a run.
//
// What a peer can make it hold is bounded: a request must be whole within a few seconds and a
// handshake done likewise; a frame announcing more than a message may hold, or one without a
// client's mask, closes its socket; a socket whose messages wait unhandled past
// `maxUnhandledPerSocket` (or all of them past `maxUnhandledTotal`) is not read until the main
// thread has caught up, so the peer is slowed by its own connection; and past `connectionCap()`
// open connections the oldest idle ones are closed to make room.
class ServerTransport : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxMessageBytes = 1'048'576;
    static constexpr int handshakeTimeoutMs = 5'000;
    static constexpr int maxUnhandledPerSocket = 64;
    static constexpr int maxUnhandledTotal = 256;
    // The WebSocket layer takes a frame's payload only once it is whole in the read buffer: the
    // buffer holds one largest frame with its header, and no more.
    static constexpr qint64 socketReadBuffer = maxMessageBytes + 14;
    static constexpr qsizetype maxBufferedRequests = 64 * 1'048'576;
    // Descriptors kept free of connections, for the rest of the program.
    static constexpr int reservedDescriptors = 192;

    // Tells the transport that one handed-on message has been handled; callable on any thread.
    using Handled = std::function<void()>;

    struct Hooks {
        // A request; an answer given here is sent at once, on the server thread.
        std::function<std::optional<QByteArray>(const HTTPRequest &request)> answerHere;
        std::function<void(quint64 connection, const HTTPRequest &request)> request;
        std::function<void(quint64 socket)> socketReady;
        std::function<void(quint64 socket)> socketGone;
        // The content of one text or binary message, as it arrived; `handled` must be called
        // once it has been.
        std::function<void(quint64 socket, const QByteArray &content, Handled handled)> message;
        // The handshake check; must be safe to call on the server thread.
        std::function<bool(const QString &origin)> originAllowed;
    };

    ServerTransport(quint16 httpPort, quint16 wsPort, Hooks hooks, QObject *parent = nullptr);
    ~ServerTransport() override;

    // How many connections may be open at once: the soft open-file limit less what the rest
    // of the program needs.
    static int connectionCap();

    // Starts both listeners; one that cannot listen logs a line and stays off.
    void listen();
    bool httpListening() const;
    bool wsListening() const;

    // Answers one HTTP connection and closes it; nothing when it is gone already.
    void reply(quint64 connection, const QByteArray &bytes);
    // Sends one text message to each listed socket that is still open.
    void send(const QList<quint64> &sockets, const QString &text);

private:
    struct Socket;

    struct HTTPEntry {
        std::unique_ptr<HTTPConnection> connection;
        std::uint32_t watched = 0; // what the poller watches its socket for
    };

    // Opens the HTTP listening socket and puts it in the poller's set; false when it cannot.
    bool listenHTTP();
    void acceptReady();
    void pauseAccepting();
    void acceptHTTP(int descriptor);
    void httpReady(quint64 id, bool readable, bool writable);
    void httpRequest(HTTPConnection &connection, const HTTPRequest &request);
    // After a connection was called from outside: gone when it closed, else watched for what
    // it waits for now.
    void settle(quint64 id);
    // Closes a connection and forgets it.
    void dropHTTP(std::map<quint64, HTTPEntry>::iterator entry);
    void acceptWS(qintptr descriptor);
    void socketOpened();
    void watchSocket(QWebSocket *socket);
    void scan(Socket &socket);
    void forgetSocket(quint64 id);
    void closeHandshake(quint64 id);
    void messageArrived(quint64 id, const QByteArray &content);
    void resumeSockets();
    void deadlineDue(quint64 id);
    bool makeRoom();
    bool shedOldestIdle();
    void noteShedding();
    int openConnections() const;

    quint16 m_httpPort;
    quint16 m_wsPort;
    Hooks m_hooks;
    int m_cap;
    // The HTTP listening socket, watched in the poller's set beside its connections, so that
    // the event loop wakes once for a connection's close and the next one's arrival.
    int m_httpListener = -1;
    QTcpServer *m_wsTcp = nullptr;
    QWebSocketServer *m_ws = nullptr;
    TimerWheel *m_wheel = nullptr;
    HTTPPoller *m_poller = nullptr;
    quint64 m_nextID = 1;
    qsizetype m_bufferedRequests = 0;
    std::unique_ptr<HTTPConnection::Shared> m_httpShared;
    // Open HTTP connections by id, so in the order they came.
    std::map<quint64, HTTPEntry> m_httpConnections;
    // Accepted WebSocket connections, from the TCP accept to their close, by id.
    QHash<quint64, std::shared_ptr<Socket>> m_wsConnections;
    QMultiHash<quint16, quint64> m_handshaking;    // by the peer's port
    std::shared_ptr<std::atomic<int>> m_unhandled; // messages of all sockets not yet handled
    bool m_resumeAsked = false;
    qint64 m_lastShedLogMs = -1;
};
