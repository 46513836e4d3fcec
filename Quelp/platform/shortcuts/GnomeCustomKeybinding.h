#pragma once

#include "Quelp/platform/shortcuts/DesktopShortcut.h"

#include <QStringList>

// GNOME's own custom keyboard shortcuts (Settings → Keyboard → Keyboard Shortcuts → Custom
// Shortcuts), written through `gsettings`: our entry is the relocatable schema
// org.gnome.settings-daemon.plugins.media-keys.custom-keybinding at a path of our own, listed
// in org.gnome.settings-daemon.plugins.media-keys custom-keybindings beside the user's own.
// GNOME's settings daemon runs its command, `<program> --quick-paste`, on the key press.
class GnomeCustomKeybinding : public DesktopShortcut {
public:
    // `program`: the quelp executable to run.
    explicit GnomeCustomKeybinding(QString program);

    static inline const QString listSchema =
        QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
    static inline const QString entrySchema =
        QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding");
    static inline const QString path =
        QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/quelp/");
    static inline const QString name = QStringLiteral("Quelp: search and paste");

    bool offered() const override;
    std::optional<QString> bound() const override;
    bool bind(const QString &accelerator) override;

    // The strings of a GVariant string array as gsettings prints it ("@as []",
    // "['/a/', '/b/']").
    static QStringList parseList(const QString &printed);
    // A string list as gsettings reads it on the command line.
    static QString printList(const QStringList &items);
    // One GVariant string, quoted ('...', with \ and ' escaped).
    static QString quoted(const QString &text);
    // A GVariant string as gsettings prints it, unquoted; nothing when it is not one.
    static std::optional<QString> unquoted(const QString &printed);

private:
    std::optional<QString> get(const QStringList &schemaAndKey) const;
    bool set(const QStringList &schemaAndKey, const QString &value) const;
    QString command() const;

    QString m_program;
};
