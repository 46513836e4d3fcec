#pragma once

#include <functional>
#include <map>
#include <memory>

// One connection to the X server, opened once and shared by every X11 layer of the program
// (windows, front application, idle time, the desktop's look), so the program holds one display
// connection instead of one per layer. Main thread only: Xlib is not set up for threads here.
//
// Layers that follow a change (a root-window property, a selection's owner) ask for its events
// here and are handed every event the connection reads; the connection reads them as they come,
// from the main thread's event loop, so following a change costs nothing while nothing changes.
struct _XDisplay;
union _XEvent;
class QSocketNotifier;

class X11Connection {
public:
    // Opens the display named by DISPLAY; without one, display() stays null and every layer
    // over it answers as it does without a desktop.
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    _XDisplay *display() const { return m_display; }

    // Called with every event read from the connection, until removed. Handlers may make X
    // requests of their own.
    using EventHandler = std::function<void(const _XEvent &)>;
    int addEventHandler(EventHandler handler);
    void removeEventHandler(int id);
    // Adds event kinds (an Xlib event mask) to those asked of a window: X keeps one mask per
    // client and window, so the layers' masks are combined here.
    void selectInput(unsigned long window, long mask);

    // Hands out the events already read into Xlib's queue, from the event loop.
    void queueReading();
    // Whether an event that `matches` is queued or has arrived from the server, found without
    // waiting for any and without taking any out: they are handed out from the event loop.
    // Lets a layer that keeps what the events tell answer from it without a round trip.
    bool eventWaiting(const std::function<bool(const _XEvent &)> &matches);

private:
    void startReading();
    void readEvents();

    _XDisplay *m_display = nullptr;
    std::map<int, EventHandler> m_handlers;
    std::map<unsigned long, long> m_masks;
    int m_nextHandler = 1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_readingQueued = false;
};
