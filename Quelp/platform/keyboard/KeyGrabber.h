#pragma once

#include <QList>
#include <QtGlobal>
#include <functional>
#include <optional>

// One system-wide key chord (an X key code and X modifier bits) that comes to the program
// whichever application is in front.
class KeyGrabber {
public:
    enum class Result {
        grabbed,
        taken,      // another client of the X server holds the chord
        unavailable // no X display (Wayland, no desktop) or a key the server does not have
    };
    // A press, with the X server time of the key event.
    using Press = std::function<void(unsigned long serverTime)>;

    virtual ~KeyGrabber() = default;

    // Whether global chords can be held on this desktop at all.
    virtual bool available() const = 0;
    // Replaces the earlier chord (if any) with this one. Presses with Caps Lock or Num Lock on
    // count as the same chord.
    virtual Result grab(unsigned keycode, unsigned modifiers) = 0;
    virtual void ungrab() = 0;
    virtual void setOnPress(Press press) = 0;
    // Brings a window of this program to the front in the name of the latest press (of now,
    // when no press was just made: a request from outside), so that the window manager's
    // focus-stealing rule lets it take the keyboard.
    virtual bool activateForPress(quint64 window) = 0;
};

// Stand-in for tests: records the grabs, refuses the chords a test marks as taken, and
// presses on request.
class FakeKeyGrabber : public KeyGrabber {
public:
    struct Chord {
        unsigned keycode = 0;
        unsigned modifiers = 0;
        bool operator==(const Chord &) const = default;
    };
    bool isAvailable = true;
    QList<Chord> taken;
    std::optional<Chord> held;
    int grabs = 0;
    QList<quint64> activations;

    bool available() const override { return isAvailable; }
    Result grab(unsigned keycode, unsigned modifiers) override {
        ++grabs;
        held.reset();
        if (!isAvailable)
            return Result::unavailable;
        const Chord chord{keycode, modifiers};
        if (taken.contains(chord))
            return Result::taken;
        held = chord;
        return Result::grabbed;
    }
    void ungrab() override { held.reset(); }
    void setOnPress(Press press) override { m_press = std::move(press); }
    bool activateForPress(quint64 window) override {
        activations << window;
        return true;
    }
    // The user presses the held chord.
    void press(unsigned long time = 1) {
        if (held && m_press)
            m_press(time);
    }

private:
    Press m_press;
};
