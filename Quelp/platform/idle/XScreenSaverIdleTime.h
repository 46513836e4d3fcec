#pragma once

#include "Quelp/platform/idle/IdleTime.h"

// Idle time from the X server's screen-saver extension. Without a display or the extension it
// reports nothing (Xwayland has no such extension).
//
// Over the program's one connection it also follows the server's idle counter (the
// synchronisation extension's IDLETIME) with two alarms at `quietMark`: one told when the user
// has been quiet that long, one when input comes after. Between them the idle time is known to
// be under the mark without a question to the server.
class X11Connection;
union _XEvent;

class XScreenSaverIdleTime : public IdleTime {
public:
    // Over its own display connection.
    XScreenSaverIdleTime();
    static constexpr double quietMarkSeconds = 10.0;
    // Over the program's one connection, which outlives it.
    explicit XScreenSaverIdleTime(X11Connection &connection, double quietMark = quietMarkSeconds);
    ~XScreenSaverIdleTime() override;
    XScreenSaverIdleTime(const XScreenSaverIdleTime &) = delete;
    XScreenSaverIdleTime &operator=(const XScreenSaverIdleTime &) = delete;

    std::optional<double> secondsSinceInput() const override;
    std::optional<double> knownUnder() const override;
    QString source() const override;

    // Whether the extension answers on this display.
    bool available() const { return m_available; }

private:
    void follow(X11Connection &connection, double quietMark);
    void alarmTold(const _XEvent &event);
    // An alarm told by the server and not yet handed out.
    bool alarmWaiting() const;

    void *m_display = nullptr; // Display*, kept out of this header
    bool m_available = false;
    bool m_ownsDisplay = true;
    X11Connection *m_connection = nullptr; // set while following the idle counter
    int m_handler = 0;
    int m_syncEventBase = 0;
    unsigned long m_quietAlarm = 0; // told when the idle time rises past the mark
    unsigned long m_backAlarm = 0;  // told when it falls below it: input came
    unsigned long m_counter = 0;    // the server's IDLETIME
    qint64 m_markMs = 0;
    double m_quietMark = 0;
    bool m_quiet = true; // the user has been quiet at least the mark, as far as the server told
};
