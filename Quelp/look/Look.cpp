/*
 * Combines the stored settings and the desktop's state into one Look value, without keeping any
 * state.
 */
#include "Quelp/look/Look.h"

#include "Quelp/look/TextSize.h"

Look Look::derive(const Inputs &inputs) {
    Look look;
    look.scale = TextSizes::scaleOfRaw(inputs.textSize);
    look.highContrastSetting = inputs.highContrastSetting;
    look.systemContrast = inputs.desktop.highContrast;
    // Either source is enough; the two separate flags above still tell which one raised it, and
    // solid below builds on this result.
    look.highContrast = inputs.highContrastSetting || inputs.desktop.highContrast;
    look.playful = inputs.playful;
    look.dark = inputs.desktop.dark;
    look.reduceMotion = inputs.desktop.reduceMotion;
    look.compositing = inputs.desktop.compositing;
    // Without a compositor nothing can be translucent, as with reduced transparency.
    look.solid = look.highContrast || !inputs.desktop.compositing;
    return look;
}
