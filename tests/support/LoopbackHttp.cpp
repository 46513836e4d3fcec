/*
 * Answers HTTP requests on a loopback port that the system picks. Each accepted socket feeds
 * readFrom, which gathers bytes in the socket's own "buffer" property until the head and body are
 * complete, then parses them and calls the handler. Its response is written and the connection
 * closed, or the socket is held open. All of this is driven by signals, so an event loop must run.
 */
#include "tests/support/LoopbackHttp.h"

#include <QTcpSocket>

LoopbackHttp::LoopbackHttp(Handler handler, QObject *parent)
    : QObject(parent), handler_(std::move(handler)) {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void LoopbackHttp::readFrom(QTcpSocket *socket) {
    // A request may come in pieces, so each arrival adds to the earlier bytes and parsing starts
    // over.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = QString::fromLatin1(first.value(0));
    request.path = QString::fromLatin1(first.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(QString::fromLatin1(lines[i].left(colon)).trimmed().toLower(),
                                   QString::fromLatin1(lines[i].mid(colon + 1)).trimmed());
    }
    // A missing header counts as 0. With headEnd 40 and length 10, the request is complete at 54
    // bytes.
    const qsizetype length = request.headers.value(QStringLiteral("content-length")).toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    socket->setProperty("buffer", QByteArray());
    const std::optional<Response> response = handler_(request);
    if (!response) {
        // Connected only for held requests, so closing after a response is not counted.
        connect(socket, &QTcpSocket::disconnected, this, [this] { ++abandoned_; });
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response->status) + " Status\r\n" +
                     "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                     QByteArray::number(response->body.size()) + "\r\n\r\n" + response->body;
    socket->write(out);
    socket->disconnectFromHost();
}
