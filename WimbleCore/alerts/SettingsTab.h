#pragma once

#include <QString>
#include <array>
#include <optional>

// The settings window's pages in toolbar order. The raw value is the "tab" of a notice's focus
// dictionary: app notices write it and a click opens that page.
enum class SettingsTab { alerts, usage, instructions, pasteGuard, general };

inline constexpr std::array<SettingsTab, 5> allSettingsTabs{
    SettingsTab::alerts, SettingsTab::usage, SettingsTab::instructions, SettingsTab::pasteGuard,
    SettingsTab::general};

// "alerts", "usage", "instructions", "pasteGuard", "general".
QString rawValue(SettingsTab tab);
// The page with this exact raw value, or none.
std::optional<SettingsTab> settingsTabFromRaw(const QString &raw);
