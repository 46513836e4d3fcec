#include "Quelp/look/DesktopGuide.h"

#include "Quelp/platform/desktopsettings/DesktopSettings.h"

namespace DesktopGuide {

MacSettingsGuide forDesktop(const DesktopSettings &settings) {
    return MacSettingsGuide(settings.kind(), settings.accessibilityLabel());
}

} // namespace DesktopGuide
