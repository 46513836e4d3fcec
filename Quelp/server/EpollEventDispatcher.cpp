#include "Quelp/server/EpollEventDispatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <chrono>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Events taken per wake-up; more wait for the next turn, after the timers and posted events.
constexpr int batch = 256;
// How a registration is named in the set: a direct watch by its key with this bit, the eventfd
// by the other value; a notifier's descriptor by its number.
constexpr quint64 directBit = quint64(1) << 63;
constexpr quint64 wakeName = EpollEventDispatcher::keyLimit;

// What activates each type of notifier (QSocketNotifier::Read, Write, Exception): a hang-up
// or an error activates all of them, as in Qt's own loop, so that each learns of it.
constexpr std::array<std::uint32_t, 3> activating{
    EPOLLIN | EPOLLHUP | EPOLLERR, EPOLLOUT | EPOLLHUP | EPOLLERR, EPOLLPRI | EPOLLHUP | EPOLLERR};
constexpr std::array<std::uint32_t, 3> wanted{EPOLLIN, EPOLLOUT, EPOLLPRI};

bool control(int epoll, int op, int fd, quint64 name, std::uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = name;
    return ::epoll_ctl(epoll, op, fd, &event) == 0;
}

// Adds or changes a notifier's registration: the set may have lost the descriptor (closed and
// reopened under the same number before its notifiers were gone) or hold it still.
bool addOrChange(int epoll, int fd, quint64 name, std::uint32_t events, bool known) {
    if (control(epoll, known ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, name, events))
        return true;
    if (known && errno == ENOENT)
        return control(epoll, EPOLL_CTL_ADD, fd, name, events);
    if (!known && errno == EEXIST)
        return control(epoll, EPOLL_CTL_MOD, fd, name, events);
    return false;
}

} // namespace

EpollEventDispatcher::EpollEventDispatcher(QObject *parent)
    : QAbstractEventDispatcher(parent), m_epoll(::epoll_create1(EPOLL_CLOEXEC)),
      m_wakeEpoll(::epoll_create1(EPOLL_CLOEXEC)),
      m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!valid())
        return;
    control(m_epoll, EPOLL_CTL_ADD, m_wake, wakeName, EPOLLIN);
    control(m_wakeEpoll, EPOLL_CTL_ADD, m_wake, wakeName, EPOLLIN);
}

EpollEventDispatcher::~EpollEventDispatcher() {
    for (int fd : {m_epoll, m_wakeEpoll, m_wake})
        if (fd >= 0)
            ::close(fd);
}

qint64 EpollEventDispatcher::nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool EpollEventDispatcher::takeDirectWatches(Ready ready) {
    if (ready && m_direct)
        return false;
    m_direct = std::move(ready);
    return true;
}

bool EpollEventDispatcher::watch(int fd, quint64 key, std::uint32_t events) {
    if (key >= keyLimit)
        return false;
    return control(m_epoll, EPOLL_CTL_ADD, fd, key | directBit, events);
}

bool EpollEventDispatcher::changeWatch(int fd, quint64 key, std::uint32_t events) {
    if (key >= keyLimit)
        return false;
    return control(m_epoll, EPOLL_CTL_MOD, fd, key | directBit, events);
}

void EpollEventDispatcher::unwatch(int fd) {
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
}

void EpollEventDispatcher::registerSocketNotifier(QSocketNotifier *notifier) {
    const int fd = int(notifier->socket());
    const int type = int(notifier->type());
    if (fd < 0 || type < 0 || type > 2)
        return;
    const auto [found, added] = m_notifiers.try_emplace(fd);
    Notifiers &notifiers = found->second;
    if (added)
        notifiers.since = m_wakeUps;
    if (notifiers.byType[type] && notifiers.byType[type] != notifier)
        qWarning("EpollEventDispatcher: several notifiers of one type on descriptor %d", fd);
    notifiers.byType[type] = notifier;
    if (!updateNotifiers(fd, notifiers, added)) {
        qWarning("EpollEventDispatcher: descriptor %d cannot be watched (errno %d)", fd, errno);
        notifiers.byType[type] = nullptr;
        if (added)
            m_notifiers.erase(found);
    }
}

