#pragma once

#include "WimbleCore/browser/BrowserKind.h"

#include <QString>
#include <functional>

class AlertPermissions;
class DesktopSettings;
class Prefs;
class QWidget;

// What the welcome tour's steps are built over; the composition root fills it once. The views
// of other parts (the phone set-up, the usage explainer, the browser cards, the accessibility
// explainer) come in as makers, so the tour embeds them without knowing what they need.
struct TourServices {
    Prefs *prefs = nullptr;
    AlertPermissions *permissions = nullptr;    // whether alerts may be shown, and asking again
    DesktopSettings *desktopSettings = nullptr; // names and opens the desktop's settings pages

    std::function<QWidget *(QWidget *parent)> accessibilityExplainer;
    std::function<bool()> phoneOffered; // the phone set-up, or coming soon
    std::function<QWidget *(QWidget *parent)> phoneView;
    std::function<QWidget *(QWidget *parent)> usageIntro;
    std::function<QWidget *(BrowserKind browser, QWidget *parent)> browserCard;
    std::function<bool()> safariHere;        // the platform knows a Safari
    std::function<QString()> defaultBrowser; // "safari", "chrome" or ""
    std::function<void()> refreshSafari;     // asks Safari for the add-on's state
    // Where the quick-paste shortcut cannot reach every window: why, and GNOME's own shortcut
    // on a click; nullptr where there is nothing to say.
    std::function<QWidget *(QWidget *parent)> shortcutOffer;
};
