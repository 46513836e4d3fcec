#pragma once

#include <QList>
#include <QString>
#include <functional>

// Synthetic keys for native Wayland windows, which X keys never reach: through the desktop's
// remote-control portal (org.freedesktop.portal.RemoteDesktop), in a session the desktop grants
// (GNOME asks the user once per session; KDE Plasma shows a notice). Keys are Linux input key
// codes (X key codes minus 8).
class NativeKeys {
public:
    enum class State { idle, asking, ready, refused };

    virtual ~NativeKeys() = default;
    // Whether the desktop offers it at all.
    virtual bool offered() const = 0;
    virtual State state() const = 0;
    // Asks the desktop for the session (its own dialog may follow); `done` runs once with
    // whether keys may be sent now.
    virtual void start(std::function<void(bool ready)> done) = 0;
    // Ctrl held around one tap of the key.
    virtual void tapWithControl(unsigned inputKeycode) = 0;
};

// Stand-in for tests: answers as told and records the taps.
class FakeNativeKeys : public NativeKeys {
public:
    bool isOffered = true;
    bool grants = true;
    State current = State::idle;
    int starts = 0;
    QList<unsigned> taps;

    bool offered() const override { return isOffered; }
    State state() const override { return current; }
    void start(std::function<void(bool)> done) override {
        ++starts;
        current = grants ? State::ready : State::refused;
        done(grants);
    }
    void tapWithControl(unsigned keycode) override { taps << keycode; }
};

// Where there is none.
class NoNativeKeys : public NativeKeys {
public:
    bool offered() const override { return false; }
    State state() const override { return State::refused; }
    void start(std::function<void(bool)> done) override { done(false); }
    void tapWithControl(unsigned) override {}
};