void EpollEventDispatcher::unregisterSocketNotifier(QSocketNotifier *notifier) {
    const int fd = int(notifier->socket());
    const auto found = m_notifiers.find(fd);
    if (found == m_notifiers.end())
        return;
    Notifiers &notifiers = found->second;
    bool any = false;
    for (QSocketNotifier *&slot : notifiers.byType) {
        if (slot == notifier)
            slot = nullptr;
        any = any || slot;
    }
    if (any) {
        updateNotifiers(fd, notifiers, false);
        return;
    }
    // Fails harmlessly when the descriptor was closed first, which took it out of the set.
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    m_notifiers.erase(found);
}

bool EpollEventDispatcher::updateNotifiers(int fd, const Notifiers &notifiers, bool added) {
    std::uint32_t events = 0;
    for (size_t type = 0; type < wanted.size(); ++type)
        if (notifiers.byType[type])
            events |= wanted[type];
    return addOrChange(m_epoll, fd, quint64(fd), events, !added);
}

void EpollEventDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                                         QObject *object) {
    m_timers.add(timerId, interval, timerType, object, nowNs());
}

bool EpollEventDispatcher::unregisterTimer(int timerId) {
    return m_timers.remove(timerId);
}

bool EpollEventDispatcher::unregisterTimers(QObject *object) {
    return m_timers.removeAll(object);
}

QList<QAbstractEventDispatcher::TimerInfo>
EpollEventDispatcher::registeredTimers(QObject *object) const {
    return m_timers.timersOf(object);
}

int EpollEventDispatcher::remainingTime(int timerId) {
    return m_timers.remainingMs(timerId, nowNs());
}

void EpollEventDispatcher::wakeUp() {
    // One write until the loop has taken it: a burst of posts costs one wake-up.
    if (m_wakePending.exchange(true))
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

void EpollEventDispatcher::interrupt() {
    m_interrupted.store(true);
    wakeUp();
}

void EpollEventDispatcher::clearWake() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t taken = ::read(m_wake, &count, sizeof count);
    // Cleared after the read: a post from now on writes again and is seen by the next wait.
    m_wakePending.store(false);
}

int EpollEventDispatcher::activateNotifiers(int fd, std::uint32_t events) {
    int activated = 0;
    for (size_t type = 0; type < activating.size(); ++type) {
        if (!(events & activating[type]))
            continue;
        // Looked up again for each: an earlier handler may have removed or replaced any of
        // them, and a descriptor added during this wake-up is not the one that was ready.
        const auto found = m_notifiers.find(fd);
        if (found == m_notifiers.end() || found->second.since == m_wakeUps)
            return activated;
        QSocketNotifier *notifier = found->second.byType[type];
        if (!notifier)
            continue;
        QEvent event(QEvent::SockAct);
        QCoreApplication::sendEvent(notifier, &event);
        ++activated;
    }
    return activated;
}

bool EpollEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags) {
    m_interrupted.store(false);
    emit awake();
    QCoreApplication::sendPostedEvents();

    const bool notifiers = !(flags & QEventLoop::ExcludeSocketNotifiers);
    const bool timers = !(flags & QEventLoop::X11ExcludeTimers);
    const bool canWait = (flags & QEventLoop::WaitForMoreEvents) && !m_interrupted.load();
    if (canWait)
        emit aboutToBlock();
    if (m_interrupted.load())
        return false;

    int timeout = 0;
    if (canWait)
        timeout = timers ? m_timers.waitMs(nowNs()) : -1;
    std::array<epoll_event, batch> ready; // filled by the wait
    int count = ::epoll_wait(notifiers ? m_epoll : m_wakeEpoll, ready.data(), batch, timeout);
    if (count < 0)
        count = 0; // a signal, most likely; the caller turns the loop again
    ++m_wakeUps;

    int handled = 0;
    // On the stack: a handler may turn the loop again from within.
    std::array<Readiness, batch> direct;
    int directCount = 0;
    for (int i = 0; i < count; ++i) {
        const epoll_event &event = ready[size_t(i)];
        if (event.data.u64 & directBit) {
            direct[size_t(directCount++)] = Readiness{event.data.u64 & ~directBit, event.events};
        } else if (event.data.u64 == wakeName) {
            clearWake();
            ++handled;
        } else {
            handled += activateNotifiers(int(event.data.u64), event.events);
        }
    }
    if (directCount > 0 && m_direct) {
        // A copy: the handler may give its place up meanwhile.
        const Ready client = m_direct;
        client(direct.data(), directCount);
        handled += directCount;
    }
    if (timers)
        handled += m_timers.fireDue(nowNs());
    return handled > 0;
}
