#include "Quelp/server/HTTPPoller.h"

#include "Quelp/server/EpollEventDispatcher.h"

#include <QSocketNotifier>
#include <QTimer>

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
    if (interest & (HTTPPoller::readable | HTTPPoller::readableLater))
        wanted |= EPOLLIN;
    if (interest & HTTPPoller::writable)
        wanted |= EPOLLOUT;
    return wanted;
}

bool later(std::uint32_t interest) {
    return (interest & HTTPPoller::readableLater) != 0;
}

} // namespace

HTTPPoller::HTTPPoller(Ready ready, QObject *parent)
    : QObject(parent), m_ready(std::move(ready)), m_later(::epoll_create1(EPOLL_CLOEXEC)),
      m_laterTimer(new QTimer(this)) {
    m_laterTimer->setSingleShot(true);
    m_laterTimer->setInterval(laterMs);
    connect(m_laterTimer, &QTimer::timeout, this, &HTTPPoller::serveLater);
    auto *loop = qobject_cast<EpollEventDispatcher *>(QAbstractEventDispatcher::instance());
    if (loop &&
        loop->takeDirectWatches([this](const EpollEventDispatcher::Readiness *ready_, int count) {
            m_batchSize = count;
            for (int i = 0; i < count; ++i)
                serve(ready_[i].key, ready_[i].events);
            serveLater();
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
    for (int fd : {m_epoll, m_later})
        if (fd >= 0)
            ::close(fd);
}

bool HTTPPoller::add(int fd, quint64 id, std::uint32_t interest) {
    if (later(interest))
        return watchLater(fd, id);
    if (m_loop)
        return m_loop->watch(fd, id, events(interest));
    epoll_event event{};
    event.events = events(interest);
    event.data.u64 = id;
    return ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

void HTTPPoller::change(int fd, quint64 id, std::uint32_t was, std::uint32_t interest) {
    if (later(was) && later(interest))
        return; // watched for the same in the same set
    if (later(was) || later(interest)) {
        // From one set to the other, which is rare: only a connection answered by the main
        // thread goes from the set waited on to the other.
        if (later(was)) {
            ::epoll_ctl(m_later, EPOLL_CTL_DEL, fd, nullptr);
            forget(was);
        } else if (m_loop) {
            m_loop->unwatch(fd);
        } else {
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        }
        add(fd, id, interest);
        return;
    }
    if (m_loop) {
        m_loop->changeWatch(fd, id, events(interest));
        return;
    }
    epoll_event event{};
    event.events = events(interest);
    event.data.u64 = id;
    ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &event);
}

bool HTTPPoller::watchLater(int fd, quint64 id) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = id;
    if (m_later < 0 || ::epoll_ctl(m_later, EPOLL_CTL_ADD, fd, &event) != 0)
        return false;
    ++m_laterCount;
    if (!m_laterTimer->isActive())
        m_laterTimer->start();
    return true;
}

void HTTPPoller::forget(std::uint32_t was) {
    if (later(was))
        --m_laterCount;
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
    serveLater();
}

void HTTPPoller::serveLater() {
    if (m_laterCount <= 0)
        return;
    std::array<epoll_event, batch> ready{};
    const int count = ::epoll_wait(m_later, ready.data(), batch, 0);
    for (int i = 0; i < count; ++i)
        serve(ready[size_t(i)].data.u64, ready[size_t(i)].events);
    if (m_laterCount > 0 && !m_laterTimer->isActive())
        m_laterTimer->start();
}

void HTTPPoller::serve(quint64 id, std::uint32_t what) {
    // A socket closed by an earlier one of the same batch is looked up by its id, which is never
    // reused, and found gone.
    m_ready(id, (what & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0, (what & (EPOLLOUT | EPOLLERR)) != 0);
}
