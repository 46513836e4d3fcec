#pragma once

#include "WimbleCore/look/MacSettingsGuide.h"

class DesktopSettings;

// The settings guide for a desktop: its kind and its settings program's own label of the
// accessibility page.
namespace DesktopGuide {
MacSettingsGuide forDesktop(const DesktopSettings &settings);
} // namespace DesktopGuide
