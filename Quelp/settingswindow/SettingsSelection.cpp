/*
 * Maps each settings page to its fixed wording and symbol name without touching the current page,
 * so both can be asked for without a SettingsSelection object.
 */
#include "Quelp/settingswindow/SettingsSelection.h"

QString SettingsSelection::title(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::alerts:
        return QStringLiteral("Alerts");
    case SettingsTab::usage:
        return QStringLiteral("How much I've used");
    case SettingsTab::instructions:
        return QStringLiteral("Saved instructions");
    case SettingsTab::pasteGuard:
        return QStringLiteral("Paste Guard");
    case SettingsTab::general:
        return QStringLiteral("General");
    }
    // Reached only by a value that is none of the cases above; with no default case, a compiler
    // can warn when a new tab is left out.
    return {};
}

QString SettingsSelection::symbol(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::alerts:
        return QStringLiteral("bell.badge");
    case SettingsTab::usage:
        return QStringLiteral("number.circle");
    case SettingsTab::instructions:
        return QStringLiteral("text.badge.star");
    case SettingsTab::pasteGuard:
        return QStringLiteral("exclamationmark.shield");
    case SettingsTab::general:
        return QStringLiteral("gearshape");
    }
    return {};
}
