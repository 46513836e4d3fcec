/*
 * Splits the work area in two and moves one window of each named application into its part,
 * placing the two independently, so a missing left window doesn't keep the right one from moving.
 */
#include "Quelp/focus/WindowArranger.h"

#include "Quelp/platform/windows/AppWindows.h"
#include "Quelp/platform/windows/WindowSystem.h"

#include <cmath>

namespace WindowArranger {

// A width of 1921 gives 960 on the left and 961 on the right, so the frames meet without a gap or
// an overlap.
std::pair<QRect, QRect> sideBySideFrames(const QRect &visible) {
    const int half = int(std::floor(visible.width() * 0.5));
    const int top = visible.y();
    return {QRect(visible.x(), top, half, visible.height()),
            QRect(visible.x() + half, top, visible.width() - half, visible.height())};
}

void sideBySide(WindowSystem &windows, const QString &left, const QString &right) {
    if (!windows.available())
        return;
    const auto visible = windows.workArea();
    if (!visible)
        return;
    const auto [leftFrame, rightFrame] = sideBySideFrames(*visible);
    // Failures to place a window are ignored: it stays where it was.
    if (const auto window = focusedWindowOfApp(windows, left))
        (void)windows.moveResize(*window, leftFrame);
    if (const auto window = focusedWindowOfApp(windows, right))
        (void)windows.moveResize(*window, rightFrame);
}

} // namespace WindowArranger
