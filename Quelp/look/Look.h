#pragma once

#include "Quelp/platform/appearance/DesktopAppearance.h"

#include <QtGlobal>

// The look every view reads: the four values the kit publishes (scale, high contrast, playful,
// solid) and the desktop states the kit's own pieces need. Outside any root a view sees the
// defaults below.
struct Look {
    double scale = 1.0;        // text-size factor
    bool highContrast = false; // the setting, or the desktop's raised contrast
    bool playful = true;       // the frog look and first-person wording
    bool solid = false;        // no translucency: high contrast, or no compositor

    bool dark = false;                // the desktop prefers a dark appearance
    bool systemContrast = false;      // the desktop's raised contrast alone
    bool reduceMotion = false;        // no animation
    bool compositing = false;         // translucent windows are possible
    bool highContrastSetting = false; // the user's setting alone: the content's identity

    // Large controls for the two larger text sizes.
    bool largeControls() const { return scale > 1.1; }

    bool operator==(const Look &) const = default;

    // What the settings and the desktop give, turned into the look.
    struct Inputs {
        qint64 textSize = 0;
        bool highContrastSetting = false;
        bool playful = true;
        DesktopLook desktop;
    };
    static Look derive(const Inputs &inputs);
};
