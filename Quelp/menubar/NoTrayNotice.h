#pragma once

#include <QString>

// The notice Quelp posts once at start when the desktop has no tray to hold its frog (stock
// GNOME Shell has none): what is missing, the fix, and the way in until then.
namespace NoTrayNotice {

QString title();
// `gnome`: the fix is GNOME's AppIndicator extension; elsewhere any tray host will do.
QString body(bool gnome);

} // namespace NoTrayNotice
