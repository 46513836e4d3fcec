#pragma once

#include "Quelp/platform/network/WebSocketListener.h"

#include <QHash>
#include <atomic>
#include <memory>

class QTcpServer;
class QWebSocket;
class QWebSocketServer;

// The WebSocket listener over QWebSocketServer. The listening socket is a QTcpServer of our
// own, so that it gets the HTTP side's backlog and every connection is watched from its first
// byte; the WebSocket layer takes each accepted socket over.
class QtWebSocketListener final : public WebSocketListener {
public:
    QtWebSocketListener(Hooks hooks, QObject *parent);
    ~QtWebSocketListener() override;

    bool listen(quint16 port, int backlog, QString *error) override;
    bool listening() const override;
    int connections() const override { return int(m_connections.size()); }
    quint64 oldestHandshake() const override;
    void closeHandshake(quint64 id) override;
    bool closeQuietest() override;
    void deadlineDue(quint64 id) override;
    void send(const QList<quint64> &sockets, const QString &text) override;

private:
    struct Socket;

    void accept(qintptr descriptor);
    void socketOpened();
    void watchSocket(QWebSocket *socket);
    void scan(Socket &socket);
    void forgetSocket(quint64 id);
    void messageArrived(quint64 id, const QByteArray &content);
    void resumeSockets();

    Hooks m_hooks;
    QTcpServer *m_tcp = nullptr;
    QWebSocketServer *m_ws = nullptr;
    // Accepted connections, from the TCP accept to their close, by id.
    QHash<quint64, std::shared_ptr<Socket>> m_connections;
    QMultiHash<quint16, quint64> m_handshaking;    // by the peer's port
    std::shared_ptr<std::atomic<int>> m_unhandled; // messages of all sockets not yet handled
};
