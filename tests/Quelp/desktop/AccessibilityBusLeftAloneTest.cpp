// On a desktop whose accessibility bus is not running, asking whether the tree can be read
// must not start that bus: it is the desktop's to start.
#include "Quelp/platform/accessibility/AtspiTree.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QEventLoop>
#include <gtest/gtest.h>

namespace {

bool a11yBusRuns() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.a11y.Bus"));
}

TEST(AccessibilityBusLeftAlone, AskingForTrustDoesNotStartTheBus) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    ASSERT_FALSE(a11yBusRuns());
    AtspiTree tree(2000);
    // The looks of a few watcher ticks, with their answers coming back in between.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2500) {
        EXPECT_FALSE(tree.trusted());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_FALSE(tree.refreshTrustNow());
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_FALSE(a11yBusRuns());
}

} // namespace
