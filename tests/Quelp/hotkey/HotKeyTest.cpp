#include "Quelp/hotkey/HotKey.h"
#include "Quelp/hotkey/KeyboardLayout.h"
#include "Quelp/platform/keyboard/KeyGrabber.h"
#include "Quelp/platform/keyboard/Keymap.h"
#include "Quelp/platform/keyboard/StoredKeyCodes.h"
#include "Quelp/platform/processes/FakeProcessTable.h"
#include "Quelp/platform/shortcuts/DesktopShortcut.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/Log.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

DesktopSession waylandSession(DesktopSession::Family family) {
    DesktopSession session;
    session.kind = DesktopSession::Kind::wayland;
    session.family = family;
    session.xServerReachable = true;
    return session;
}

struct Rig {
    explicit Rig(DesktopSession session = {}, DesktopShortcut *desktop = nullptr)
        : settings(TestEnv::home() + QStringLiteral("/hotkey-%1.ini").arg(++count()),
                   QSettings::IniFormat),
          prefs(settings), layout([] { return Keymap::fromNames(QStringLiteral("us")); }),
          hotKey(HotKey::Services{&grabber, &prefs, &layout, &processes, session, desktop}) {}
    static int &count() {
        static int n = 0;
        return n;
    }
    QSettings settings;
    Prefs prefs;
    FakeKeyGrabber grabber;
    FakeProcessTable processes;
    KeyboardLayout layout;
    HotKey hotKey;
};

} // namespace

TEST(HotKeyText, WritesShortcutsAsDesktopsDo) {
    const KeyboardLayout us([] { return Keymap::fromNames(QStringLiteral("us")); });
    struct Case {
        qint64 code;
        qint64 mods;
        const char *written;
        const char *spoken;
    };
    const Case cases[] = {
        {49, 2048, "Alt+Space", "Alt Space"},
        {36, 768, "Shift+Super+Return", "Shift Super Return"},
        {0, 0x1000 | 0x800 | 0x200 | 0x100, "Ctrl+Alt+Shift+Super+A", "Ctrl Alt Shift Super A"},
        {9, 0x1000, "Ctrl+V", "Ctrl V"},
        {122, 0, "F1", "F1"},
        {125, 0x800, "Alt+Down", "Alt Down"},
        {110, 0, "Key 110", "Key 110"}, // no key there on a PC keyboard
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HotKey::describe(c.code, c.mods, &us), QString::fromUtf8(c.written)) << c.code;
        EXPECT_EQ(HotKey::spoken(c.code, c.mods, &us), QString::fromUtf8(c.spoken)) << c.code;
    }
    // Without a layout a letter key has only its number.
    EXPECT_EQ(HotKey::keyName(0), QStringLiteral("Key 0"));
}

TEST(HotKeyText, QtModifiersBecomeTheStoredMask) {
    EXPECT_EQ(HotKey::storedModifiers(Qt::AltModifier), 2048);
    EXPECT_EQ(HotKey::storedModifiers(Qt::ControlModifier | Qt::ShiftModifier), 0x1000 | 0x200);
    EXPECT_EQ(HotKey::storedModifiers(Qt::MetaModifier | Qt::KeypadModifier), 0x100);
}

TEST(HotKeyRegistration, GrabsTheStoredShortcutAsXKeys) {
    Rig rig;
    rig.hotKey.registerHotKey();
    ASSERT_TRUE(rig.grabber.held.has_value());
    EXPECT_EQ(rig.grabber.held->keycode, 65u); // the space bar
    EXPECT_EQ(rig.grabber.held->modifiers, StoredKeyCodes::xMod1 | StoredKeyCodes::xShift);
    EXPECT_EQ(rig.hotKey.shortcut(), QStringLiteral("Alt+Shift+Space"));
    EXPECT_EQ(rig.hotKey.state(), HotKey::State::registered);
    EXPECT_TRUE(rig.hotKey.problem().isEmpty());

    // A new shortcut replaces the old grab: exactly one is held afterwards.
    rig.prefs.setHotKeyModifiers(0x1000 | 0x200);
    rig.prefs.setHotKeyCode(12);
    rig.hotKey.registerHotKey();
    ASSERT_TRUE(rig.grabber.held.has_value());
    EXPECT_EQ(rig.grabber.held->keycode, 24u); // Q
    EXPECT_EQ(rig.grabber.held->modifiers, StoredKeyCodes::xControl | StoredKeyCodes::xShift);
    EXPECT_EQ(rig.hotKey.shortcut(), QStringLiteral("Ctrl+Shift+Q"));
}

