// The kit's accessible names, values and hints, read back through the real accessibility bus
// from a separate program that shows them.
#include "Quelp/look/AccessibilityReady.h"
#include "Quelp/platform/accessibility/AtspiTree.h"
#include "Quelp/platform/accessibility/FakeAccessibilityTree.h"
#include "tests/support/AccessibilityOn.h"
#include "tests/support/TestEnv.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs the kit window as a child process, reads its elements over the accessibility bus and checks
// what an assistive program would be told. The order matters: accessibility is switched on and
// trusted first, then the child reports that it is ready, then its application is looked up by
// process id. walk() flattens the tree into a list of Seen and find() searches that list by title.
// The assertions hold pointers into the list, so it must not change once they begin.
struct Seen {
    QString title;
    QString description;
    AxRole role;
    int children;
};

// Goes depth first and records a parent before its children. A property the bus does not return
// becomes an empty string or AxRole::other, so one silent element does not end the walk.
void walk(AtspiTree &tree, const AxElement &element, int depth, QList<Seen> &seen) {
    // Both limits bound the number of bus calls. The start is depth 0, so depth 14 is still
    // recorded and 15 is not; the list stops growing at 401 entries.
    if (depth > 14 || seen.size() > 400)
        return;
    const auto kids = tree.children(element).value_or(QList<AxElement>());
    seen.append({tree.text(element, AxText::title).value_or(QString()),
                 tree.text(element, AxText::description).value_or(QString()),
                 tree.role(element).value_or(AxRole::other), int(kids.size())});
    for (const AxElement &kid : kids)
        walk(tree, kid, depth + 1, seen);
}

// Returns the first exact title match in walk order, or null. The pointer goes stale when the list
// is cleared or grows.
const Seen *find(const QList<Seen> &seen, const QString &title) {
    for (const Seen &s : seen) {
        if (s.title == title)
            return &s;
    }
    return nullptr;
}

TEST(KitAccessibility, NamesValuesAndHintsReachTheBus) {
    switchAccessibilityOn();
    AtspiTree tree;
    ASSERT_TRUE(TestEnv::waitFor([&] { return tree.refreshTrustNow(); }, 10000));
    // The explainer's trust: the bus is on and the X server can type (Xvfb has XTest).
    EXPECT_TRUE(AccessibilityReady::of(tree)());
    FakeAccessibilityTree untrusted;
    untrusted.setTrusted(false);
    EXPECT_FALSE(AccessibilityReady::of(untrusted)());

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes Qt publish its accessibility tree even when no assistive program is announced. The
    // next line replaces any inherited platform choice, so the window opens on the X server.
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    app.setProcessEnvironment(env);
    // Only the child's errors are passed through; its standard output stays readable here for the
    // "ready" line.
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(QUELP_KIT_A11Y_APP), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    ASSERT_TRUE(TestEnv::waitFor([&] { return app.canReadLine(); }, 15000));
    EXPECT_EQ(app.readLine().trimmed(), QByteArray("ready"));

    std::optional<AxElement> application;
    // "ready" says the child's event loop runs, not that its application is on the bus yet, hence
    // the polling.
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return (application = tree.application(app.processId())).has_value(); }, 10000));
    QList<Seen> seen;
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            // Each attempt starts from an empty list, so elements from an incomplete earlier walk
            // are not counted twice.
            seen.clear();
            walk(tree, *application, 0, seen);
            return find(seen, QStringLiteral("Not switched on yet")) != nullptr;
        },
        10000));

    const Seen *on = find(seen, QStringLiteral("Permission given"));
    ASSERT_TRUE(on);
    EXPECT_EQ(on->description, QStringLiteral("On"));
    EXPECT_EQ(on->children, 0); // one element: the symbol is not announced on its own
    const Seen *off = find(seen, QStringLiteral("Not switched on yet"));
    ASSERT_TRUE(off);
    EXPECT_EQ(off->description, QStringLiteral("Off"));

    // The picker's box is named by its current choice, beside its label.
    EXPECT_TRUE(find(seen, QStringLiteral("Text size")));
    // Title and hint have to sit on the same element, which a search by title alone would not
    // prove.
    const bool hinted = std::any_of(seen.begin(), seen.end(), [](const Seen &s) {
        return s.title == QLatin1String("Standard") &&
               s.description == QLatin1String("Makes the words in Quelp bigger or smaller");
    });
    EXPECT_TRUE(hinted);
    if (!hinted) {
        for (const Seen &s : seen)
            std::fprintf(stderr, "seen: %s | %s | %d\n", qPrintable(s.title),
                         qPrintable(s.description), int(s.role));
    }

    const Seen *open = find(seen, QStringLiteral("Open Settings"));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->role, AxRole::button);
    EXPECT_EQ(open->description, QStringLiteral("Opens Accessibility in GNOME Settings"));

    // A marked heading carries the heading role on the bus, named by its text.
    const Seen *heading = find(seen, QStringLiteral("How much I've used"));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->role, AxRole::heading);
    EXPECT_EQ(find(seen, QStringLiteral("Open Settings"))->role, AxRole::button);

    const Seen *help = find(seen, QStringLiteral("Help"));
    ASSERT_TRUE(help);
    // Exactly one element may carry this title, so a link that was announced a second time through
    // an inner label would fail here.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const Seen &s) { return s.title == QLatin1String("Help"); }),
              1);
    EXPECT_EQ(help->description, QStringLiteral("Opens quelp.example in your web browser"));

    app.write("quit\n");
    // A child that ignores "quit" for five seconds is killed, so the window is not left running.
    if (!app.waitForFinished(5000))
        app.kill();
}

} // namespace
