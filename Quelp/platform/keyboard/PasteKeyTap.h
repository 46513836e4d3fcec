#pragma once

#include <QList>
#include <QtGlobal>
#include <functional>

// Sees the paste key (Ctrl+V, with or without Shift, whatever Caps Lock and Num Lock are) before
// the application in front does, while held. A press can then be dropped (nothing more to do) or
// passed on to the application once the key is up.
class PasteKeyTap {
public:
    enum class Result {
        held,
        taken,      // another client of the X server holds the chord
        unavailable // no X display (Wayland, no desktop)
    };
    struct Press {
        unsigned long serverTime = 0;
        bool repeat = false; // the key is held down and repeating
    };
    using OnPress = std::function<void(const Press &)>;

    virtual ~PasteKeyTap() = default;

    virtual bool available() const = 0;
    virtual Result hold() = 0;
    virtual void letGo() = 0;
    virtual bool holding() const = 0;
    virtual void setOnPress(OnPress press) = 0;
    // Runs when the hold is lost without letGo (another client took the key after a keymap
    // change).
    virtual void setOnLost(std::function<void()> lost) = 0;
    // Sends the latest press on to the application in front as a Ctrl+V, once the key is up,
    // keeping the hold around it.
    virtual void passOn() = 0;
    // Brings a window of ours forward in the name of the latest press.
    virtual bool activateForPress(quint64 window) = 0;
};

// Stand-in for tests: records holds and passed-on presses, refuses when told, presses on
// request.
class FakePasteKeyTap : public PasteKeyTap {
public:
    bool isAvailable = true;
    bool refuse = false;
    bool held = false;
    int holds = 0;
    int passedOn = 0;
    QList<quint64> activations;

    bool available() const override { return isAvailable; }
    Result hold() override {
        ++holds;
        if (!isAvailable)
            return Result::unavailable;
        if (refuse)
            return Result::taken;
        held = true;
        return Result::held;
    }
    void letGo() override { held = false; }
    bool holding() const override { return held; }
    void setOnPress(OnPress press) override { m_press = std::move(press); }
    void setOnLost(std::function<void()> lost) override { m_lost = std::move(lost); }
    void passOn() override { ++passedOn; }
    bool activateForPress(quint64 window) override {
        activations << window;
        return true;
    }
    // The user presses the paste key while it is held; unheld, the key goes to the app unseen.
    bool press(bool repeat = false) {
        if (!held || !m_press)
            return false;
        m_press(Press{1, repeat});
        return true;
    }
    void lose() {
        held = false;
        if (m_lost)
            m_lost();
    }

private:
    OnPress m_press;
    std::function<void()> m_lost;
};
