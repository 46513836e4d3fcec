#include "Quelp/server/HTTPConnection.h"

#include "Quelp/server/TimerWheel.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

HTTPConnection::HTTPConnection(quint64 id, qintptr descriptor, TimerWheel &wheel,
                               qsizetype &buffered, qsizetype bufferedLimit, QObject *parent)
    : QObject(parent), m_id(id), m_fd(int(descriptor)), m_wheel(wheel), m_buffered(buffered),
      m_bufferedLimit(bufferedLimit),
      m_reader(new QSocketNotifier(descriptor, QSocketNotifier::Read, this)) {
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    connect(m_reader, &QSocketNotifier::activated, this, &HTTPConnection::readable);
    setDeadline(requestTimeoutMs);
}

HTTPConnection::~HTTPConnection() {
    release();
    // The notifiers go before the descriptor they watch.
    delete m_reader;
    delete m_writer;
    if (m_fd >= 0)
        ::close(m_fd);
}

void HTTPConnection::start() {
    readRequest();
}

void HTTPConnection::setDeadline(qint64 fromNowMs) {
    m_deadline = m_wheel.now() + fromNowMs;
    m_wheel.schedule(m_id, m_deadline);
}

void HTTPConnection::checkDeadline() {
    if (m_phase == Phase::answering || m_phase == Phase::closed)
        return; // the answer is the main thread's; no deadline meanwhile
    if (m_wheel.now() >= m_deadline)
        close();
    else
        m_wheel.schedule(m_id, m_deadline);
}

void HTTPConnection::release() {
    m_buffered -= m_buffer.size();
    m_buffer.clear();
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
        if (m_buffered + readChunk > m_bufferedLimit) {
            close(); // all connections together hold as much as they may
            return;
        }
        m_buffer.resize(before + readChunk);
        const ssize_t got = ::recv(m_fd, m_buffer.data() + before, size_t(readChunk), 0);
        m_buffer.resize(before + std::max<qsizetype>(got, 0));
        m_buffered += std::max<qsizetype>(got, 0);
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
            release();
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
    setDeadline(writeTimeoutMs);
    writeSome();
}

void HTTPConnection::writeSome() {
    while (m_sent < m_outgoing.size()) {
        const ssize_t put = ::send(m_fd, m_outgoing.constData() + m_sent,
                                   size_t(m_outgoing.size() - m_sent), MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && wouldBlock(errno)) {
            if (!m_writer) {
                m_writer = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
                connect(m_writer, &QSocketNotifier::activated, this, &HTTPConnection::writeSome);
            }
            m_writer->setEnabled(true);
            return;
        }
        if (put < 0) {
            close(); // the peer is gone: nothing more to do
            return;
        }
        m_sent += put;
    }
    if (m_writer)
        m_writer->setEnabled(false);
    m_outgoing.clear();
    ::shutdown(m_fd, SHUT_WR);
    m_phase = Phase::draining;
    setDeadline(lingerMs);
    m_reader->setEnabled(true);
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
    release();
    m_reader->setEnabled(false);
    if (m_writer)
        m_writer->setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
    deleteLater();
}
