#pragma once

#include <QRect>
#include <QString>
#include <utility>

class WindowSystem;

// Puts two other applications' windows side by side on the usable part of the screen: the
// first in the left half, the second in the rest. Main thread only.
namespace WindowArranger {

// The two frames for a usable area given with its origin at the top left: the left one half the
// width, rounded down, the right one what remains; both the full height.
std::pair<QRect, QRect> sideBySideFrames(const QRect &visible);

// Moves the focused (else topmost) window of `left` and of `right`; does nothing without a
// window manager that lets us, without a usable area, or for an application with no window.
void sideBySide(WindowSystem &windows, const QString &left, const QString &right);

} // namespace WindowArranger
