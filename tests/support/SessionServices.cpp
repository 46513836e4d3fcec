/*
 * Writes a D-Bus service file into the folder named by QUELP_DESKTOP_SERVICE_DIR, makes the
 * session bus reload its configuration, and asks which names it can start.
 */
#include "tests/support/SessionServices.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>

namespace SessionServices {

bool provide(const QString &name, const QString &command) {
    const QString folder = qEnvironmentVariable("QUELP_DESKTOP_SERVICE_DIR");
    if (folder.isEmpty())
        return false;
    QFile file(QDir(folder).filePath(name + QStringLiteral(".service")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // One arg() call fills both places, so a "%2" inside the name is not replaced by the command.
    file.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2\n").arg(name, command).toUtf8());
    // Closing flushes the text to disk; the bus could otherwise reload an empty file.
    file.close();
    // The bus reads its service folder again before it answers.
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusMessage reload = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig"));
    if (bus.call(reload).type() == QDBusMessage::ErrorMessage)
        return false;
    const QDBusReply<QStringList> startable = bus.interface()->activatableServiceNames();
    // A successful reload does not show that this file was accepted, so the list decides.
    return startable.isValid() && startable.value().contains(name);
}

} // namespace SessionServices
