#pragma once

#include "WimbleCore/look/DesktopSettingsGuide.h"

class DesktopSettings;

// The settings guide for a desktop: its kind and its settings program's own label of the
// accessibility page.
namespace DesktopGuide {
DesktopSettingsGuide forDesktop(const DesktopSettings &settings);
} // namespace DesktopGuide
