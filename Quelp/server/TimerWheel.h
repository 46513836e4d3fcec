#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

// One coarse timer for the deadlines of many connections. Setting a deadline is appending a
// number to a slot of a ring of 250 ms slots, and nothing is ever taken back: a connection that
// closed or moved its deadline is looked up when its slot comes round and passed over then.
// (A timer of its own for each connection cost most of the server's time at high request rates:
// Qt keeps its timers in one list, and every stop searches it.) The one timer runs only while
// deadlines are set. Lives on the thread that uses it.
class TimerWheel : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 slotMs = 250;

    // `due(id)` runs for each id whose slot came round; it checks the id's real deadline itself
    // (with `now()`) and sets a new one when it is not due yet.
    explicit TimerWheel(std::function<void(quint64 id)> due, QObject *parent = nullptr);

    // Milliseconds on the wheel's own clock.
    qint64 now() const { return m_clock.elapsed(); }
    // Asks for `due(id)` once `atMs` (on the wheel's clock) has passed, within one slot.
    void schedule(quint64 id, qint64 atMs);

private:
    void turn();

    static constexpr qint64 slotCount = 256; // 64 s of slots; later deadlines come round early
    std::function<void(quint64)> m_due;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::vector<std::vector<quint64>> m_slots;
    qint64 m_turned = 0; // the slot number last handled
    qsizetype m_pending = 0;
};
