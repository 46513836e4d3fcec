/*
 * Finds the accessibility page's label in installed desktop entries and starts the settings
 * program of GNOME or KDE. The desktop kind given at construction picks both the entry file to
 * look up and the command to run. For other desktops there is no label and open returns false.
 */
#include "Quelp/platform/desktopsettings/XdgDesktopSettings.h"

#include "WimbleCore/base/Log.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

XdgDesktopSettings::XdgDesktopSettings(DesktopKind kind, QStringList applicationDirs)
    : m_kind(kind), m_dirs(std::move(applicationDirs)) {
    // An empty list stands for the standard application folders, not for searching nowhere.
    if (m_dirs.isEmpty())
        m_dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

std::optional<QString> XdgDesktopSettings::accessibilityLabel() const {
    QString entry;
    if (m_kind == DesktopKind::gnome)
        entry = QStringLiteral("gnome-universal-access-panel.desktop");
    else if (m_kind == DesktopKind::kde)
        entry = QStringLiteral("kcm_access.desktop");
    else
        return std::nullopt;
    // The first folder with a usable name wins, so the order of the list sets the priority.
    for (const QString &dir : m_dirs) {
        if (auto name = entryName(dir + QLatin1Char('/') + entry))
            return name;
    }
    return std::nullopt;
}

std::optional<QString> XdgDesktopSettings::entryName(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as those for desktop actions, carry names of their own, which
            // must not be taken for the page's label.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // The equals sign is part of the match, so translated lines such as Name[de]= are skipped.
        // Name=Accessibility loses its first 5 characters and gives Accessibility.
        if (inMainGroup && line.startsWith(QLatin1String("Name="))) {
            return line.mid(5);
        }
    }
    return std::nullopt;
}

// The first item is the program and the rest are its arguments; an empty list means there is
// nothing to start. Both notification places lead to the same page.
QStringList XdgDesktopSettings::command(DesktopKind kind, SettingsPlace place) {
    if (kind == DesktopKind::gnome) {
        switch (place) {
        case SettingsPlace::accessibility:
            return {QStringLiteral("gnome-control-center"), QStringLiteral("universal-access")};
        case SettingsPlace::notifications:
        case SettingsPlace::appNotifications:
            return {QStringLiteral("gnome-control-center"), QStringLiteral("notifications")};
        case SettingsPlace::sound:
            return {QStringLiteral("gnome-control-center"), QStringLiteral("sound")};
        }
    }
    if (kind == DesktopKind::kde) {
        switch (place) {
        case SettingsPlace::accessibility:
            return {QStringLiteral("systemsettings"), QStringLiteral("kcm_access")};
        case SettingsPlace::notifications:
        case SettingsPlace::appNotifications:
            return {QStringLiteral("systemsettings"), QStringLiteral("kcm_notifications")};
        case SettingsPlace::sound:
            return {QStringLiteral("systemsettings"), QStringLiteral("kcm_pulseaudio")};
        }
    }
    return {};
}

bool XdgDesktopSettings::open(SettingsPlace place) {
    QStringList args = command(m_kind, place);
    if (args.isEmpty())
        return false;
    // Taking the program off the front leaves just the arguments in args.
    const QString program = args.takeFirst();
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        Log::line(QStringLiteral("Quelp: settings program %1 not found").arg(program));
        return false;
    }
    // The settings program runs detached, so it stays open when Quelp quits. The result tells
    // whether it started, not whether the page was shown.
    return QProcess::startDetached(program, args);
}
