// The quick-paste shortcut through KDE's own desktop portal (xdg-desktop-portal with its KDE
// back end, as Debian 12 ships them) in a real KWin session (support/run-kde-wayland). Plasma
// 5.27's back end takes a session's shortcuts from CreateSession and lists them; its
// BindShortcuts binds nothing and opens System Settings' shortcuts page instead, so Quelp must
// never come to it while the session holds the shortcut, at this start or the next. Once KDE
// holds a key for the shortcut it keeps it: a new preferred one is ignored.
#include "Quelp/platform/keyboard/StoredKeyCodes.h"
#include "Quelp/platform/shortcuts/PortalGlobalShortcuts.h"
#include "Quelp/settings/Prefs.h"
#include "tests/Quelp/platform/shortcuts/PortalHotKey.h"
#include "tests/support/KWinInput.h"
#include "tests/support/KdePortal.h"
#include "tests/support/NativeTextField.h"
#include "tests/support/TestEnv.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Linux input codes.
constexpr unsigned leftAlt = 56, leftShift = 42, leftCtrl = 29, space = 57;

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

// The calls to BindShortcuts anyone makes on the session bus while it runs (ours to the portal,
// the portal's to KDE's back end), as a monitor sees them.
class BindCalls {
public:
    BindCalls() {
        m_monitor.start(QStringLiteral("dbus-monitor"),
                        {QStringLiteral("--session"), QStringLiteral("--profile"),
                         QStringLiteral("type=method_call,member=BindShortcuts")});
    }
    ~BindCalls() {
        m_monitor.terminate();
        m_monitor.waitForFinished(5000);
    }
    BindCalls(const BindCalls &) = delete;
    BindCalls &operator=(const BindCalls &) = delete;

    // Once it has become a monitor, it has given up its own name.
    bool listening() {
        return TestEnv::waitFor([this] { return read().contains(QStringLiteral("NameLost")); },
                                10000);
    }
    QStringList calls() {
        return read().split(u'\n').filter(QRegularExpression(QStringLiteral("^mc\t")));
    }

private:
    QString read() {
        m_seen += QString::fromUtf8(m_monitor.readAllStandardOutput());
        return m_seen;
    }
    QProcess m_monitor;
    QString m_seen;
};

// A shortcut on KWin's own keyboard, as a person presses it: the modifiers down in turn, Space,
// then all up again.
void press(KWinInput &keyboard, std::initializer_list<unsigned> modifiers) {
    for (unsigned key : modifiers)
        ASSERT_TRUE(keyboard.key(key, true));
    ASSERT_TRUE(keyboard.tapKey(space));
    for (unsigned key : modifiers)
        ASSERT_TRUE(keyboard.key(key, false));
}

TEST(KdePortalShortcuts, HeldBySessionFiresOverANativeWindowAndTheXGrabGoes) {
    if (!KdePortal::installed())
        GTEST_SKIP() << "xdg-desktop-portal-kde is not installed (scripts/setup)";
    ASSERT_TRUE(KdePortal::provide());
    TestEnv::resetHome();
    ASSERT_FALSE(shortcutComponents().isEmpty()) << "KWin's shortcut service does not answer";
    BindCalls binds;
    ASSERT_TRUE(binds.listening());

    QSettings settings(TestEnv::home() + QStringLiteral("/portal.ini"), QSettings::IniFormat);
    Prefs prefs(settings);
    NativeTextField native;
    ASSERT_TRUE(native.waitFor(QStringLiteral("active"))) << native.lines.join(u'\n').toStdString();
    KWinInput keyboard;
    ASSERT_TRUE(keyboard.ready());

    // Two starts: the second finds the binding of the first and asks nothing either.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        PortalHotKey quelp(prefs);
        auto &[grabber, shortcuts, hotKey, presses] = quelp;
        ASSERT_TRUE(shortcuts.offered()) << "no GlobalShortcuts portal";
        hotKey.registerHotKey();

        ASSERT_TRUE(TestEnv::waitFor([&] { return shortcuts.bound().has_value(); }, 30000))
            << "KDE did not take the shortcut with the session";
        EXPECT_FALSE(grabber.held.has_value()) << "the X grab stayed";
        EXPECT_EQ(hotKey.reach(), HotKey::Reach::everyWindow);
        EXPECT_TRUE(hotKey.problem().isEmpty()) << hotKey.problem().toStdString();
        EXPECT_TRUE(shortcutComponents().contains(QStringLiteral("/component/") +
                                                  PortalGlobalShortcuts::sessionToken));

        // Pressed with the native window in front, it reaches Quelp through the portal.
        ASSERT_TRUE(native.lines.endsWith(QStringLiteral("active")));
        press(keyboard, {leftAlt, leftShift}); // the stored default
        EXPECT_TRUE(TestEnv::waitFor([&] { return presses == 1; }, 10000));
        if (start == 1)
            continue;

        // KDE keeps the key it took first and ignores a new preferred one: a shortcut recorded
        // anew is not held by KDE, so Quelp says so and grabs it for X11 apps, and the old key
        // no longer opens the panel.
        prefs.setHotKeyModifiers(StoredKeyCodes::control | StoredKeyCodes::option);
        hotKey.registerHotKey();
        ASSERT_TRUE(TestEnv::waitFor([&] { return grabber.held.has_value(); }, 30000))
            << "Quelp went on without the X grab";
        EXPECT_FALSE(shortcuts.bound().has_value());
        EXPECT_EQ(hotKey.reach(), HotKey::Reach::x11Windows);
        EXPECT_TRUE(hotKey.problem().contains(QStringLiteral("only while an X11 app is in front")))
            << hotKey.problem().toStdString();
        press(keyboard, {leftAlt, leftShift});
        press(keyboard, {leftCtrl, leftAlt});         // the native window has the keyboard
        TestEnv::waitFor([] { return false; }, 1000); // only checks that nothing comes
        EXPECT_EQ(presses, 1);
    }
    EXPECT_TRUE(binds.calls().isEmpty()) << "System Settings was opened:\n"
                                         << binds.calls().join(u'\n').toStdString();
}

} // namespace
