#pragma once

#include "Quelp/platform/frontapp/FrontApp.h"

// The front application from the window manager: the root window's _NET_ACTIVE_WINDOW, that
// window's _NET_WM_PID and WM_CLASS, and the process's executable from /proc, mapped to a
// logical identifier by AppIdentifiers. Without a display or an active window: absent; in a
// Wayland session, without an active X window: unknown (a native window may have focus).
//
// Over the program's one connection the answer is kept and worked out again when the window
// manager names another active window: an alert asks for it and must not wait for the X server.
class X11Connection;

class EwmhFrontApp : public FrontApp {
public:
    // Over its own display connection: every answer is asked of the X server.
    EwmhFrontApp();
    // Over the program's one connection, which outlives it, following the active window.
    explicit EwmhFrontApp(X11Connection &connection);
    ~EwmhFrontApp() override;
    EwmhFrontApp(const EwmhFrontApp &) = delete;
    EwmhFrontApp &operator=(const EwmhFrontApp &) = delete;

    std::optional<FrontAppInfo> front() const override;

private:
    std::optional<FrontAppInfo> ask() const;
    // A change of the active window told by the server and not yet handed out.
    bool activeChangeWaiting() const;

    void *m_display = nullptr; // Display*
    bool m_ownsDisplay = true;
    bool m_nativeWindows = false;          // a Wayland session: no active X window is "unknown"
    X11Connection *m_connection = nullptr; // set while following the active window
    int m_handler = 0;
    unsigned long m_activeAtom = 0;
    mutable std::optional<std::optional<FrontAppInfo>> m_known; // the answer while it holds
};
