// The open popover read over the real accessibility bus, as a screen reader reads it: a window
// of the program named "Quelp", with the frog's line, the search field, the folder headings as
// headings, each saved instruction a button with the actions "Change" and "Delete", and the
// header's and footer's buttons.
#include "Quelp/platform/accessibility/AtspiTree.h"
#include "tests/support/AccessibilityOn.h"
#include "tests/support/FakeStatusWatcher.h"
#include "tests/support/TestEnv.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The accessibility bus itself, for what the tree's reader does not ask (the role's name).
QDBusConnection accessibilityBus() {
    // The accessibility bus is separate from the session bus, so its address has to be asked for
    // first. A failed reply gives an empty address and a connection that is not open.
    const QDBusReply<QString> address =
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    // The connection is registered under this name; the end of the test must disconnect with the
    // same one.
    return QDBusConnection::connectToBus(address.value(), QStringLiteral("popover-a11y-test"));
}

// An element is addressed by its owner on the bus and its object path. One that vanishes during
// the walk gives an invalid reply and so an empty role, which matches no role asked for by name.
QString roleName(QDBusConnection &bus, const AxElement &element) {
    const QDBusReply<QString> reply = bus.call(QDBusMessage::createMethodCall(
        element.owner, element.path, QStringLiteral("org.a11y.atspi.Accessible"),
        QStringLiteral("GetRoleName")));
    return reply.isValid() ? reply.value() : QString();
}

// A copy of what one element said when it was visited, so the checks run on fixed values instead
// of asking the bus again. Depth counts from the application, which is 0.
struct Seen {
    QString name;
    QString role;
    QString description;
    QStringList actions;
    int depth;
};

// Adds the element before its children, so the list reads from the top down. A value the bus does
// not give becomes empty instead of ending the walk.
void walk(AtspiTree &tree, QDBusConnection &bus, const AxElement &element, int depth,
          QList<Seen> &seen) {
    // Bounds the walk if the tree is very deep, very large or loops back on itself. Depths 0 to 16
    // are read, and as the size is tested before adding, the list can reach 601 entries.
    if (depth > 16 || seen.size() > 600)
        return;
    seen.append({tree.text(element, AxText::title).value_or(QString()), roleName(bus, element),
                 tree.text(element, AxText::description).value_or(QString()),
                 tree.actions(element).value_or(QStringList()), depth});
    for (const AxElement &kid : tree.children(element).value_or(QList<AxElement>()))
        walk(tree, bus, kid, depth + 1, seen);
}

// Returns the first match, with an empty role accepting any. The pointer goes into the list
// itself, so it must not be used after the list is cleared or grows.
const Seen *find(const QList<Seen> &seen, const QString &name, const QString &role = {}) {
    for (const Seen &s : seen)
        if (s.name == name && (role.isEmpty() || s.role == role))
            return &s;
    return nullptr;
}

TEST(PopoverAccessibility, TheOpenPopoverIsAWindowWithItsTextsRowsButtonsAndHeadings) {
    TestEnv::resetHome();
    switchAccessibilityOn();
    AtspiTree tree;
    // Access may take a moment to come up after the switch, so it is asked for repeatedly for up
    // to ten seconds.
    ASSERT_TRUE(TestEnv::waitFor([&] { return tree.refreshTrustNow(); }, 10000));
    // The watcher has to be running before the program starts, because the tray item registers
    // with it and is then activated through it.
    FakeStatusWatcher watcher;
    ASSERT_TRUE(watcher.start());

    QProcess rig;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes Qt publish its accessibility tree without waiting for a screen reader to be detected.
    // The xcb platform below gives the program real windows.
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    rig.setProcessEnvironment(env);
    rig.start(QStringLiteral(QUELP_TRAY_RIG), {});
    QByteArray output;
    // Output can arrive in pieces, so it is collected across calls and compared line by line. A
    // line that came before it was waited for still counts.
    auto waitLine = [&](const QByteArray &line) {
        return TestEnv::waitFor(
            [&] {
                output += rig.readAllStandardOutput();
                return output.split('\n').contains(line);
            },
            15000);
    };
    ASSERT_TRUE(waitLine("ready"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return !watcher.registered.isEmpty(); }, 15000));
    FakeStatusWatcher::activate(watcher.item(), 600, 10);
    ASSERT_TRUE(waitLine("popover open"));

    std::optional<AxElement> application;
    // The program may show up on the bus later than its window does; the lambda keeps the element
    // it finds for the walk below.
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return (application = tree.application(rig.processId())).has_value(); }, 10000));
    QDBusConnection bus = accessibilityBus();
    QList<Seen> seen;
    // The result is not checked here so that a timeout can still print what was seen. Each try
    // starts from an empty list and walks the whole tree again.
    TestEnv::waitFor(
        [&] {
            seen.clear();
            walk(tree, bus, *application, 0, seen);
            return find(seen, QStringLiteral("Quelp"), QStringLiteral("frame")) != nullptr;
        },
        10000);
    // Looked up again after the last walk, since clearing the list ended the life of earlier
    // pointers.
    const Seen *window = find(seen, QStringLiteral("Quelp"), QStringLiteral("frame"));
    if (!window)
        for (const Seen &s : seen)
            std::fprintf(stderr, "seen: %d %s | %s\n", s.depth, qPrintable(s.name),
                         qPrintable(s.role));
    ASSERT_TRUE(window) << "the popover is not among the program's windows";
    // A depth of 1 means the window hangs directly below the application, where a screen reader
    // looks for windows.
    EXPECT_EQ(window->depth, 1);

    // No role is given, so this checks that the words can be read, whatever kind of element
    // carries them.
    EXPECT_TRUE(find(seen, QStringLiteral("Nothing to watch yet. I'll keep an eye out.")))
        << "the frog's line";
    EXPECT_TRUE(find(seen, QStringLiteral("Search your saved instructions")));
    EXPECT_TRUE(find(seen, QStringLiteral("Settings and more")));
    EXPECT_TRUE(find(seen, QStringLiteral("New saved instruction"), QStringLiteral("push button")));
    EXPECT_TRUE(find(seen, QStringLiteral("Home"), QStringLiteral("heading")))
        << "the folder heading is read as a heading";
    const Seen *row =
        find(seen, QStringLiteral("Compare two products"), QStringLiteral("push button"));
    ASSERT_TRUE(row) << "the instruction's row";
    EXPECT_EQ(row->description, QStringLiteral("Pastes this into the app you were using"));
    // The press action picks the row; the other two offer by name what a pointer user reaches
    // through the hover buttons.
    EXPECT_TRUE(row->actions.contains(QStringLiteral("press")));
    EXPECT_TRUE(row->actions.contains(QStringLiteral("Change")));
    EXPECT_TRUE(row->actions.contains(QStringLiteral("Delete")));
    // Prints the tree when the row's action or the heading is missing, as the expectations above
    // do not say what was there instead.
    if (!row->actions.contains(QStringLiteral("Change")) ||
        !find(seen, QStringLiteral("Home"), QStringLiteral("heading")))
        for (const Seen &s : seen)
            std::fprintf(stderr, "seen: %d %s | %s | %s\n", s.depth, qPrintable(s.name),
                         qPrintable(s.role), qPrintable(s.actions.join(QLatin1Char(','))));

    // The program is asked to end through its standard input and is killed if it has not gone
    // after five seconds.
    rig.write("quit\n");
    if (!rig.waitForFinished(5000))
        rig.kill();
    QDBusConnection::disconnectFromBus(QStringLiteral("popover-a11y-test"));
}

} // namespace
