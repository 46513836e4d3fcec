#pragma once

#include "Quelp/platform/display/DisplayProbe.h"

// An X display that answers (DISPLAY), or a Wayland socket (WAYLAND_DISPLAY) that exists.
class LinuxDisplayProbe : public DisplayProbe {
public:
    bool hasDisplay() const override;
    bool xServerAnswers() const override;
};
