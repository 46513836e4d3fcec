#pragma once

#include "Quelp/platform/frontapp/FrontApp.h"

// The front application from the window manager: the root window's _NET_ACTIVE_WINDOW, that
// window's _NET_WM_PID and WM_CLASS, and the process's executable from /proc, mapped to a
// logical identifier by AppIdentifiers. Without a display or an active window: absent; in a
// Wayland session, without an active X window: unknown (a native window may have focus).
class X11Connection;

class EwmhFrontApp : public FrontApp {
public:
    // Over its own display connection.
    EwmhFrontApp();
    // Over the program's one connection, which outlives it.
    explicit EwmhFrontApp(const X11Connection &connection);
    ~EwmhFrontApp() override;
    EwmhFrontApp(const EwmhFrontApp &) = delete;
    EwmhFrontApp &operator=(const EwmhFrontApp &) = delete;

    std::optional<FrontAppInfo> front() const override;

private:
    void *m_display = nullptr; // Display*
    bool m_ownsDisplay = true;
    bool m_nativeWindows = false; // a Wayland session: no active X window is "unknown"
};
