#pragma once

#include <QList>
#include <QString>

// Typing keys for the user: the synthetic paste key goes through here.
class KeyInjector {
public:
    virtual ~KeyInjector() = default;

    // Whether synthetic keys reach other applications here (XTest on an X display; not under
    // Wayland or without the extension).
    virtual bool available() const = 0;
    // Lets go of every modifier key still held down (the hot key's Alt, say), so that it does
    // not join the keys typed next.
    virtual void releaseModifiers() = 0;
    // Presses and lets go of a key with Ctrl held: Ctrl+V for the key that types v.
    virtual void tapWithControl(unsigned keycode) = 0;
};

// Stand-in for tests: records what would have been typed.
class FakeKeyInjector : public KeyInjector {
public:
    bool isAvailable = true;
    QList<QString> typed; // "release-modifiers", "ctrl+<keycode>"

    bool available() const override { return isAvailable; }
    void releaseModifiers() override { typed << QStringLiteral("release-modifiers"); }
    void tapWithControl(unsigned keycode) override {
        typed << QStringLiteral("ctrl+%1").arg(keycode);
    }
};
