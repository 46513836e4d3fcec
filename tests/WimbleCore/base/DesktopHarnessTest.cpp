// Checks the desktop the integration tests run in: an X display with a window manager, and a
// notification server on the session bus.
#include "tests/support/TestEnv.h"
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(DesktopHarness, HasDisplayAndNotificationServer) {
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QDBusInterface notifications(QStringLiteral("org.freedesktop.Notifications"),
                                 QStringLiteral("/org/freedesktop/Notifications"),
                                 QStringLiteral("org.freedesktop.Notifications"),
                                 QDBusConnection::sessionBus());
    QDBusMessage reply = notifications.call(QStringLiteral("GetServerInformation"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).toString(), QStringLiteral("dunst"));
}
