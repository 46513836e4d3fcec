#pragma once

#include "Quelp/platform/desktopsettings/DesktopSettings.h"

#include <QStringList>

// GNOME Settings (gnome-control-center) and KDE System Settings (systemsettings), told apart by
// XDG_CURRENT_DESKTOP. Elsewhere there is no settings program to start.
class XdgDesktopSettings : public DesktopSettings {
public:
    // `applicationDirs`: where desktop entries are looked up (default: the XDG data folders).
    explicit XdgDesktopSettings(DesktopKind kind, QStringList applicationDirs = {});

    DesktopKind kind() const override { return m_kind; }
    std::optional<QString> accessibilityLabel() const override;
    bool open(SettingsPlace place) override;

    // The program and arguments that open a place; empty when the desktop has none.
    static QStringList command(DesktopKind kind, SettingsPlace place);
    // The untranslated Name of a desktop entry's [Desktop Entry] group; absent when unreadable.
    static std::optional<QString> entryName(const QString &path);

private:
    DesktopKind m_kind;
    QStringList m_dirs;
};
