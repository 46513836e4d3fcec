// With a display, Quelp shows its frog in the tray, and the tray's "Quit Quelp" ends it in order.
// The test plays the desktop's tray host: a StatusNotifierWatcher on the session bus that only
// ever answers and makes asynchronous calls, so that it never waits on the program it watches.
#include "Quelp/platform/display/LinuxDisplayProbe.h"
#include "tests/support/FakeStatusWatcher.h"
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

// Takes the tray host's side of the conversation: it waits for the program to register its item,
// asks for the item's menu over D-Bus, and sends a click to the quit entry. readNode turns the
// nested reply into a tree of these nodes, and findLabel searches that tree for the id the click
// must name. The test then watches the process end and looks in its settings for the time that the
// quit wrote.
struct MenuNode {
    int id = 0;
    QVariantMap properties;
    QList<MenuNode> children;
};

MenuNode readNode(const QDBusArgument &argument) {
    MenuNode node;
    // A QDBusArgument is read front to back like a stream, so the order must follow the wire
    // layout: id, properties, then the array of children.
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // Each child arrives wrapped in a variant that holds a QDBusArgument of its own, hence the
        // recursion instead of a plain list read.
        node.children << readNode(child.variant().value<QDBusArgument>());
    }
    argument.endArray();
    argument.endStructure();
    return node;
}

std::optional<int> findLabel(const MenuNode &node, const QString &label) {
    if (node.properties.value(QStringLiteral("label")).toString() == label)
        return node.id;
    // The search goes depth first and returns the first match, a parent before its children.
    for (const MenuNode &child : node.children)
        if (const auto found = findLabel(child, label))
            return found;
    return std::nullopt;
}

TEST(Display, TheTestDesktopHasOneAndADeadDisplayIsNone) {
    EXPECT_TRUE(LinuxDisplayProbe().hasDisplay());
    // The environment belongs to the whole process, so the real display is put back before other
    // tests need it.
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":9999");
    EXPECT_FALSE(LinuxDisplayProbe().hasDisplay());
    qputenv("DISPLAY", display);
}

TEST(Tray, ShowsTheFrogAndQuitsFromItsMenu) {
    TestEnv::resetHome();
    FakeStatusWatcher watcher;
    ASSERT_TRUE(watcher.start());

    QProcess quelp;
    quelp.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    quelp.start(TestEnv::quelpBinary(), {});
    ASSERT_TRUE(TestEnv::waitFor([&] { return !watcher.registered.isEmpty(); }, 15000))
        << "no tray item";

    // The item is reachable under the name it registered with, or else under its sender.
    const QString item = watcher.item();
    const int icons = int(FakeStatusWatcher::pixmaps(item).size());
    EXPECT_GT(icons, 0) << "the tray item has no picture";

    const QString menuPath =
        FakeStatusWatcher::property(item, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    ASSERT_FALSE(menuPath.isEmpty());
    QDBusMessage getLayout = QDBusMessage::createMethodCall(
        item, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    // Parent 0 is the menu's root, depth -1 asks for all levels, and the empty list asks for all
    // properties. The reply holds a revision number first, so the tree is argument 1.
    getLayout << 0 << -1 << QStringList();
    const QDBusMessage layout = FakeStatusWatcher::callAndWait(getLayout);
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    const MenuNode root = readNode(layout.arguments().value(1).value<QDBusArgument>());
    const std::optional<int> quit = findLabel(root, QStringLiteral("Quit Quelp"));
    ASSERT_TRUE(quit) << "no \"Quit Quelp\" item";

    QDBusMessage click = QDBusMessage::createMethodCall(
        item, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
    // The event takes an id, a name, a variant and an unsigned timestamp; a plain 0 at the end
    // would be sent as a signed integer and change the call's signature.
    click << *quit << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    FakeStatusWatcher::callAndWait(click);
    ASSERT_TRUE(TestEnv::waitFor([&] { return quelp.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(quelp.exitCode(), 0);
    const QString settings = TestEnv::home() + QStringLiteral("/.config/Quelp/Quelp.ini");
    QFile::copy(settings, settings + QStringLiteral(".copy"));
    // A missing key or file gives an invalid date, so this fails too when the quit wrote nothing.
    EXPECT_TRUE(QSettings(settings + QStringLiteral(".copy"), QSettings::IniFormat)
                    .value(QStringLiteral("lastRunningAt"))
                    .toDateTime()
                    .isValid());
}

} // namespace
