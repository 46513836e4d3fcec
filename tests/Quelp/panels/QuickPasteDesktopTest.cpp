/*
 * Runs the quick panel against a real X server and window manager, with a second process as the
 * window in front and xdotool as the user's hands. A test first waits until that window is active,
 * then opens the panel by the hot key or by a direct toggle(), and watches the server's window
 * list, the panel's state and the lines the other process prints. Nearly everything here happens
 * asynchronously, so each step waits for the one before it to take effect before the next keys are
 * sent.
 */
#include "Quelp/hotkey/HotKey.h"
#include "Quelp/hotkey/KeyboardLayout.h"
#include "Quelp/panels/FloatingPanel.h"
#include "Quelp/panels/QuickPanel.h"
#include "Quelp/paste/Paster.h"
#include "Quelp/paste/QtPasteboard.h"
#include "Quelp/platform/keyboard/Keymap.h"
#include "Quelp/platform/keyboard/StoredKeyCodes.h"
#include "Quelp/platform/keyboard/X11KeyGrabber.h"
#include "Quelp/platform/keyboard/XTestKeyInjector.h"
#include "Quelp/platform/windows/EwmhWindows.h"
#include "Quelp/platform/x11/X11Connection.h"
#include "tests/Quelp/panels/PanelRig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/TextFieldWindow.h"
#include "tests/support/Xdotool.h"

// The whole road on a real X server: the hot key opens the panel over the window in front,
// typing filters, Return pastes into that window, and the clipboard holds what it held before.
TEST(QuickPasteOnX, TheHotKeyThenReturnPastesIntoTheWindowInFront) {
    // Declared first and so destroyed last, after the window list and the key injector built on
    // it.
    X11Connection x11;
    EwmhWindows windows(x11);
    ASSERT_TRUE(windows.available());
    TextFieldWindow target;
    ASSERT_TRUE(target.waitUntilReady());
    const qint64 targetPid = target.process.processId();
    // Gives the active window's id only while that window belongs to the child process, known by
    // its pid; otherwise nothing.
    const auto targetWindow = [&]() -> std::optional<quint64> {
        const auto active = windows.activeWindow();
        for (const ClientWindow &client : windows.clientWindows())
            if (active && client.id == *active && client.pid == targetPid)
                return client.id;
        return std::nullopt;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return targetWindow().has_value(); }, 10000));
    // Kept now, because once the panel is open the active window is the panel's own.
    const std::optional<quint64> inFront = targetWindow();

    LookRig look;
    look.prefs.setHotKeyCode(12); // Q
    // Together with the Q above this is the ctrl+alt+q that xdotool presses below: option stands
    // for Alt.
    look.prefs.setHotKeyModifiers(StoredKeyCodes::control | StoredKeyCodes::option);
    InstructionStore store(std::make_shared<NoDialogs>());
    // A list of its own to walk over, since each remove() changes the store's items.
    const QList<Instruction> starters = store.items();
    for (const Instruction &item : starters)
        store.remove(item);
    store.upsert(instruction(QStringLiteral("Greeting"), QStringLiteral("Hello from Quelp")));
    // Holds no "greet" in title or text, so the typed query has something to filter out.
    store.upsert(instruction(QStringLiteral("Farewell"), QStringLiteral("Goodbye for now")));

    X11KeyGrabber grabber;
    XTestKeyInjector keys(x11);
    ASSERT_TRUE(keys.available());
    const KeyboardLayout layout([&x11] { return Keymap::fromServer(x11.display()); });
    QtPasteboard board;
    FakePasteNotice notice;
    // The closing false says this is not a Wayland session, so the X paste key is used.
    Paster paster(Paster::Services{&board, &keys, &windows, &layout, &notice, false});
    QuickPanel panel(QuickPanel::Services{&look.kit, &store, &paster, &windows, &grabber, {}});
    HotKey hotKey(HotKey::Services{&grabber, &look.prefs, &layout, nullptr, {}, nullptr});
    // Set before the key is registered, so that no press can arrive without a handler.
    hotKey.onPress = [&panel] { panel.toggle(); };
    hotKey.registerHotKey();
    // Without the registration the key press below would reach no one, and the test would only
    // fail later on a timeout.
    ASSERT_EQ(hotKey.state(), HotKey::State::registered);

    // Has to be there before the pick, as this is what the paster must put back at the end.
    QGuiApplication::clipboard()->setText(QStringLiteral("what I copied before"));

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.visible(); }, 5000));
    EXPECT_EQ(panel.target(), inFront);
    // Visible is not enough: until the panel is the active window, the typed letters would go to
    // the target's text field.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.panel()->isActiveWindow(); }, 5000));

    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
             QStringLiteral("greet")});
    // Return picks the highlighted row, so the whole query must have arrived before it is pressed.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return panel.model().query() == QStringLiteral("greet"); }, 5000));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    // The target prints its whole text on every change, so this exact line means the text landed
    // in a field that held nothing else.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return target.lines.contains(QStringLiteral("text:Hello from Quelp")); }, 5000))
        << target.lines.join(u'\n').toStdString();
    EXPECT_FALSE(panel.visible());
    // The notice is the way out when no paste key can be sent; none shown means the key really
    // went out.
    EXPECT_EQ(notice.shown, 0);

    // At the road's end the clipboard is back as it was.
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            return QGuiApplication::clipboard()->text() == QStringLiteral("what I copied before");
        },
        int((Paster::beforePasteKey + Paster::beforeRestore).count()) + 5000));
}

