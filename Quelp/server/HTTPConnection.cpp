#include "Quelp/server/HTTPConnection.h"

#include "Quelp/server/HTTPPoller.h"
#include "Quelp/server/TimerWheel.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

HTTPConnection::HTTPConnection(quint64 id, int descriptor, Shared &shared)
    : m_id(id), m_fd(descriptor), m_shared(shared) {
    setDeadline(requestTimeoutMs);
}

HTTPConnection::~HTTPConnection() {
    close();
}

std::uint32_t HTTPConnection::interest() const {
    switch (m_phase) {
    case Phase::reading:
        return HTTPPoller::readable;
    case Phase::draining:
        // Answered: the peer's close is no hurry.
        return HTTPPoller::readableLater;
    case Phase::writing:
        return HTTPPoller::writable;
    case Phase::answering:
    case Phase::closed:
        break;
    }
    return HTTPPoller::none;
}

void HTTPConnection::start() {
    readRequest();
}

void HTTPConnection::setDeadline(qint64 fromNowMs) {
    m_deadline = m_shared.wheel.now() + fromNowMs;
    m_shared.wheel.schedule(m_id, m_deadline);
}

void HTTPConnection::checkDeadline() {
    if (m_phase == Phase::answering || m_phase == Phase::closed)
        return; // the answer is the main thread's; no deadline meanwhile
    if (m_shared.wheel.now() >= m_deadline)
        close();
    else
        m_shared.wheel.schedule(m_id, m_deadline);
}

void HTTPConnection::release() {
    m_shared.buffered -= m_buffer.size();
    m_buffer.clear();
}

void HTTPConnection::readable() {
    switch (m_phase) {
    case Phase::reading:
        readRequest();
        return;
    case Phase::draining:
        drain();
        return;
    case Phase::answering:
    case Phase::writing:
        // Not watched for reading now: the socket hung up or failed, and no one is left to
        // answer.
        close();
        return;
    case Phase::closed:
        return;
    }
}

void HTTPConnection::writable() {
    if (m_phase == Phase::writing)
        writeSome();
}

void HTTPConnection::readRequest() {
    while (m_phase == Phase::reading) {
        const qsizetype before = m_buffer.size();
        if (m_shared.buffered + readChunk > m_shared.bufferedLimit) {
            close(); // all connections together hold as much as they may
            return;
        }
        m_buffer.resize(before + readChunk);
        const ssize_t got = ::recv(m_fd, m_buffer.data() + before, size_t(readChunk), MSG_DONTWAIT);
        m_buffer.resize(before + std::max<qsizetype>(got, 0));
        m_shared.buffered += std::max<qsizetype>(got, 0);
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
            release();
            m_shared.requestReady(*this, *request);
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
                                   size_t(m_outgoing.size() - m_sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && wouldBlock(errno))
            return; // the poller says when there is room
        if (put < 0) {
            close(); // the peer is gone: nothing more to do
            return;
        }
        m_sent += put;
    }
    m_outgoing.clear();
    ::shutdown(m_fd, SHUT_WR);
    // The peer has hardly had time to see our end yet: what it still sends, and its close, are
    // read when the poller says they have come.
    m_phase = Phase::draining;
    setDeadline(lingerMs);
}

void HTTPConnection::drain() {
    char scratch[4096];
    for (;;) {
        const ssize_t got = ::recv(m_fd, scratch, sizeof scratch, MSG_DONTWAIT);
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
    ::close(m_fd); // which also takes it out of the poller's set
    m_fd = -1;
}
