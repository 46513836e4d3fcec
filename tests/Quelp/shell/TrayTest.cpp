// With a display, Quelp shows its frog in the tray, and the tray's "Quit Quelp" ends it in order.
// The test plays the desktop's tray host: a StatusNotifierWatcher on the session bus that only
// ever answers and makes asynchronous calls, so that it never waits on the program it watches.
#include "Quelp/platform/display/LinuxDisplayProbe.h"
#include "tests/support/TestEnv.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return registered; }

    QStringList registered;
    QString lastSender;

public slots:
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message) {
        registered << service;
        lastSender = message.service();
    }
    void RegisterStatusNotifierHost(const QString &) {}
};

QDBusMessage callAndWait(const QDBusMessage &call) {
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
    TestEnv::waitFor([&] { return pending.isFinished(); }, 10000);
    return pending.reply();
}

QVariant itemProperty(const QString &service, const QString &name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << name;
    const QDBusMessage reply = callAndWait(get);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

struct MenuNode {
    int id = 0;
    QVariantMap properties;
    QList<MenuNode> children;
};

MenuNode readNode(const QDBusArgument &argument) {
    MenuNode node;
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        node.children << readNode(child.variant().value<QDBusArgument>());
    }
    argument.endArray();
    argument.endStructure();
    return node;
}

std::optional<int> findLabel(const MenuNode &node, const QString &label) {
    if (node.properties.value(QStringLiteral("label")).toString() == label)
        return node.id;
    for (const MenuNode &child : node.children)
        if (const auto found = findLabel(child, label))
            return found;
    return std::nullopt;
}

TEST(Display, TheTestDesktopHasOneAndADeadDisplayIsNone) {
    EXPECT_TRUE(LinuxDisplayProbe().hasDisplay());
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":9999");
    EXPECT_FALSE(LinuxDisplayProbe().hasDisplay());
    qputenv("DISPLAY", display);
}

TEST(Tray, ShowsTheFrogAndQuitsFromItsMenu) {
    TestEnv::resetHome();
    FakeWatcher watcher;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(
        bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    QProcess quelp;
    quelp.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    quelp.start(TestEnv::quelpBinary(), {});
    ASSERT_TRUE(TestEnv::waitFor([&] { return !watcher.registered.isEmpty(); }, 15000))
        << "no tray item";

    // The item is reachable under the name it registered with, or else under its sender.
    QString item = watcher.registered.first();
    if (!bus.interface()->isServiceRegistered(item))
        item = watcher.lastSender;
    const QDBusArgument pixmaps =
        itemProperty(item, QStringLiteral("IconPixmap")).value<QDBusArgument>();
    int icons = 0;
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int width = 0, height = 0;
        QByteArray argb;
        pixmaps.beginStructure();
        pixmaps >> width >> height >> argb;
        pixmaps.endStructure();
        if (width > 0 && argb.size() == width * height * 4)
            ++icons;
    }
    pixmaps.endArray();
    EXPECT_GT(icons, 0) << "the tray item has no picture";

    const QString menuPath =
        itemProperty(item, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    ASSERT_FALSE(menuPath.isEmpty());
    QDBusMessage getLayout = QDBusMessage::createMethodCall(
        item, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    getLayout << 0 << -1 << QStringList();
    const QDBusMessage layout = callAndWait(getLayout);
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    const MenuNode root = readNode(layout.arguments().value(1).value<QDBusArgument>());
    const std::optional<int> quit = findLabel(root, QStringLiteral("Quit Quelp"));
    ASSERT_TRUE(quit) << "no \"Quit Quelp\" item";

    QDBusMessage click = QDBusMessage::createMethodCall(
        item, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
    click << *quit << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    callAndWait(click);
    ASSERT_TRUE(TestEnv::waitFor([&] { return quelp.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(quelp.exitCode(), 0);
    const QString settings = TestEnv::home() + QStringLiteral("/.config/Quelp/Quelp.ini");
    QFile::copy(settings, settings + QStringLiteral(".copy"));
    EXPECT_TRUE(QSettings(settings + QStringLiteral(".copy"), QSettings::IniFormat)
                    .value(QStringLiteral("lastRunningAt"))
                    .toDateTime()
                    .isValid());
}

} // namespace

#include "TrayTest.moc"
