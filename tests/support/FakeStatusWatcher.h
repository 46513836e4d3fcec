#pragma once

// The desktop's tray host for tests: a StatusNotifierWatcher on the session bus that only ever
// answers and makes asynchronous calls, so that it never waits on the program it watches; and
// the calls a test makes on the item it holds.
#include "tests/support/TestEnv.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QImage>
#include <QObject>
#include <QStringList>

class FakeStatusWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return registered; }

    // Takes the watcher's name on the session bus.
    bool start() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                  QDBusConnection::ExportAllSlots |
                                      QDBusConnection::ExportAllProperties) &&
               bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }
    // The bus name of the first item, under the name it registered or else its sender.
    QString item() const {
        if (registered.isEmpty())
            return {};
        const QString first = registered.first();
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(first) ? first
                                                                                     : lastSender;
    }

    static QDBusMessage callAndWait(const QDBusMessage &call) {
        QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
        TestEnv::waitFor([&] { return pending.isFinished(); }, 10000);
        return pending.reply();
    }
    // A property of whichever watcher is on the session bus (the desktop's own, or this one).
    static QVariant watcherProperty(const QString &name) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.StatusNotifierWatcher"),
            QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierWatcher") << name;
        const QDBusMessage reply = callAndWait(get);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    static QVariant property(const QString &service, const QString &name) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            service, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << name;
        const QDBusMessage reply = callAndWait(get);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    // The item's pictures, largest first as the item lists them.
    static QList<QImage> pixmaps(const QString &service) {
        const QDBusArgument argument =
            property(service, QStringLiteral("IconPixmap")).value<QDBusArgument>();
        QList<QImage> images;
        argument.beginArray();
        while (!argument.atEnd()) {
            int width = 0, height = 0;
            QByteArray argb;
            argument.beginStructure();
            argument >> width >> height >> argb;
            argument.endStructure();
            if (width <= 0 || argb.size() != width * height * 4)
                continue;
            QImage image(width, height, QImage::Format_ARGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const auto *p = reinterpret_cast<const uchar *>(argb.constData()) +
                                    (y * width + x) * 4; // network byte order ARGB
                    image.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
                }
            images << image;
        }
        argument.endArray();
        return images;
    }
    // A click on the item at a point of the screen.
    static void activate(const QString &service, int x, int y) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
        call << x << y;
        callAndWait(call);
    }

    QStringList registered;
    QString lastSender;

public slots:
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message) {
        registered << service;
        lastSender = message.service();
    }
    void RegisterStatusNotifierHost(const QString &) {}
};
