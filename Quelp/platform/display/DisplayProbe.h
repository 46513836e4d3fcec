#pragma once

// Whether the desktop has a display the program can open windows and a tray icon on.
class DisplayProbe {
public:
    virtual ~DisplayProbe() = default;
    virtual bool hasDisplay() const = 0;
    // Whether an X server answers on DISPLAY (Xwayland, under Wayland).
    virtual bool xServerAnswers() const = 0;
};
