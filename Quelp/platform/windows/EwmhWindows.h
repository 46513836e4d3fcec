#pragma once

#include "Quelp/platform/windows/WindowSystem.h"

#include <QList>
#include <memory>

// The windows of an X11 desktop through its window manager's EWMH hints: the client list in
// stacking order, _NET_WM_PID, _NET_ACTIVE_WINDOW client messages, _NET_WORKAREA and
// _NET_MOVERESIZE_WINDOW; changes of the client list come as the root window's PropertyNotify
// events. Main thread only.
class X11Connection;

class EwmhWindows : public WindowSystem {
public:
    // Over its own display connection.
    EwmhWindows();
    // Over the program's one connection, which outlives it.
    explicit EwmhWindows(X11Connection &connection);
    ~EwmhWindows() override;
    EwmhWindows(const EwmhWindows &) = delete;
    EwmhWindows &operator=(const EwmhWindows &) = delete;

    bool available() const override;
    QList<ClientWindow> clientWindows() const override;
    std::optional<quint64> activeWindow() const override;
    bool activate(quint64 window) override;
    std::optional<QRect> workArea() const override;
    bool moveResize(quint64 window, const QRect &frame) override;
    std::optional<QRect> frameGeometry(quint64 window) const override;
    bool watchClientList(std::function<void()> changed) override;
    bool watchActiveWindow(std::function<void()> changed) override;

private:
    bool watchRoot(const QList<const char *> &properties, std::function<void()> changed);

    std::unique_ptr<X11Connection> m_ownConnection;
    X11Connection *m_x11 = nullptr;
    void *m_display = nullptr; // Display*
    QList<int> m_eventHandlers;
};
