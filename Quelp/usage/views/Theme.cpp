/*
 * Maps a usage level and a look to one colour and keeps no state, so a caller asks again after the
 * look has changed.
 */
#include "Quelp/usage/views/Theme.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"

namespace Theme {

QColor color(UsageLevel level, const Look &look) {
    switch (level) {
    case UsageLevel::green:
        return Accent::textColor(look);
    case UsageLevel::yellow:
        if (look.highContrast)
            return look.dark ? QColor::fromRgbF(1.0f, 0.72f, 0.25f)
                             : QColor::fromRgbF(0.6f, 0.35f, 0.0f);
        return QColor::fromRgbF(0.93f, 0.66f, 0.1f);
    case UsageLevel::red:
        if (look.highContrast)
            return look.dark ? QColor::fromRgbF(1.0f, 0.42f, 0.4f)
                             : QColor::fromRgbF(0.7f, 0.0f, 0.0f);
        return QColor::fromRgbF(0.89f, 0.27f, 0.24f);
    case UsageLevel::unknown:
        break;
    }
    // Reached for unknown, and for a value outside the enumeration, so each call returns a colour.
    return Palette::secondaryText(look);
}

} // namespace Theme
