/*
 * Asks the settings object for its kind and label at each call; nothing is cached.
 */
#include "Quelp/look/DesktopGuide.h"

#include "Quelp/platform/desktopsettings/DesktopSettings.h"

namespace DesktopGuide {

DesktopSettingsGuide forDesktop(const DesktopSettings &settings) {
    return DesktopSettingsGuide(settings.kind(), settings.accessibilityLabel());
}

} // namespace DesktopGuide
