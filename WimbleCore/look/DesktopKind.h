#pragma once

#include <QString>

// Which desktop runs: it decides what its settings program is called and where its pages are.
enum class DesktopKind { gnome, kde, other };

namespace Desktop {

// From XDG_CURRENT_DESKTOP, a colon-separated list such as "ubuntu:GNOME" or "KDE".
DesktopKind kindFrom(const QString &xdgCurrentDesktop);

// The settings program by its own name: "GNOME Settings", "KDE System Settings", or the plain
// words "your desktop's settings" when the desktop is not known.
QString settingsName(DesktopKind kind);

} // namespace Desktop
