#pragma once

#include "Quelp/platform/autostart/LoginItemService.h"

// Start at login through an XDG autostart entry, $XDG_CONFIG_HOME/autostart/quelp.desktop
// (~/.config when the variable is unset or not absolute), which the desktop session reads at
// login. The state is read back from the file every time, so a change made by the session's own
// settings (which may set Hidden or X-GNOME-Autostart-enabled) is seen.
class XdgAutostart : public LoginItemService {
public:
    // `executable` is the program the entry starts.
    explicit XdgAutostart(QString executable);

    Status status() const override;
    std::optional<QString> registerApp() override;
    std::optional<QString> unregisterApp() override;

    // Where the entry lives for the current environment.
    static QString entryPath();
    // The entry's text for an executable; absent when the path cannot be written in an entry.
    static std::optional<QByteArray> entryText(const QString &executable);
    // Whether an entry's text asks to start the program at login.
    static bool entryEnabled(const QByteArray &text);

private:
    QString m_executable;
};
