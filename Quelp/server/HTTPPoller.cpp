#include "Quelp/server/HTTPPoller.h"

#include "Quelp/server/EpollEventDispatcher.h"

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

HTTPPoller::HTTPPoller(Ready ready, QObject *parent) : QObject(parent), m_ready(std::move(ready)) {
    auto *loop = qobject_cast<EpollEventDispatcher *>(QAbstractEventDispatcher::instance());
    if (loop &&
        loop->takeDirectWatches([this](const EpollEventDispatcher::Readiness *ready_, int count) {
            m_batchSize = count;
            for (int i = 0; i < count; ++i)
                serve(ready_[i].key, ready_[i].events);
        })) {
        m_loop = loop;
        return;
    }
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0)
        return;
    m_notifier = new QSocketNotifier(m_epoll, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HTTPPoller::serveReady);
}

HTTPPoller::~HTTPPoller() {
    if (m_loop)
        m_loop->takeDirectWatches({});
    delete m_notifier; // before the descriptor it watches
    if (m_epoll >= 0)
        ::close(m_epoll);
}

bool HTTPPoller::add(int fd, quint64 id, std::uint32_t interest) {
    if (m_loop)
        return m_loop->watch(fd, id, events(interest));
    epoll_event event{};
    event.events = events(interest);
    event.data.u64 = id;
    return ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

void HTTPPoller::change(int fd, quint64 id, std::uint32_t interest) {
    if (m_loop) {
        m_loop->changeWatch(fd, id, events(interest));
        return;
    }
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
    for (int i = 0; i < count; ++i)
        serve(ready[size_t(i)].data.u64, ready[size_t(i)].events);
}

void HTTPPoller::serve(quint64 id, std::uint32_t what) {
    // A socket closed by an earlier one of the same batch is looked up by its id, which is never
    // reused, and found gone.
    m_ready(id, (what & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0, (what & (EPOLLOUT | EPOLLERR)) != 0);
}
