#include "Quelp/hotkey/HotKey.h"
#include "Quelp/hotkey/KeyboardLayout.h"
#include "Quelp/platform/keyboard/Keymap.h"
#include "Quelp/platform/keyboard/MacKeys.h"
#include "Quelp/platform/keyboard/X11KeyGrabber.h"
#include "Quelp/platform/x11/X11Connection.h"
#include "Quelp/settings/Prefs.h"
#include "tests/support/TestEnv.h"

#include <QProcess>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/Xdotool.h"

// Ctrl+Alt+Q: a chord neither the window manager nor anything else in the test desktop holds.
TEST(HotKeyOnX, ARealPressOfTheGrabbedChordRunsTheAction) {
    QSettings settings(TestEnv::home() + QStringLiteral("/hotkey.ini"), QSettings::IniFormat);
    Prefs prefs(settings);
    prefs.setHotKeyCode(12);
    prefs.setHotKeyModifiers(MacKeys::control | MacKeys::option);
    X11KeyGrabber grabber;
    ASSERT_TRUE(grabber.available());
    HotKey hotKey(HotKey::Services{&grabber, &prefs, nullptr, nullptr, {}, nullptr});
    int presses = 0;
    hotKey.onPress = [&presses] { ++presses; };
    hotKey.registerHotKey();
    ASSERT_EQ(hotKey.state(), HotKey::State::registered);

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 1; }, 5000));
    // With Num Lock on, the chord still counts.
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 2; }, 5000));
    xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")});

    // Another client asking for the same chord is refused with BadAccess.
    X11KeyGrabber other;
    EXPECT_EQ(other.grab(*MacKeys::xKeycode(12), MacKeys::xControl | MacKeys::xMod1),
              KeyGrabber::Result::taken);
    // Once we let go, the chord is free for it.
    hotKey.onPress = {};
    grabber.ungrab();
    EXPECT_EQ(other.grab(*MacKeys::xKeycode(12), MacKeys::xControl | MacKeys::xMod1),
              KeyGrabber::Result::grabbed);
}

TEST(HotKeyOnX, AShortcutHeldElsewhereIsReportedAsTaken) {
    QSettings settings(TestEnv::home() + QStringLiteral("/hotkey.ini"), QSettings::IniFormat);
    Prefs prefs(settings);
    prefs.setHotKeyCode(12);
    prefs.setHotKeyModifiers(MacKeys::control | MacKeys::option);
    X11KeyGrabber holder;
    ASSERT_EQ(holder.grab(*MacKeys::xKeycode(12), MacKeys::xControl | MacKeys::xMod1),
              KeyGrabber::Result::grabbed);
    X11KeyGrabber grabber;
    // Letter keys are named from the server's own layout.
    X11Connection x11;
    const KeyboardLayout layout([&x11] { return Keymap::fromServer(x11.display()); });
    HotKey hotKey(HotKey::Services{&grabber, &prefs, &layout, nullptr, {}, nullptr});
    hotKey.registerHotKey();
    EXPECT_EQ(hotKey.state(), HotKey::State::taken);
    EXPECT_EQ(hotKey.problem(), QStringLiteral("Ctrl+Alt+Q is taken by another app. Choose "
                                               "another shortcut in Settings."));
}
