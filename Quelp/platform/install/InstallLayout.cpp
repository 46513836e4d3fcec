/*
 * Works out install paths from the program's own path, and picks the program to start at login by
 * looking for a desktop entry beside each candidate.
 */
#include "Quelp/platform/install/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace InstallLayout {

QString dataFolder(const QString &programPath) {
    // Purely textual, so the folder need not exist: /usr/bin/quelp gives /usr/bin/../share,
    // cleaned to /usr/share.
    return QDir::cleanPath(QFileInfo(programPath).absolutePath() + QStringLiteral("/../share"));
}

bool isInstalled(const QString &programPath) {
    const QFileInfo program(programPath);
    return program.isFile() && program.isExecutable() &&
           QFileInfo::exists(dataFolder(programPath) +
                             QStringLiteral("/applications/quelp.desktop"));
}

QString notificationIcon(const QString &programPath) {
    const QString icon =
        dataFolder(programPath) + QStringLiteral("/icons/hicolor/128x128/apps/quelp.png");
    return QFileInfo::exists(icon) ? icon : QStringLiteral("quelp");
}

QString programToStart(const QString &running, const QStringList &candidates) {
    for (const QString &candidate : candidates) {
        // findExecutable gives an empty string when PATH has no match, so empty candidates are
        // passed over.
        if (!candidate.isEmpty() && isInstalled(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
    return running;
}

QString programToStart() {
    const QString running = QCoreApplication::applicationFilePath();
    // The running program comes first, so an installed copy that is running wins over another on
    // PATH.
    return programToStart(running, {running, QStringLiteral(QUELP_CONFIGURED_PROGRAM),
                                    QStandardPaths::findExecutable(QStringLiteral("quelp"))});
}

} // namespace InstallLayout
