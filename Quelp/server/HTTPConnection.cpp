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
    : QObject(parent), m_id(id), m_fd(int(descriptor)),
      m_reader(new QSocketNotifier(descriptor, QSocketNotifier::Read, this)),
      m_writer(new QSocketNotifier(descriptor, QSocketNotifier::Write, this)) {
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_writer->setEnabled(false);
    connect(m_reader, &QSocketNotifier::activated, this, &HTTPConnection::readable);
    connect(m_writer, &QSocketNotifier::activated, this, &HTTPConnection::writeSome);
}

HTTPConnection::~HTTPConnection() {
    // The notifiers go before the descriptor they watch.
    delete m_reader;
    delete m_writer;
    if (m_fd >= 0)
        ::close(m_fd);
}

void HTTPConnection::readable() {
    if (m_phase == Phase::reading)
        readRequest();
    else if (m_phase == Phase::draining)
        drain();
}

void HTTPConnection::readRequest() {
    while (m_phase == Phase::reading) {
        const qsizetype before = m_buffer.size();
        m_buffer.resize(before + readChunk);
        const ssize_t got = ::recv(m_fd, m_buffer.data() + before, size_t(readChunk), 0);
        m_buffer.resize(before + std::max<qsizetype>(got, 0));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && wouldBlock(errno))
            return;
        if (got <= 0) {
            close(); // a read error, or the peer finished before a usable request arrived
            return;
        }
        if (m_buffer.size() > maxBuffer) {
            close();
            return;
        }
        if (std::optional<HTTPRequest> request = HTTPRequest::parse(m_buffer)) {
            // Bytes after the request are never read; the peer may end its side meanwhile.
            m_phase = Phase::answering;
            m_reader->setEnabled(false);
            m_buffer.clear();
            emit requestReady(m_id, *request);
            return;
        }
    }
}

void HTTPConnection::reply(const QByteArray &bytes) {
    if (m_phase != Phase::answering)
        return;
    m_phase = Phase::writing;
    m_outgoing = bytes;
    writeSome();
}

void HTTPConnection::writeSome() {
    while (m_sent < m_outgoing.size()) {
        const ssize_t put = ::send(m_fd, m_outgoing.constData() + m_sent,
                                   size_t(m_outgoing.size() - m_sent), MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && wouldBlock(errno)) {
            m_writer->setEnabled(true);
            return;
        }
        if (put < 0) {
            close(); // the peer is gone: nothing more to do
            return;
        }
        m_sent += put;
    }
    m_writer->setEnabled(false);
    m_outgoing.clear();
    ::shutdown(m_fd, SHUT_WR);
    m_phase = Phase::draining;
    m_reader->setEnabled(true);
    QTimer::singleShot(lingerMs, this, &HTTPConnection::close);
    drain();
}

void HTTPConnection::drain() {
    char scratch[4096];
    for (;;) {
        const ssize_t got = ::recv(m_fd, scratch, sizeof scratch, 0);
        if (got > 0 || (got < 0 && errno == EINTR))
            continue;
        if (got < 0 && wouldBlock(errno))
            return;
        close(); // the peer has closed too
        return;
    }
}

void HTTPConnection::close() {
    if (m_phase == Phase::closed)
        return;
    m_phase = Phase::closed;
    m_reader->setEnabled(false);
    m_writer->setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
    deleteLater();
}
