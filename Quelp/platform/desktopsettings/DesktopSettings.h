#pragma once

#include "WimbleCore/look/DesktopKind.h"
#include "WimbleCore/look/DesktopSettingsGuide.h"

#include <QString>
#include <optional>

// The desktop's own settings program: which desktop runs, how its accessibility page is
// labelled, and starting it at one page.
class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;

    virtual DesktopKind kind() const = 0;
    // The settings program's own (untranslated) label of its accessibility page; absent when
    // its entry cannot be read.
    virtual std::optional<QString> accessibilityLabel() const = 0;
    // Starts the settings program at the place; false when there is none to start here.
    virtual bool open(SettingsPlace place) = 0;
};
