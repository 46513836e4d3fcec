#pragma once

#include "Quelp/platform/keyboard/KeyGrabber.h"

#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <optional>

class QSocketNotifier;
struct _XDisplay;

// The chord grabbed on the root window, once per combination of
// Caps Lock and Num Lock, so the chord works with either on. A grab the server refuses with
// BadAccess belongs to another client. The grab is renewed when the keyboard mapping changes
// (Num Lock may move to another modifier bit). The grabber has an X connection of its own:
// the other layers sync the shared one, which would pull a press into Xlib's queue where no
// socket notice reports it. Presses are read on the main thread; a held chord is one press,
// whether or not the server can tell its auto-repeat apart.
class X11KeyGrabber : public QObject, public KeyGrabber {
    Q_OBJECT
public:
    // Opens the display named by DISPLAY; without one, nothing is available.
    explicit X11KeyGrabber(QObject *parent = nullptr);
    ~X11KeyGrabber() override;

    bool available() const override;
    Result grab(unsigned keycode, unsigned modifiers) override;
    void ungrab() override;
    void setOnPress(Press press) override { m_press = std::move(press); }
    bool activateForPress(quint64 window) override;

private:
    struct Chord {
        unsigned keycode;
        unsigned modifiers;
    };
    void readEvents();
    unsigned numLockMask() const;
    void release(const Chord &chord, unsigned numLock);

    bool releaseRepeats(const union _XEvent &release);
    unsigned long serverTimeNow();

    _XDisplay *m_display = nullptr;
    QSocketNotifier *m_notifier = nullptr;

    std::optional<Chord> m_held;
    bool m_down = false; // the chord's key is held down now
    unsigned m_heldNumLock = 0;
    unsigned long m_lastPressTime = 0;
    unsigned long m_clockWindow = 0; // never shown; its property notices tell the server's time
    QElapsedTimer m_sincePress;
    static constexpr std::chrono::milliseconds pressStillFresh{2000};
    Press m_press;
};
