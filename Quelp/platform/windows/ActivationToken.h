#pragma once

#include <QString>

// A token that lets another application take the focus, for Quelp, whose windows are X
// windows (under Xwayland in a Wayland session): an X startup notification ("new:" on the
// root window), which the window manager (mutter as well) records as a startup sequence, and
// whose id a Wayland app may hand back as its activation token. Empty without a display.
namespace ActivationToken {

QString make(const QString &desktopID);

} // namespace ActivationToken