TEST(HotKeyRegistration, ATakenShortcutIsLoggedAndShown) {
    Rig rig;
    rig.prefs.setHotKeyModifiers(StoredKeyCodes::option);
    rig.grabber.taken << FakeKeyGrabber::Chord{65, StoredKeyCodes::xMod1};
    QStringList lines;
    Log::setSink([&lines](const QString &line) { lines << line; });
    rig.hotKey.registerHotKey();
    Log::setSink({});
    EXPECT_EQ(rig.hotKey.state(), HotKey::State::taken);
    EXPECT_TRUE(
        lines.contains(QStringLiteral("Quelp: shortcut Alt+Space is taken by another app (10)")));
    EXPECT_EQ(rig.hotKey.problem(),
              QStringLiteral("Alt+Space is taken by another app. Choose another shortcut in "
                             "Settings."));
    EXPECT_FALSE(rig.grabber.held.has_value());
}

TEST(HotKeyRegistration, APressRunsTheActionLaterOnTheMainQueue) {
    Rig rig;
    int presses = 0;
    rig.hotKey.onPress = [&presses] { ++presses; };
    rig.hotKey.registerHotKey();
    rig.grabber.press();
    EXPECT_EQ(presses, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 1);
}

TEST(HotKeyConflicts, NamesAltSpaceHoldersOnlyForAltSpace) {
    Rig rig;
    const auto add = [&rig](qint32 pid, const char *argv0) {
        rig.processes.add(pid, 1, {QString::fromUtf8(argv0)});
    };
    add(10, "/usr/bin/openbox");
    add(11, "/usr/bin/krunner");
    add(12, "/usr/bin/bash");
    add(13, "albert");
    EXPECT_TRUE(rig.hotKey.possibleConflicts().isEmpty()); // the default is not Alt+Space
    rig.prefs.setHotKeyModifiers(2048);
    EXPECT_EQ(rig.hotKey.possibleConflicts(),
              (QStringList{QStringLiteral("the window manager's window menu"),
                           QStringLiteral("KRunner"), QStringLiteral("Albert")}));
    rig.prefs.setHotKeyModifiers(2048 | 512);
    EXPECT_TRUE(rig.hotKey.possibleConflicts().isEmpty());
}

// A desktop with a login screen, a second user and several window-manager processes: each
// program of the user's own session is named once.
TEST(HotKeyConflicts, NamesEachProgramOfTheUsersOwnSessionOnce) {
    Rig rig;
    rig.prefs.setHotKeyModifiers(StoredKeyCodes::option); // Alt+Space: what these programs hold
    const qint32 self = static_cast<qint32>(QCoreApplication::applicationPid());
    const ProcessOwner mine{1000, 3};
    rig.processes.add(self, 1, {QStringLiteral("quelp")});
    rig.processes.setOwner(self, mine);
    struct Process {
        qint32 pid;
        const char *argv0;
        std::optional<ProcessOwner> owner;
    };
    const Process processes[] = {
        {20, "/usr/bin/gnome-shell", ProcessOwner{117, std::nullopt}}, // the login screen's
        {21, "/usr/bin/gnome-shell", mine},
        {22, "/usr/bin/mutter", mine},                             // the same menu again
        {23, "/usr/bin/gnome-shell", ProcessOwner{1001, 7}},       // a second user's desktop
        {24, "/usr/bin/krunner", ProcessOwner{1000, 9}},           // the same user, another login
        {25, "/usr/bin/albert", ProcessOwner{1000, std::nullopt}}, // the user's service manager's
        {26, "/usr/bin/albert", mine},
        {27, "/usr/bin/ulauncher", std::nullopt}, // owner unreadable: kept
    };
    for (const Process &p : processes) {
        rig.processes.add(p.pid, 1, {QString::fromUtf8(p.argv0)});
        if (p.owner)
            rig.processes.setOwner(p.pid, *p.owner);
    }
    EXPECT_EQ(rig.hotKey.possibleConflicts(),
              (QStringList{QStringLiteral("the window manager's window menu"),
                           QStringLiteral("Albert"), QStringLiteral("Ulauncher")}));
}

