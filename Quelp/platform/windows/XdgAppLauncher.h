#pragma once

#include "Quelp/platform/windows/AppLauncher.h"

// Applications of a freedesktop desktop: desktop entries in the XDG data folders (the ids come
// from AppIdentifiers), executables on PATH, xdg-open for links, the file manager's
// org.freedesktop.FileManager1 interface on the session bus, and mimeapps.list for the default
// handler of a scheme.
class XdgAppLauncher : public AppLauncher {
public:
    std::optional<Location> locate(const QString &appID) const override;
    bool launch(const QString &appID, const QStringList &open = {}) override;
    bool activate(const QString &appID) override;
    bool run(const QStringList &programs, const QStringList &arguments) override;
    bool openURL(const QString &url) override;
    bool showInFileManager(const QString &path) override;
    std::optional<QString> defaultApplication(const QString &scheme) const override;

    // The desktop-entry ids set as default handlers of a MIME type in mimeapps.list files, in
    // the order the files and their lists give them (without ".desktop").
    static QStringList defaultHandlers(const QString &mimeType);
    // The desktop entry's file for an id; empty when none is installed (or it is hidden).
    static QString desktopEntryPath(const QString &desktopID);
    // org.freedesktop.Application.Activate on the entry's bus name, with a fresh activation
    // token (see ActivationToken); false when the entry is not D-Bus activatable or the call
    // fails.
    static bool activateDesktopEntry(const QString &desktopID);
};
