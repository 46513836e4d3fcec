#pragma once

#include "Quelp/platform/network/WebSocketListener.h"
#include "Quelp/server/HTTPConnection.h"
#include "WimbleCore/server/HTTPRequest.h"

#include <QDateTime>
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class HTTPPoller;
class Network;
class TimerWheel;
class WebSocketListener;

// The sockets of the local server: the HTTP and WebSocket listeners on 127.0.0.1 and every
// connection, all living on the server thread. It only moves bytes: it frames HTTP requests and
// WebSocket messages and hands them on as they came, knowing nothing of routes or state;
// whatever it learns goes out through `Hooks`, called on the server thread (the owner posts each
// call on to the main thread). The decisions that cannot wait for the main thread, the
// handshake's origin check and the answers that need nothing but the request, are the owner's
// functions. Connections are named by ids that are never reused within a run.
//
// The WebSocket side is the network module's (WebSocketListener), made once that module is
// loaded; this object keeps what both sides share: the connection ids, the clock and deadlines,
// and the cap.
//
// What a peer can make it hold is bounded: a request must be whole within a few seconds and a
// handshake done likewise; the WebSocket listener bounds frames and the messages waiting for
// the main thread, so the peer is slowed by its own connection; and past `connectionCap()`
// open connections the oldest idle ones are closed to make room.
class ServerTransport : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxBufferedRequests = 64 * 1'048'576;
    // Descriptors kept free of connections, for the rest of the program.
    static constexpr int reservedDescriptors = 192;

    // Tells the transport that one handed-on message has been handled; callable on any thread.
    using Handled = WebSocketListener::Handled;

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

    // Starts the HTTP listener; when it cannot listen, logs a line and stays off.
    void listen();
    // Starts the WebSocket listener, after `listen`; without the network's listener, or when
    // it cannot listen, it stays off (the latter with a log line).
    void listenWebSockets(Network &network);
    bool httpListening() const;
    bool wsListening() const;

    // Answers one HTTP connection and closes it; nothing when it is gone already.
    void reply(quint64 connection, const QByteArray &bytes);
    // Sends one text message to each listed socket that is still open.
    void send(const QList<quint64> &sockets, const QString &text);

private:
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
    WebSocketListener *m_ws = nullptr; // a child; none until the network module is loaded
    TimerWheel *m_wheel = nullptr;
    HTTPPoller *m_poller = nullptr;
    quint64 m_nextID = 1;
    qsizetype m_bufferedRequests = 0;
    std::unique_ptr<HTTPConnection::Shared> m_httpShared;
    // Open HTTP connections by id, so in the order they came.
    std::map<quint64, HTTPEntry> m_httpConnections;
    qint64 m_lastShedLogMs = -1;
};
