// On a desktop whose accessibility bus is not running, asking whether the tree can be read
// must not start that bus: it is the desktop's to start.
#include "Quelp/platform/accessibility/AtspiTree.h"
#include "tests/support/SessionServices.h"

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
    // As on a desktop, the bus could start it on demand: nothing here may ask it to.
    ASSERT_TRUE(SessionServices::provide(QStringLiteral("org.a11y.Bus"),
                                         QStringLiteral("/usr/libexec/at-spi-bus-launcher")));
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
