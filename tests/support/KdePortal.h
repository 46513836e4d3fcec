#pragma once

// KDE's desktop portal on a KDE case's own session bus (support/run-kde-wayland): the portal
// front end, KDE's back end and the permission store, started on demand as a desktop starts
// them, from the machine's own service files.
#include "tests/support/SessionServices.h"

#include <QFile>
#include <QSettings>
#include <QString>

namespace KdePortal {

inline bool installed() {
    return QFile::exists(QStringLiteral(
        "/usr/share/dbus-1/services/org.freedesktop.impl.portal.desktop.kde.service"));
}

// Makes the portal startable on the session bus; whether all of it is.
inline bool provide() {
    for (const char *name :
         {"org.freedesktop.portal.Desktop", "org.freedesktop.impl.portal.desktop.kde",
          "org.freedesktop.impl.portal.PermissionStore"}) {
        const QString service = QString::fromLatin1(name);
        QSettings file(QStringLiteral("/usr/share/dbus-1/services/%1.service").arg(service),
                       QSettings::IniFormat);
        const QString exec = file.value(QStringLiteral("D-BUS Service/Exec")).toString();
        if (exec.isEmpty() || !SessionServices::provide(service, exec))
            return false;
    }
    return true;
}

} // namespace KdePortal
