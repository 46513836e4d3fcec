#pragma once

#include <QString>
#include <functional>
#include <optional>

// A keyboard shortcut that the desktop itself holds for Quelp and that works whichever window
// is in front, also a native Wayland one: on GNOME a custom shortcut in its own keyboard
// settings that runs `quelp --quick-paste`; on KDE Plasma the GlobalShortcuts portal, which
// takes it or asks the user itself, and tells us of each press. Accelerators are written as GNOME writes them
// ("<Shift><Alt>space").
class DesktopShortcut {
public:
    virtual ~DesktopShortcut() = default;

    // Whether this desktop offers such shortcuts at all.
    virtual bool offered() const = 0;
    // Our shortcut as the desktop holds it now (someone may have changed it in the desktop's
    // settings); nothing when there is none.
    virtual std::optional<QString> bound() const = 0;
    // Adds our shortcut, or changes it to this accelerator; false when the desktop refused.
    virtual bool bind(const QString &accelerator) = 0;

    // Whether the desktop asks the user itself before it holds a shortcut (the portal's
    // dialog): then it is asked at start, without an offer of ours first.
    virtual bool desktopAsks() const { return false; }
    // Presses the desktop reports to us (the portal); a GNOME shortcut runs our command instead.
    // `changed` runs when the desktop answered a binding (bound() then says what it holds:
    // nothing when the user declined) and when what it holds changed on its side.
    virtual void setCallbacks(std::function<void()> activated, std::function<void()> changed) {
        (void)activated;
        (void)changed;
    }
};

// Stand-in for tests: holds what was bound.
class FakeDesktopShortcut : public DesktopShortcut {
public:
    bool isOffered = true;
    bool refuses = false;
    bool asks = false;
    std::optional<QString> held;
    int binds = 0;
    std::function<void()> activated;
    std::function<void()> changed;

    bool desktopAsks() const override { return asks; }
    void setCallbacks(std::function<void()> a, std::function<void()> c) override {
        activated = std::move(a);
        changed = std::move(c);
    }

    bool offered() const override { return isOffered; }
    std::optional<QString> bound() const override { return held; }
    bool bind(const QString &accelerator) override {
        ++binds;
        if (refuses || !isOffered)
            return false;
        held = accelerator;
        return true;
    }
};

// Where the desktop offers nothing of the kind.
class NoDesktopShortcut : public DesktopShortcut {
public:
    bool offered() const override { return false; }
    std::optional<QString> bound() const override { return std::nullopt; }
    bool bind(const QString &) override { return false; }
};