// Under Wayland the X grab is held through Xwayland, which sees keys only while an X11 window is
// in front: the page and the tip must not promise "any app".
TEST(HotKeyWayland, TheGrabIsHonestAboutReachingOnlyX11Apps) {
    FakeDesktopShortcut none;
    none.isOffered = false;
    Rig rig(waylandSession(DesktopSession::Family::kde), &none);
    rig.hotKey.registerHotKey();
    EXPECT_EQ(rig.hotKey.state(), HotKey::State::registered);
    EXPECT_EQ(rig.hotKey.reach(), HotKey::Reach::x11Windows);
    EXPECT_FALSE(rig.hotKey.desktopOffer());
    EXPECT_EQ(rig.hotKey.problem(),
              QStringLiteral("On this desktop (Wayland), Alt+Shift+Space reaches Quelp only while "
                             "an X11 app is in front."));
    // On X11 the same grab reaches every window.
    Rig x11;
    x11.hotKey.registerHotKey();
    EXPECT_EQ(x11.hotKey.reach(), HotKey::Reach::everyWindow);
    EXPECT_TRUE(x11.hotKey.problem().isEmpty());
}

// GNOME on Wayland: offered on the user's click, added to GNOME's own shortcuts, then followed by
// every shortcut recorded; no X grab besides it (one press would open and close the panel).
TEST(HotKeyWayland, GnomesOwnShortcutIsOfferedAddedAndFollowsTheRecorder) {
    FakeDesktopShortcut gnome;
    Rig rig(waylandSession(DesktopSession::Family::gnome), &gnome);
    rig.hotKey.registerHotKey();
    EXPECT_EQ(gnome.binds, 0); // nothing is written before the user asks
    EXPECT_TRUE(rig.hotKey.desktopOffer());
    EXPECT_TRUE(rig.hotKey.problem().endsWith(
        QStringLiteral(" Add it to GNOME's keyboard shortcuts to use it in any app.")));

    ASSERT_TRUE(rig.hotKey.addToDesktop());
    EXPECT_EQ(gnome.held, QStringLiteral("<Shift><Alt>space"));
    EXPECT_FALSE(rig.grabber.held.has_value());
    EXPECT_EQ(rig.hotKey.reach(), HotKey::Reach::everyWindow);
    EXPECT_FALSE(rig.hotKey.desktopOffer());
    EXPECT_TRUE(rig.hotKey.problem().isEmpty());

    rig.prefs.setHotKeyModifiers(StoredKeyCodes::control | StoredKeyCodes::option);
    rig.prefs.setHotKeyCode(40); // K
    rig.hotKey.registerHotKey();
    EXPECT_EQ(gnome.held, QStringLiteral("<Control><Alt>k"));
    EXPECT_FALSE(rig.grabber.held.has_value());

    // A later start finds it there and grabs nothing.
    Rig later(waylandSession(DesktopSession::Family::gnome), &gnome);
    later.prefs.setHotKeyModifiers(StoredKeyCodes::control | StoredKeyCodes::option);
    later.prefs.setHotKeyCode(40);
    later.hotKey.registerHotKey();
    EXPECT_FALSE(later.grabber.held.has_value());
    EXPECT_EQ(later.hotKey.reach(), HotKey::Reach::everyWindow);
}

TEST(HotKeyWayland, ARefusalSaysHowToAddItByHand) {
    FakeDesktopShortcut gnome;
    gnome.refuses = true;
    Rig rig(waylandSession(DesktopSession::Family::gnome), &gnome);
    rig.hotKey.registerHotKey();
    EXPECT_FALSE(rig.hotKey.addToDesktop());
    EXPECT_EQ(rig.hotKey.problem(),
              QStringLiteral("GNOME's keyboard settings didn't take the shortcut. You can add it "
                             "yourself in Settings → Keyboard → Keyboard Shortcuts → Custom "
                             "Shortcuts, with the command quelp --quick-paste."));
    EXPECT_EQ(rig.hotKey.reach(), HotKey::Reach::x11Windows);
}
