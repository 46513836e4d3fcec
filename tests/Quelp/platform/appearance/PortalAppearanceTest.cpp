// The desktop's look read from a settings portal on a real session bus, and the compositor
// followed on a real X server (Xvfb runs none; the test plays one).
#include "Quelp/platform/appearance/PortalAppearance.h"
#include "tests/support/TestEnv.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <gtest/gtest.h>
// After the others: Xlib's macros (None, Bool) would clash with them.
#include <X11/Xlib.h>

namespace {

// A bus connection of its own for the fake portal, as a real portal is another peer.
QDBusConnection portalBus() {
    static QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
    return bus;
}

// A settings portal answering Read the older way (the value wrapped in a second variant).
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QHash<QString, QVariant> values;

    void change(const QString &ns, const QString &key, const QVariant &value) {
        values.insert(ns + QLatin1Char(' ') + key, value);
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        signal << ns << key << QVariant::fromValue(QDBusVariant(value));
        portalBus().send(signal);
    }

public slots:
    QDBusVariant Read(const QString &ns, const QString &key) {
        const QString id = ns + QLatin1Char(' ') + key;
        if (!values.contains(id)) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("no such setting"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(id))));
    }
};

TEST(PortalAppearanceOnTheBus, ReadsAtStartAndFollowsChanges) {
    QDBusConnection bus = portalBus();
    ASSERT_TRUE(bus.isConnected());
    FakePortal portal;
    const QString ns = QStringLiteral("org.freedesktop.appearance");
    portal.values.insert(ns + QStringLiteral(" color-scheme"), QVariant(uint(1)));
    portal.values.insert(ns + QStringLiteral(" contrast"), QVariant(uint(0)));
    portal.values.insert(QStringLiteral("org.gnome.desktop.interface enable-animations"),
                         QVariant(false));
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    PortalAppearance appearance;
    EXPECT_TRUE(TestEnv::waitFor(
        [&] { return appearance.look().dark && appearance.look().reduceMotion; }, 5000));
    EXPECT_FALSE(appearance.look().highContrast);
    EXPECT_FALSE(appearance.look().compositing); // Xvfb with openbox: no compositor

    int changes = 0;
    QObject::connect(&appearance, &DesktopAppearance::lookChanged, [&] { ++changes; });
    portal.change(ns, QStringLiteral("contrast"), QVariant(uint(1)));
    EXPECT_TRUE(TestEnv::waitFor([&] { return appearance.look().highContrast; }, 5000));
    portal.change(ns, QStringLiteral("color-scheme"), QVariant(uint(2)));
    EXPECT_TRUE(TestEnv::waitFor([&] { return !appearance.look().dark; }, 5000));
    EXPECT_EQ(changes, 2);

    // The portal's own reduced-motion answer, once given, wins over GNOME's key.
    portal.change(ns, QStringLiteral("reduced-motion"), QVariant(uint(0)));
    EXPECT_TRUE(TestEnv::waitFor([&] { return !appearance.look().reduceMotion; }, 5000));
    portal.change(QStringLiteral("org.gnome.desktop.interface"),
                  QStringLiteral("enable-animations"), QVariant(false));
    TestEnv::waitFor([] { return false; }, 300);
    EXPECT_FALSE(appearance.look().reduceMotion);
    bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

TEST(PortalAppearanceOnTheBus, WithoutAPortalTheDefaultsHold) {
    PortalAppearance appearance;
    TestEnv::waitFor([] { return false; }, 500);
    EXPECT_EQ(appearance.look(), DesktopLook{});
}

// A compositor that starts and quits is seen as it happens, with nothing asked in between: the
// test takes the compositor's selection on a connection of its own, as a compositor does, and
// then goes away, first by destroying the owning window, then by closing its connection.
TEST(PortalAppearanceOnX, FollowsTheCompositorAsItComesAndGoes) {
    PortalAppearance appearance;
    ASSERT_FALSE(appearance.look().compositing);
    int changes = 0;
    QObject::connect(&appearance, &DesktopAppearance::lookChanged, [&] { ++changes; });
    const auto compositorStarts = [] {
        Display *display = XOpenDisplay(nullptr);
        const Window owner =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False), owner,
                           CurrentTime);
        XSync(display, False);
        return std::pair(display, owner);
    };
    // Well under the time of any polling this could hide behind.
    constexpr int seenWithinMs = 2000;

    auto [display, owner] = compositorStarts();
    EXPECT_TRUE(TestEnv::waitFor([&] { return appearance.look().compositing; }, seenWithinMs));
    XDestroyWindow(display, owner);
    XSync(display, False);
    EXPECT_TRUE(TestEnv::waitFor([&] { return !appearance.look().compositing; }, seenWithinMs));
    XCloseDisplay(display);

    std::tie(display, owner) = compositorStarts();
    EXPECT_TRUE(TestEnv::waitFor([&] { return appearance.look().compositing; }, seenWithinMs));
    XCloseDisplay(display);
    EXPECT_TRUE(TestEnv::waitFor([&] { return !appearance.look().compositing; }, seenWithinMs));
    EXPECT_EQ(changes, 4);
}

} // namespace

#include "PortalAppearanceTest.moc"
