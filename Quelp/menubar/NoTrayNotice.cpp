/*
 * Builds the notice's wording from fixed string literals, without looking at the desktop itself:
 * the caller's flag chooses between the two remedies, and both end with the same sentence about
 * getting in meanwhile.
 */
#include "Quelp/menubar/NoTrayNotice.h"

namespace NoTrayNotice {

QString title() {
    return QStringLiteral("Quelp is running, but there's no tray for its frog");
}

QString body(bool gnome) {
    // Starts with a space because it is appended directly after the full stop of either text.
    const QString meanwhile =
        QStringLiteral(" Until then, open Quelp again to see its menu in a window.");
    if (gnome)
        return QStringLiteral("To show the frog in the top bar, install the "
                              "gnome-shell-extension-appindicator package, then switch on "
                              "\u201CAppIndicator and KStatusNotifierItem Support\u201D in "
                              "Extensions and log in again.") +
               meanwhile;
    return QStringLiteral("To show the frog, add a system tray to your panel (one that shows "
                          "StatusNotifierItem or XEmbed icons).") +
           meanwhile;
}

} // namespace NoTrayNotice
