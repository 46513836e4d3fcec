#pragma once

#include "WimbleCore/server/HTTPRequest.h"

#include <QObject>

class QTcpSocket;

// One connection to the HTTP listener, on the server thread. It reads in pieces of at most
// 65,536 bytes until the buffer holds a whole request, hands that on once and stops reading;
// the reply closes it. A read error, a buffer past 2,000,000 bytes, or a peer that stops sending
// before a usable request arrived closes it without a reply. It deletes itself when closed.
class HTTPConnection : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype readChunk = 65'536;
    static constexpr qsizetype maxBuffer = 2'000'000;

    HTTPConnection(quint64 id, QTcpSocket *socket, QObject *parent = nullptr);

    quint64 id() const { return id_; }
    // Sends the reply and closes the connection once the bytes are handed to the system.
    void reply(const QByteArray &bytes);

signals:
    void requestReady(quint64 id, const HTTPRequest &request);

private:
    void readAvailable();
    void peerFinished();
    void close();

    quint64 id_;
    QTcpSocket *socket_;
    QByteArray buffer_;
    bool done_ = false; // a request was handed on, or the connection is closing
};
