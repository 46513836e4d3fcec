#pragma once

#include "Quelp/platform/windows/WindowSystem.h"

// The windows that belong to one application, told by its logical identifier (AppIdentifiers
// maps each window's executable and WM_CLASS to one), in the order given.
QList<ClientWindow> windowsOfApp(const QList<ClientWindow> &windows, const QString &appID);

// The window of an application that has the focus: the active window when it is one of the
// application's, else its topmost one; absent when it has none.
std::optional<quint64> focusedWindowOfApp(const WindowSystem &system, const QString &appID);
