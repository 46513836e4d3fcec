/*
 * Sorts a desktop list into one of three kinds by whole names, ignoring case, and gives each kind
 * the settings name shown to the user.
 */
#include "WimbleCore/look/DesktopKind.h"

#include <QStringList>

namespace Desktop {

DesktopKind kindFrom(const QString &xdgCurrentDesktop) {
    const QStringList names = xdgCurrentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The first known name wins: "ubuntu:GNOME" passes over "ubuntu". An empty list gives `other`.
    for (const QString &name : names) {
        const QString trimmed = name.trimmed();
        if (trimmed.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0)
            return DesktopKind::gnome;
        if (trimmed.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
            return DesktopKind::kde;
    }
    return DesktopKind::other;
}

QString settingsName(DesktopKind kind) {
    switch (kind) {
    case DesktopKind::gnome:
        return QStringLiteral("GNOME Settings");
    case DesktopKind::kde:
        return QStringLiteral("KDE System Settings");
    // Leaves the switch for the shared return, which also answers a value outside the enum.
    case DesktopKind::other:
        break;
    }
    return QStringLiteral("your desktop's settings");
}

} // namespace Desktop
