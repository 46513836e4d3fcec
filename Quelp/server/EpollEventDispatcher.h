#pragma once

#include "Quelp/server/TimerQueue.h"

#include <QAbstractEventDispatcher>
#include <atomic>
#include <cstdint>
#include <functional>
#include <unordered_map>

// The event loop of the server thread, waiting in epoll rather than in the poll of Qt's default
// loop (glib's here), which rebuilds and scans its list of descriptors on every wake-up and
// cost the server about as much time per request as the request itself. Socket notifiers are
// registrations in one epoll set (the read, write and exception notifiers of a descriptor in
// one), timers a sorted queue whose first deadline is the wait's timeout, and posts from other
// threads wake it through an eventfd. Installed with QThread::setEventDispatcher before the
// thread starts; every Qt object on the thread (sockets, timers, queued calls) works over it as
// over Qt's own loop.
//
// One client may also put descriptors straight into the set (`watch`), named by keys of its
// own, and is handed their readiness in one batch per wake-up, without a notifier or an event
// for each.
class EpollEventDispatcher final : public QAbstractEventDispatcher {
    Q_OBJECT
public:
    struct Readiness {
        quint64 key;
        std::uint32_t events; // EPOLLIN, EPOLLOUT, EPOLLHUP, EPOLLERR as epoll reported them
    };
    // Keys are below this.
    static constexpr quint64 keyLimit = quint64(1) << 62;
    using Ready = std::function<void(const Readiness *ready, int count)>;

    explicit EpollEventDispatcher(QObject *parent = nullptr);
    ~EpollEventDispatcher() override;

    // False when the system gave no epoll set or eventfd; such a loop must not be installed.
    bool valid() const { return m_epoll >= 0 && m_wakeEpoll >= 0 && m_wake >= 0; }

    // Makes `ready` the one client of the direct watches; false when there is one already.
    // An empty function gives the place up.
    bool takeDirectWatches(Ready ready);
    // Watches `fd` for `events` (EPOLLIN, EPOLLOUT), naming it `key`. Closing a descriptor
    // takes it out of the set.
    bool watch(int fd, quint64 key, std::uint32_t events);
    // Changes what a watched descriptor is watched for.
    bool changeWatch(int fd, quint64 key, std::uint32_t events);
    // Takes a watched descriptor out of the set while it stays open.
    void unwatch(int fd);

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier *notifier) override;
    void unregisterSocketNotifier(QSocketNotifier *notifier) override;
    using QAbstractEventDispatcher::registerTimer;
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                       QObject *object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject *object) override;
    QList<TimerInfo> registeredTimers(QObject *object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;

private:
    // The notifiers of one descriptor, by QSocketNotifier::Type.
    struct Notifiers {
        QSocketNotifier *byType[3] = {nullptr, nullptr, nullptr};
        std::uint64_t since = 0; // the wake-up in which the descriptor was added
    };

    static qint64 nowNs();
    bool updateNotifiers(int fd, const Notifiers &notifiers, bool added);
    void clearWake();
    int activateNotifiers(int fd, std::uint32_t events);

    int m_epoll = -1;
    int m_wakeEpoll = -1; // the eventfd alone, for a wait that excludes socket notifiers
    int m_wake = -1;
    std::atomic<bool> m_wakePending{false};
    std::atomic<bool> m_interrupted{false};
    std::unordered_map<int, Notifiers> m_notifiers;
    std::uint64_t m_wakeUps = 0;
    TimerQueue m_timers;
    Ready m_direct;
};
