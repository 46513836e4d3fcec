// The quick-paste shortcut through KDE's own desktop portal (xdg-desktop-portal with its KDE
// back end, as Debian 12 ships them) in a real KWin session (support/run-kde-wayland). Plasma
// 5.27's back end answers BindShortcuts with success but binds nothing asked for that way (it
// takes shortcuts only from an option the portal does not pass on) and opens System Settings'
// shortcuts page instead: Quelp must see that nothing was bound, keep its X grab and say that
// the hot key reaches X11 apps only, never "every window".
#include "Quelp/hotkey/HotKey.h"
#include "Quelp/platform/keyboard/KeyGrabber.h"
#include "Quelp/platform/shortcuts/PortalGlobalShortcuts.h"
#include "Quelp/settings/Prefs.h"
#include "tests/support/KWinInput.h"
#include "tests/support/KdePortal.h"
#include "tests/support/NativeTextField.h"
#include "tests/support/TestEnv.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Linux input codes.
constexpr unsigned leftAlt = 56, leftShift = 42, space = 57;

DesktopSession kdeWayland() {
    DesktopSession session;
    session.kind = DesktopSession::Kind::wayland;
    session.family = DesktopSession::Family::kde;
    session.xServerReachable = true;
    return session;
}

// The components KDE's shortcut service holds shortcuts for.
QStringList shortcutComponents() {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
        QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("allComponents"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    QStringList paths;
    for (const QDBusObjectPath &path :
         qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(0)))
        paths << path.path();
    return paths;
}

TEST(KdePortalShortcuts, NothingBoundThroughThePortalSoTheXGrabStaysAndReachesX11AppsOnly) {
    if (!KdePortal::installed())
        GTEST_SKIP() << "xdg-desktop-portal-kde is not installed (scripts/setup)";
    ASSERT_TRUE(KdePortal::provide());
    TestEnv::resetHome();
    const QStringList before = shortcutComponents();
    ASSERT_FALSE(before.isEmpty()) << "KWin's shortcut service does not answer";

    QSettings settings(TestEnv::home() + QStringLiteral("/portal.ini"), QSettings::IniFormat);
    Prefs prefs(settings);
    FakeKeyGrabber grabber;
    PortalGlobalShortcuts shortcuts;
    HotKey hotKey(HotKey::Services{&grabber, &prefs, nullptr, nullptr, kdeWayland(), &shortcuts});
    int presses = 0;
    hotKey.onPress = [&presses] { ++presses; };
    ASSERT_TRUE(shortcuts.offered()) << "no GlobalShortcuts portal";
    hotKey.registerHotKey();

    // The portal's answer: nothing bound, so the X grab is back (for X11 apps).
    ASSERT_TRUE(TestEnv::waitFor([&] { return grabber.held.has_value(); }, 30000))
        << "Quelp went on without the X grab";
    EXPECT_FALSE(shortcuts.bound().has_value())
        << "KDE now binds the shortcut: the README's KDE row and this case need a look";
    EXPECT_EQ(hotKey.reach(), HotKey::Reach::x11Windows);
    EXPECT_TRUE(hotKey.problem().contains(QStringLiteral("only while an X11 app is in front")))
        << hotKey.problem().toStdString();
    EXPECT_EQ(shortcutComponents(), before) << "the desktop holds a shortcut of ours after all";

    // Pressed with a native window in front, it reaches nothing of Quelp's (the fixed pause only
    // checks that nothing comes).
    NativeTextField native;
    ASSERT_TRUE(native.waitFor(QStringLiteral("active"))) << native.lines.join(u'\n').toStdString();
    KWinInput keyboard;
    ASSERT_TRUE(keyboard.ready());
    for (const auto &[key, down] :
         {std::pair{leftAlt, true}, std::pair{leftShift, true}, std::pair{space, true},
          std::pair{space, false}, std::pair{leftShift, false}, std::pair{leftAlt, false}})
        ASSERT_TRUE(keyboard.key(key, down));
    TestEnv::waitFor([] { return false; }, 1000);
    EXPECT_EQ(presses, 0);
}

} // namespace
