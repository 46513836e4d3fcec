#pragma once

#include "Quelp/platform/idle/IdleTime.h"

// Idle time from the X server's screen-saver extension. Without a display or the extension it
// reports nothing (Xwayland has no such extension).
class X11Connection;

class XScreenSaverIdleTime : public IdleTime {
public:
    // Over its own display connection.
    XScreenSaverIdleTime();
    // Over the program's one connection, which outlives it.
    explicit XScreenSaverIdleTime(const X11Connection &connection);
    ~XScreenSaverIdleTime() override;
    XScreenSaverIdleTime(const XScreenSaverIdleTime &) = delete;
    XScreenSaverIdleTime &operator=(const XScreenSaverIdleTime &) = delete;

    std::optional<double> secondsSinceInput() const override;
    QString source() const override;

    // Whether the extension answers on this display.
    bool available() const { return m_available; }

private:
    void *m_display = nullptr; // Display*, kept out of this header
    bool m_available = false;
    bool m_ownsDisplay = true;
};
