#pragma once

#include <QAbstractEventDispatcher>
#include <QList>
#include <cstdint>
#include <set>
#include <unordered_map>

// The timers of one event loop, kept sorted by when they are due, on a clock in nanoseconds
// that the caller passes in. A timer is due at its interval from the moment it was started,
// moved later to a coarser boundary as its type allows, so that timers due close together
// share one wake-up: a precise timer to the millisecond, a coarse one by up to 5 % of its
// interval, a very coarse one to the nearest whole second. A repeating timer's next time counts
// from when it was due, not from when it ran, unless it fell a whole interval behind.
class TimerQueue {
public:
    using TimerInfo = QAbstractEventDispatcher::TimerInfo;

    void add(int id, qint64 intervalMs, Qt::TimerType type, QObject *object, qint64 nowNs);
    bool remove(int id);
    bool removeAll(const QObject *object);
    QList<TimerInfo> timersOf(const QObject *object) const;
    // Milliseconds until the timer is due (0 when it is), or -1 for no such timer.
    int remainingMs(int id, qint64 nowNs) const;
    // Milliseconds to wait for the next timer (rounded up, 0 when one is due), or -1 for none.
    int waitMs(qint64 nowNs) const;
    // Sends a timer event for each timer due at `nowNs`, in the order they are due (those due at
    // the same moment in the order they were started), each at most once; a timer stopped or
    // restarted by an earlier one's handler is passed over. Returns how many ran.
    int fireDue(qint64 nowNs);
    bool empty() const { return m_timers.empty(); }

private:
    struct Key {
        qint64 dueNs;
        std::uint64_t order; // the timer's start, which also tells a restarted timer apart
        int id;
        bool operator<(const Key &other) const {
            return dueNs != other.dueNs ? dueNs < other.dueNs : order < other.order;
        }
    };
    struct Timer {
        qint64 intervalMs;
        Qt::TimerType type;
        QObject *object;
        qint64 idealNs; // when it is due before rounding to its type's boundary
        Key key;
    };

    static qint64 rounded(qint64 idealNs, qint64 intervalMs, Qt::TimerType type);

    std::set<Key> m_due;
    std::unordered_map<int, Timer> m_timers;
    std::uint64_t m_started = 0;
};
