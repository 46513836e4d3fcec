#include "Quelp/look/DesktopGuide.h"

#include "Quelp/platform/desktopsettings/XdgDesktopSettings.h"

namespace DesktopGuide {

MacSettingsGuide forDesktop(const DesktopSettings &settings) {
    return MacSettingsGuide(settings.kind(), settings.accessibilityLabel());
}

const MacSettingsGuide &current() {
    static const MacSettingsGuide guide = forDesktop(XdgDesktopSettings::system());
    return guide;
}

} // namespace DesktopGuide
