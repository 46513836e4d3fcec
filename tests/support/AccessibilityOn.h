#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

// Switches accessibility on for the test's desktop (org.a11y.Status IsEnabled), as a screen
// reader starting does, so that Qt programs started afterwards expose their trees.
inline void switchAccessibilityOn() {
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                      QVariant::fromValue(QDBusVariant(true))});
    QDBusConnection::sessionBus().call(set);
}
