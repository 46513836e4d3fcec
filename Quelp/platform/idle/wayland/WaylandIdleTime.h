#pragma once

#include "Quelp/platform/idle/IdleTime.h"

#include <QElapsedTimer>
#include <memory>

class QSocketNotifier;

// Idle time from the compositor's idle protocol (ext-idle-notify-v1, which KWin offers), over
// a small Wayland connection of its own: the compositor says when a second has passed without
// input and when input came back, so the idle time is known to within that second. Nothing
// without a Wayland display or the protocol. Main thread (the connection is read there).
class WaylandIdleTime : public IdleTime {
public:
    // Connects to the session's compositor (WAYLAND_DISPLAY), or to the named display.
    explicit WaylandIdleTime(const char *displayName = nullptr);
    ~WaylandIdleTime() override;
    WaylandIdleTime(const WaylandIdleTime &) = delete;
    WaylandIdleTime &operator=(const WaylandIdleTime &) = delete;

    std::optional<double> secondsSinceInput() const override;
    QString source() const override;

    // Whether the compositor offers the protocol.
    bool available() const;

    // The compositor's word, from its listener.
    void markIdled();
    void markResumed();

    struct Connection; // the Wayland objects, kept out of this header

private:
    void readEvents() const;

    std::unique_ptr<Connection> m_c;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QElapsedTimer m_idleSince; // valid while the compositor says the user is idle
};
