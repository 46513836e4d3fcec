#include "Quelp/server/HTTPPoller.h"

#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/epoll.h>
#include <unistd.h>

namespace {

// Events taken per call; more wait for the next round of the event loop, so that other work of
// the thread (the WebSocket side) is not held up by a flood of connections.
constexpr int batch = 256;

std::uint32_t events(std::uint32_t interest) {
    std::uint32_t wanted = 0;
    if (interest & HTTPPoller::readable)
        wanted |= EPOLLIN;
    if (interest & HTTPPoller::writable)
        wanted |= EPOLLOUT;
    return wanted;
}

} // namespace

HTTPPoller::HTTPPoller(Ready ready, QObject *parent)
    : QObject(parent), m_epoll(::epoll_create1(EPOLL_CLOEXEC)), m_ready(std::move(ready)) {
    if (m_epoll < 0)
        return;
    m_notifier = new QSocketNotifier(m_epoll, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HTTPPoller::serveReady);
}

HTTPPoller::~HTTPPoller() {
    delete m_notifier; // before the descriptor it watches
    if (m_epoll >= 0)
        ::close(m_epoll);
}

bool HTTPPoller::add(int fd, quint64 id, std::uint32_t interest) {
    epoll_event event{};
    event.events = events(interest);
    event.data.u64 = id;
    return ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

void HTTPPoller::change(int fd, quint64 id, std::uint32_t interest) {
    epoll_event event{};
    event.events = events(interest);
    event.data.u64 = id;
    ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &event);
}

void HTTPPoller::serveReady() {
    std::array<epoll_event, batch> ready{};
    int count = 0;
    do {
        count = ::epoll_wait(m_epoll, ready.data(), batch, 0);
    } while (count < 0 && errno == EINTR);
    m_batchSize = std::max(count, 0);
    // A socket closed by an earlier one of the same batch is looked up by its id, which is never
    // reused, and found gone.
    for (int i = 0; i < count; ++i) {
        const std::uint32_t what = ready[size_t(i)].events;
        m_ready(ready[size_t(i)].data.u64, (what & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0,
                (what & (EPOLLOUT | EPOLLERR)) != 0);
    }
}
