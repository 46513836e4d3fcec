#pragma once

#include "WimbleCore/alerts/SettingsTab.h"

#include <optional>

// Quelp's own settings window, as the focuser needs it: a notice's click opens a page of it, and
// the click record says whether it is showing. The window registry implements it.
class SettingsWindow {
public:
    virtual ~SettingsWindow() = default;
    // Brings the settings window forward, on `tab` when one is given, else on the page it shows.
    virtual void openSettings(std::optional<SettingsTab> tab) = 0;
    // Whether the settings window is visible.
    virtual bool settingsVisible() const = 0;
};
