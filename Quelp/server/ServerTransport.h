#pragma once

#include "WimbleCore/server/HTTPRequest.h"

#include <QHash>
#include <QObject>
#include <functional>

class HTTPConnection;
class QTcpServer;
class QWebSocket;
class QWebSocketServer;

// The sockets of the local server: the HTTP and WebSocket listeners on 127.0.0.1 and every
// connection, all living on the server thread. It only moves bytes: it frames HTTP requests and
// WebSocket messages and hands them on as they came, knowing nothing of routes or state;
// whatever it learns goes out through `Hooks`, called on the server thread (the owner posts each
// call on to the main thread). The one decision that cannot wait for the main thread, the
// handshake's origin check, is the owner's function. Connections are named by ids that are
// never reused within a run.
class ServerTransport : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxMessageBytes = 1'048'576;

    struct Hooks {
        std::function<void(quint64 connection, const HTTPRequest &request)> request;
        std::function<void(quint64 socket)> socketReady;
        std::function<void(quint64 socket)> socketGone;
        // The content of one text or binary message, as it arrived.
        std::function<void(quint64 socket, const QByteArray &content)> message;
        // The handshake check; must be safe to call on the server thread.
        std::function<bool(const QString &origin)> originAllowed;
    };

    ServerTransport(quint16 httpPort, quint16 wsPort, Hooks hooks, QObject *parent = nullptr);
    ~ServerTransport() override;

    // Starts both listeners; one that cannot listen logs a line and stays off.
    void listen();
    bool httpListening() const;
    bool wsListening() const;

    // Answers one HTTP connection and closes it; nothing when it is gone already.
    void reply(quint64 connection, const QByteArray &bytes);
    // Sends one text message to each listed socket that is still open.
    void send(const QList<quint64> &sockets, const QString &text);

private:
    void acceptHTTP(qintptr descriptor);
    void acceptWSConnection();
    void socketOpened();
    void watchSocket(quint64 id, QWebSocket *socket);
    void messageArrived(quint64 id, const QByteArray &content);

    quint16 m_httpPort;
    quint16 m_wsPort;
    Hooks m_hooks;
    QTcpServer *m_http = nullptr;
    QTcpServer *m_wsTcp = nullptr;
    QWebSocketServer *m_ws = nullptr;
    quint64 m_nextID = 1;
    QHash<quint64, HTTPConnection *> m_httpConnections;
    QHash<quint64, QWebSocket *> m_sockets;
};
