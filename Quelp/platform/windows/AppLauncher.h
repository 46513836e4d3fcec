#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Finding and starting applications by the program's logical application identifiers (see
// AppIdentifiers), opening links and showing files. Nothing here goes through a shell: programs
// get their arguments as a list.
class AppLauncher {
public:
    virtual ~AppLauncher() = default;

    // Where an application is installed: its desktop entry, else its executable on PATH.
    struct Location {
        QString desktopEntry; // path of the .desktop file; empty when started by executable
        QString executable;   // path of the executable when there is no desktop entry
        bool operator==(const Location &) const = default;
    };
    virtual std::optional<Location> locate(const QString &appID) const = 0;

    // Starts an installed application, handing it files, folders or links to open (which it
    // does as its desktop entry says). False when it is not installed or does not start.
    virtual bool launch(const QString &appID, const QStringList &open = {}) = 0;

    // Brings a running application forward the way a Wayland desktop allows it: through the
    // D-Bus activation of its desktop entry (DBusActivatable), with an activation token the
    // compositor knows. False where its entry is not D-Bus activatable or nobody answers.
    virtual bool activate(const QString &appID) {
        (void)appID;
        return false;
    }

    // Runs a program found on PATH with these arguments, detached. False when it is missing or
    // does not start.
    virtual bool run(const QStringList &programs, const QStringList &arguments) = 0;

    // Opens a link with the desktop's default handler.
    virtual bool openURL(const QString &url) = 0;

    // Shows a file or folder selected in the desktop's file manager.
    virtual bool showInFileManager(const QString &path) = 0;

    // The logical identifier of the application that opens links of this scheme ("https") by
    // default; absent when none is set, it is not installed, or it is not one we know.
    virtual std::optional<QString> defaultApplication(const QString &scheme) const = 0;
};
