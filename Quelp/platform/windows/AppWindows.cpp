/*
 * Picks one application's windows out of the desktop's list and decides which of them counts as
 * focused.
 */
#include "Quelp/platform/windows/AppWindows.h"

#include "Quelp/platform/frontapp/AppIdentifiers.h"

QList<ClientWindow> windowsOfApp(const QList<ClientWindow> &windows, const QString &appID) {
    QList<ClientWindow> mine;
    for (const ClientWindow &window : windows)
        if (AppIdentifiers::forWindow(window.executable, window.wmClasses) == appID)
            mine << window;
    return mine;
}

std::optional<quint64> focusedWindowOfApp(const WindowSystem &system, const QString &appID) {
    const QList<ClientWindow> mine = windowsOfApp(system.clientWindows(), appID);
    if (mine.isEmpty())
        return std::nullopt;
    const auto active = system.activeWindow();
    for (const ClientWindow &window : mine)
        if (active && window.id == *active)
            return window.id;
    // The filter keeps the order of clientWindows(), so the last entry is the topmost one only
    // while that list runs bottom to top.
    return mine.last().id;
}
