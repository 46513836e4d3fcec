/*
 * Each timer is held twice: in a map by id for lookup, and as a key in a set ordered by due time,
 * so that the next one due is the set's first element. The key stored in the map must equal the
 * one in the set, since removing and rescheduling find the set's entry through it. `waitMs` gives
 * the time to sleep, and `fireDue` then runs what has come due and sets it again.
 */
#include "Quelp/server/TimerQueue.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace {

constexpr qint64 nsPerMs = 1'000'000;
constexpr qint64 nsPerSecond = 1'000 * nsPerMs;

qint64 roundedUp(qint64 value, qint64 step) {
    return (value + step - 1) / step * step;
}

qint64 msUntil(qint64 dueNs, qint64 nowNs) {
    if (dueNs <= nowNs)
        return 0;
    // Rounded up so that a wait of this length doesn't end before the due time: 1.5 ms left gives
    // 2.
    return (dueNs - nowNs + nsPerMs - 1) / nsPerMs;
}

} // namespace

qint64 TimerQueue::rounded(qint64 idealNs, qint64 intervalMs, Qt::TimerType type) {
    switch (type) {
    case Qt::PreciseTimer:
        break;
    case Qt::CoarseTimer: {
        // The largest of these steps within 5 % of the interval: a 250 ms timer lands on a
        // 10 ms boundary, one of 20 ms or less is precise.
        static constexpr std::array<qint64, 9> stepsMs{1000, 500, 250, 100, 50, 25, 10, 5, 1};
        const qint64 slackNs = intervalMs * nsPerMs / 20;
        for (qint64 stepMs : stepsMs)
            if (stepMs * nsPerMs <= slackNs)
                return roundedUp(idealNs, stepMs * nsPerMs);
        break;
    }
    case Qt::VeryCoarseTimer:
        // The nearest second may lie before the ideal time: 2.4 s becomes 2 s, while 2.5 s becomes
        // 3 s.
        return (idealNs + nsPerSecond / 2) / nsPerSecond * nsPerSecond;
    }
    return idealNs;
}

void TimerQueue::add(int id, qint64 intervalMs, Qt::TimerType type, QObject *object, qint64 nowNs) {
    // For an id already in use, `emplace` would keep the old timer while the new key still went
    // into `m_due`.
    remove(id);
    if (type == Qt::VeryCoarseTimer)
        intervalMs = (intervalMs + 500) / 1000 * 1000; // whole seconds
    const qint64 ideal = nowNs + intervalMs * nsPerMs;
    const Key key{rounded(ideal, intervalMs, type), ++m_started, id};
    m_timers.emplace(id, Timer{intervalMs, type, object, ideal, key});
    m_due.insert(key);
}

bool TimerQueue::remove(int id) {
    const auto found = m_timers.find(id);
    if (found == m_timers.end())
        return false;
    m_due.erase(found->second.key);
    m_timers.erase(found);
    return true;
}

bool TimerQueue::removeAll(const QObject *object) {
    bool any = false;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->second.object != object) {
            ++it;
            continue;
        }
        m_due.erase(it->second.key);
        it = m_timers.erase(it);
        any = true;
    }
    return any;
}

QList<TimerQueue::TimerInfo> TimerQueue::timersOf(const QObject *object) const {
    QList<TimerInfo> infos;
    for (const auto &[id, timer] : m_timers)
        if (timer.object == object)
            infos.append(TimerInfo(id, int(timer.intervalMs), timer.type));
    return infos;
}

int TimerQueue::remainingMs(int id, qint64 nowNs) const {
    const auto found = m_timers.find(id);
    if (found == m_timers.end())
        return -1;
    return int(std::min<qint64>(msUntil(found->second.key.dueNs, nowNs), INT_MAX));
}

int TimerQueue::waitMs(qint64 nowNs) const {
    if (m_due.empty())
        return -1;
    return int(std::min<qint64>(msUntil(m_due.begin()->dueNs, nowNs), INT_MAX));
}

int TimerQueue::fireDue(qint64 nowNs) {
    // Taken first, so that a timer started or moved by a handler (a zero timer among them)
    // waits for the next turn of the loop instead of running again now.
    std::vector<Key> due;
    for (auto it = m_due.begin(); it != m_due.end() && it->dueNs <= nowNs; ++it)
        due.push_back(*it);
    int ran = 0;
    for (const Key &key : due) {
        const auto found = m_timers.find(key.id);
        // A restarted timer has the same id but a new order number; a repeating one keeps its
        // number.
        if (found == m_timers.end() || found->second.key.order != key.order)
            continue;
        Timer &timer = found->second;
        // Set again before the handler runs, which may stop it or start it anew.
        qint64 ideal = timer.idealNs + timer.intervalMs * nsPerMs;
        // With a 100 ms interval last due at 1,000 ms, a run at 1,030 sets 1,100, but a run at
        // 1,250 sets 1,350 and skips the missed turns.
        if (ideal < nowNs)
            ideal = nowNs + timer.intervalMs * nsPerMs;
        // The set sorts by `dueNs`, so the old key must come out before that time changes.
        m_due.erase(timer.key);
        timer.idealNs = ideal;
        timer.key.dueNs = rounded(ideal, timer.intervalMs, timer.type);
        m_due.insert(timer.key);
        // Copied because the handler may remove this timer, after which `timer` refers to nothing.
        QObject *object = timer.object;
        QTimerEvent event(key.id);
        QCoreApplication::sendEvent(object, &event);
        ++ran;
    }
    return ran;
}
