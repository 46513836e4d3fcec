#include "Quelp/server/HTTPConnection.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

HTTPConnection::HTTPConnection(quint64 id, qintptr descriptor, QObject *parent)
    : QObject(parent), id_(id), fd_(int(descriptor)),
      reader_(new QSocketNotifier(descriptor, QSocketNotifier::Read, this)),
      writer_(new QSocketNotifier(descriptor, QSocketNotifier::Write, this)) {
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    writer_->setEnabled(false);
    connect(reader_, &QSocketNotifier::activated, this, &HTTPConnection::readable);
    connect(writer_, &QSocketNotifier::activated, this, &HTTPConnection::writeSome);
}

HTTPConnection::~HTTPConnection() {
    // The notifiers go before the descriptor they watch.
    delete reader_;
    delete writer_;
    if (fd_ >= 0)
        ::close(fd_);
}

void HTTPConnection::readable() {
    if (phase_ == Phase::reading)
        readRequest();
    else if (phase_ == Phase::draining)
        drain();
}

void HTTPConnection::readRequest() {
    while (phase_ == Phase::reading) {
        const qsizetype before = buffer_.size();
        buffer_.resize(before + readChunk);
        const ssize_t got = ::recv(fd_, buffer_.data() + before, size_t(readChunk), 0);
        buffer_.resize(before + std::max<qsizetype>(got, 0));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && wouldBlock(errno))
            return;
        if (got <= 0) {
            close(); // a read error, or the peer finished before a usable request arrived
            return;
        }
        if (buffer_.size() > maxBuffer) {
            close();
            return;
        }
        if (std::optional<HTTPRequest> request = HTTPRequest::parse(buffer_)) {
            // Bytes after the request are never read; the peer may end its side meanwhile.
            phase_ = Phase::answering;
            reader_->setEnabled(false);
            buffer_.clear();
            emit requestReady(id_, *request);
            return;
        }
    }
}

void HTTPConnection::reply(const QByteArray &bytes) {
    if (phase_ != Phase::answering)
        return;
    phase_ = Phase::writing;
    outgoing_ = bytes;
    writeSome();
}

void HTTPConnection::writeSome() {
    while (sent_ < outgoing_.size()) {
        const ssize_t put = ::send(fd_, outgoing_.constData() + sent_,
                                   size_t(outgoing_.size() - sent_), MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && wouldBlock(errno)) {
            writer_->setEnabled(true);
            return;
        }
        if (put < 0) {
            close(); // the peer is gone: nothing more to do
            return;
        }
        sent_ += put;
    }
    writer_->setEnabled(false);
    outgoing_.clear();
    ::shutdown(fd_, SHUT_WR);
    phase_ = Phase::draining;
    reader_->setEnabled(true);
    QTimer::singleShot(lingerMs, this, &HTTPConnection::close);
    drain();
}

void HTTPConnection::drain() {
    char scratch[4096];
    for (;;) {
        const ssize_t got = ::recv(fd_, scratch, sizeof scratch, 0);
        if (got > 0 || (got < 0 && errno == EINTR))
            continue;
        if (got < 0 && wouldBlock(errno))
            return;
        close(); // the peer has closed too
        return;
    }
}

void HTTPConnection::close() {
    if (phase_ == Phase::closed)
        return;
    phase_ = Phase::closed;
    reader_->setEnabled(false);
    writer_->setEnabled(false);
    ::close(fd_);
    fd_ = -1;
    deleteLater();
}
