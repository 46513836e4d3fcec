#include "Quelp/hotkey/HotKey.h"
#include "Quelp/hotkey/KeyboardLayout.h"
#include "Quelp/platform/keyboard/Keymap.h"
#include "Quelp/platform/keyboard/StoredKeyCodes.h"
#include "Quelp/platform/keyboard/X11KeyGrabber.h"
#include "Quelp/platform/x11/X11Connection.h"
#include "Quelp/settings/Prefs.h"
#include "tests/support/TestEnv.h"

#include <QProcess>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/Xdotool.h"

// Ctrl+Alt+Q: a chord neither the window manager nor anything else in the test desktop holds,
// counted as it is pressed.
struct ChordRig {
    ChordRig()
        : settings(TestEnv::home() + QStringLiteral("/hotkey.ini"), QSettings::IniFormat),
          prefs(settings),
          hotKey(HotKey::Services{&grabber, &prefs, nullptr, nullptr, {}, nullptr}) {
        prefs.setHotKeyCode(12);
        prefs.setHotKeyModifiers(StoredKeyCodes::control | StoredKeyCodes::option);
        hotKey.onPress = [this] { ++presses; };
    }
    QSettings settings;
    Prefs prefs;
    X11KeyGrabber grabber;
    HotKey hotKey;
    int presses = 0;
};

TEST(HotKeyOnX, ARealPressOfTheGrabbedChordRunsTheAction) {
    ChordRig rig;
    ASSERT_TRUE(rig.grabber.available());
    HotKey &hotKey = rig.hotKey;
    int &presses = rig.presses;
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
    X11KeyGrabber &grabber = rig.grabber;
    EXPECT_EQ(
        other.grab(*StoredKeyCodes::xKeycode(12), StoredKeyCodes::xControl | StoredKeyCodes::xMod1),
        KeyGrabber::Result::taken);
    // Once we let go, the chord is free for it.
    hotKey.onPress = {};
    grabber.ungrab();
    EXPECT_EQ(
        other.grab(*StoredKeyCodes::xKeycode(12), StoredKeyCodes::xControl | StoredKeyCodes::xMod1),
        KeyGrabber::Result::grabbed);
}

// Holding the chord opens the panel once, however long the key repeats; two presses made while
// the program was busy are two presses.
TEST(HotKeyOnX, AHeldChordIsOnePressAndQueuedPressesAreNotMerged) {
    ChordRig rig;
    ASSERT_TRUE(rig.grabber.available());
    HotKey &hotKey = rig.hotKey;
    int &presses = rig.presses;
    hotKey.registerHotKey();
    ASSERT_EQ(hotKey.state(), HotKey::State::registered);

    // Held: the key's repeats come as further presses of the held key.
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+q")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 1; }, 5000));
    for (int i = 0; i < 5; ++i)
        xdotool({QStringLiteral("keydown"), QStringLiteral("q")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("q")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt")});
    // The release has arrived once a later press counts again.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return presses >= 2; }, 5000));
    EXPECT_EQ(presses, 2) << "the held chord's repeats opened it again";

    // Busy: both presses wait on the connection until the main thread reads them in one go.
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"),
             QStringLiteral("ctrl+alt+q"), QStringLiteral("ctrl+alt+q")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return presses >= 4; }, 5000));
    EXPECT_EQ(presses, 4);
}

TEST(HotKeyOnX, AShortcutHeldElsewhereIsReportedAsTaken) {
    QSettings settings(TestEnv::home() + QStringLiteral("/hotkey.ini"), QSettings::IniFormat);
    Prefs prefs(settings);
    prefs.setHotKeyCode(12);
    prefs.setHotKeyModifiers(StoredKeyCodes::control | StoredKeyCodes::option);
    X11KeyGrabber holder;
    ASSERT_EQ(holder.grab(*StoredKeyCodes::xKeycode(12),
                          StoredKeyCodes::xControl | StoredKeyCodes::xMod1),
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
