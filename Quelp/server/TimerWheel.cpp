/*
 * Deadlines are filed by slot number modulo the ring's size, and `turn` catches up on every slot
 * passed since the last one handled, stopping the timer once nothing is pending.
 */
#include "Quelp/server/TimerWheel.h"

TimerWheel::TimerWheel(std::function<void(quint64 id)> due, QObject *parent)
    : QObject(parent), m_due(std::move(due)), m_slots(size_t(slotCount)) {
    m_clock.start();
    m_timer.setInterval(int(slotMs));
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TimerWheel::turn);
}

void TimerWheel::schedule(quint64 id, qint64 atMs) {
    if (!m_timer.isActive()) {
        m_turned = std::max(m_turned, now() / slotMs);
        m_timer.start();
    }
    // Never in the slot handled last or an earlier one: that comes round only a whole ring later.
    const qint64 slot = std::max(atMs / slotMs + 1, m_turned + 1);
    m_slots[size_t(std::min(slot, m_turned + slotCount) % slotCount)].push_back(id);
    ++m_pending;
}

void TimerWheel::turn() {
    const qint64 target = now() / slotMs;
    while (m_turned < target && m_pending > 0) {
        ++m_turned;
        std::vector<quint64> ids;
        // Emptied before the callbacks run, since they may call `schedule` and add to the ring.
        ids.swap(m_slots[size_t(m_turned % slotCount)]);
        m_pending -= qsizetype(ids.size());
        for (quint64 id : ids)
            m_due(id);
    }
    m_turned = std::max(m_turned, target);
    if (m_pending == 0)
        m_timer.stop();
}
