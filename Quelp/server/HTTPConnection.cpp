#include "Quelp/server/HTTPConnection.h"

#include <QTcpSocket>

HTTPConnection::HTTPConnection(quint64 id, QTcpSocket *socket, QObject *parent)
    : QObject(parent), id_(id), socket_(socket) {
    socket_->setParent(this);
    // Keep Qt from buffering more than one read's worth on our behalf: past the cap or after the
    // request, the rest stays in the kernel.
    socket_->setReadBufferSize(readChunk);
    connect(socket_, &QTcpSocket::readyRead, this, &HTTPConnection::readAvailable);
    connect(socket_, &QTcpSocket::readChannelFinished, this, &HTTPConnection::peerFinished);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            close();
    });
    connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    readAvailable();
}

void HTTPConnection::readAvailable() {
    while (!done_ && socket_->bytesAvailable() > 0) {
        const QByteArray piece = socket_->read(readChunk);
        if (piece.isEmpty())
            break;
        buffer_ += piece;
        if (buffer_.size() > maxBuffer) {
            close();
            return;
        }
        if (std::optional<HTTPRequest> request = HTTPRequest::parse(buffer_)) {
            done_ = true;
            buffer_.clear();
            emit requestReady(id_, *request);
            return;
        }
    }
}

void HTTPConnection::peerFinished() {
    readAvailable();
    if (!done_)
        close();
}

void HTTPConnection::reply(const QByteArray &bytes) {
    done_ = true;
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        close();
        return;
    }
    socket_->write(bytes);
    // Closes once everything written has been flushed, whether or not the peer still listens.
    socket_->disconnectFromHost();
}

void HTTPConnection::close() {
    done_ = true;
    socket_->abort();
    deleteLater();
}
