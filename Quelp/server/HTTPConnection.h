#pragma once

#include "WimbleCore/server/HTTPRequest.h"

#include <QObject>

class QSocketNotifier;

// One connection to the HTTP listener, on the server thread, over the accepted socket itself.
// It reads in pieces of at most 65,536 bytes until the buffer holds a whole request, hands that
// on once and stops reading; the reply closes it. A read error, a buffer past 2,000,000 bytes, or
// a peer that stops sending before a usable request arrived closes it without a reply.
//
// The socket is driven directly rather than through QTcpSocket, which tears the whole connection
// down as soon as the peer ends its sending side: a client that half-closes after its request
// (nc -N, socat, shutdown(SHUT_WR)) must still get its reply. After the reply our own side is
// shut, and what the peer still sends is read and dropped until it closes (or `lingerMs` pass),
// so that unread bytes never make the system reset the connection under the reply.
// It deletes itself when closed.
class HTTPConnection : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype readChunk = 65'536;
    static constexpr qsizetype maxBuffer = 2'000'000;
    static constexpr int lingerMs = 2'000;

    // Takes over `descriptor`, an accepted TCP socket.
    HTTPConnection(quint64 id, qintptr descriptor, QObject *parent = nullptr);
    ~HTTPConnection() override;

    quint64 id() const { return m_id; }
    // Sends the reply, then shuts our side and closes once the peer has gone.
    void reply(const QByteArray &bytes);

signals:
    void requestReady(quint64 id, const HTTPRequest &request);

private:
    enum class Phase { reading, answering, writing, draining, closed };

    void readable();
    void readRequest();
    void drain();
    void writeSome();
    void close();

    quint64 m_id;
    int m_fd;
    QSocketNotifier *m_reader;
    QSocketNotifier *m_writer;
    Phase m_phase = Phase::reading;
    QByteArray m_buffer;
    QByteArray m_outgoing;
    qsizetype m_sent = 0;
};