TEST(QuickPasteOnX, PressingTheHotKeyTwiceBringsTheEarlierWindowBack) {
    X11Connection x11;
    EwmhWindows windows(x11);
    TextFieldWindow target;
    ASSERT_TRUE(target.waitUntilReady());
    const auto targetActive = [&] {
        const auto active = windows.activeWindow();
        for (const ClientWindow &client : windows.clientWindows())
            if (active && client.id == *active && client.pid == target.process.processId())
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(targetActive, 10000));

    LookRig look;
    look.prefs.setHotKeyCode(12);
    look.prefs.setHotKeyModifiers(StoredKeyCodes::control | StoredKeyCodes::option);
    InstructionStore store(std::make_shared<NoDialogs>());
    X11KeyGrabber grabber;
    // No paster: this test opens and closes the panel but never picks.
    QuickPanel panel(QuickPanel::Services{&look.kit, &store, nullptr, &windows, &grabber, {}});
    HotKey hotKey(HotKey::Services{&grabber, &look.prefs, nullptr, nullptr, {}, nullptr});
    hotKey.onPress = [&panel] { panel.toggle(); };
    hotKey.registerHotKey();

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")});
    // panel() is tested first because this wait may run before the first press has been handled
    // and a window exists.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return panel.panel() && panel.panel()->isActiveWindow(); }, 5000));
    // The panel keeps the keyboard past the grace time.
    QTest::qWait(int(QuickPanel::resignGrace.count()) + 200);
    EXPECT_TRUE(panel.visible());
    // This press comes while the panel itself holds the keyboard, and the hot key must still be
    // heard.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.visible(); }, 5000));
    // Asked of the window manager's list rather than the panel: hiding must hand the front back to
    // the window that had it.
    EXPECT_TRUE(QTest::qWaitFor(targetActive, 5000));
}

// Asked for from outside (`quelp --quick-paste` from a shortcut of the desktop's own), with no
// press of the program's own to name: the panel still takes the keyboard from the window in
// front, and the window manager is told of it with a time of now.
TEST(QuickPasteOnX, APanelAskedForFromOutsideTakesTheKeyboard) {
    X11Connection x11;
    EwmhWindows windows(x11);
    TextFieldWindow target;
    ASSERT_TRUE(target.waitUntilReady());
    // The other window must be in front first, or the panel could become active without having to
    // take the keyboard from anyone.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto active = windows.activeWindow();
            for (const ClientWindow &client : windows.clientWindows())
                if (active && client.id == *active && client.pid == target.process.processId())
                    return true;
            return false;
        },
        10000));

    LookRig look;
    InstructionStore store(std::make_shared<NoDialogs>());
    X11KeyGrabber grabber;
    QuickPanel panel(QuickPanel::Services{&look.kit, &store, nullptr, &windows, &grabber, {}});
    panel.toggle();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return panel.panel() && panel.panel()->isActiveWindow(); }, 5000));
}
