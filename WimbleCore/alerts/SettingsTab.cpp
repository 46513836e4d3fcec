/*
 * Maps settings pages to their strings and back. The way back searches allSettingsTabs through
 * rawValue(), so each string is spelled once and a page left out of that array is never found.
 */
#include "WimbleCore/alerts/SettingsTab.h"

QString rawValue(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::alerts:
        return QStringLiteral("alerts");
    case SettingsTab::usage:
        return QStringLiteral("usage");
    case SettingsTab::instructions:
        return QStringLiteral("instructions");
    case SettingsTab::pasteGuard:
        return QStringLiteral("pasteGuard");
    case SettingsTab::general:
        return QStringLiteral("general");
    }
    return {};
}

std::optional<SettingsTab> settingsTabFromRaw(const QString &raw) {
    for (SettingsTab tab : allSettingsTabs) {
        // The comparison is case-sensitive: "pasteguard" finds nothing.
        if (rawValue(tab) == raw) {
            return tab;
        }
    }
    return std::nullopt;
}
