#pragma once

// One connection to the X server, opened once and shared by every X11 layer of the program
// (windows, front application, idle time), so the program holds one display connection instead
// of one per layer. Main thread only: Xlib is not set up for threads here.
struct _XDisplay;

class X11Connection {
public:
    // Opens the display named by DISPLAY; without one, display() stays null and every layer
    // over it answers as it does without a desktop.
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    _XDisplay *display() const { return m_display; }

private:
    _XDisplay *m_display = nullptr;
};
