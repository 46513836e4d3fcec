#pragma once

#include "Quelp/platform/display/DisplayProbe.h"

#include <memory>
#include <optional>

class X11Connection;

// An X display that answers (DISPLAY), or a Wayland socket (WAYLAND_DISPLAY) that exists.
// The X server is asked once; the connection that answered stays open, so that the program's
// own X layers can go on over it (`takeConnection`) instead of opening another.
class LinuxDisplayProbe : public DisplayProbe {
public:
    LinuxDisplayProbe();
    ~LinuxDisplayProbe() override;

    bool hasDisplay() const override;
    bool xServerAnswers() const override;

    // The connection the probe opened, or null when no X server answered or it was taken.
    std::unique_ptr<X11Connection> takeConnection();

private:
    mutable std::optional<bool> m_xAnswered;
    mutable std::unique_ptr<X11Connection> m_connection;
};
