/*
 * Tests the shortcut recorder at two levels: a table of inputs for its static press decision, then
 * clicks and key events sent to a window that holds it. A click starts recording and suspends the
 * hot key; a second click, Escape, a storable chord or hiding the window ends it, and the grab is
 * held again. A stored chord travels from the recorder into the prefs, whose change signal makes
 * the hot key register anew with the fake grabber, so the tests read the outcome at each of these
 * places.
 */
#include "Quelp/settingswindow/ShortcutRecorder.h"

#include "Quelp/hotkey/HotKey.h"
#include "Quelp/hotkey/KeyboardLayout.h"
#include "Quelp/platform/keyboard/KeyGrabber.h"
#include "Quelp/platform/keyboard/Keymap.h"
#include "Quelp/platform/keyboard/StoredKeyCodes.h"
#include "Quelp/settings/Prefs.h"
#include "tests/Quelp/look/LookRig.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

using Decision = ShortcutRecorder::Decision;

namespace {

// Modifier bits in the form the prefs store, which are neither Qt's flags nor X masks. They
// combine with |, so alt | shift is the 2560 expected further down.
constexpr qint64 cmd = StoredKeyCodes::command;
constexpr qint64 shift = StoredKeyCodes::shift;
constexpr qint64 alt = StoredKeyCodes::option;
constexpr qint64 ctrl = StoredKeyCodes::control;

// X key codes of a PC keyboard, as the X server sends them.
constexpr quint32 xEscape = 9;
constexpr quint32 xA = 38;
// X numbering differs from the stored one: Space arrives as 65 and ends up in the prefs as 49.
constexpr quint32 xSpace = 65;
constexpr quint32 xShiftL = 50;

// A key press delivered to the window as the desktop delivers it: to the window first.
void press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers, quint32 xKeycode,
           const QString &text = {}) {
    // Sending to the window handle rather than to a widget lets Qt route the key through the
    // window to the focused widget, as in real use. The handle exists only once the native window
    // has been created. sendEvent delivers synchronously, so the events can live on the stack and
    // the result can be checked right after the call.
    QKeyEvent down(QEvent::KeyPress, key, modifiers, xKeycode, 0, 0, text);
    QCoreApplication::sendEvent(window->windowHandle(), &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, xKeycode, 0, 0, text);
    QCoreApplication::sendEvent(window->windowHandle(), &up);
}

} // namespace

TEST(ShortcutRecorderDecision, whatEachPressDoes) {
    struct Case {
        const char *what;
        // Zero is a real key code (A), so a key without a stored code has to be nullopt and not 0.
        std::optional<qint64> code;
        qint64 modifiers;
        bool modifierKey;
        Decision decision;
    };
    // Shift does not count as enough of a modifier: Shift+A (code 0) beeps like A alone, while
    // Alt+Shift+Space stores because Alt is there. A missing code is ignored for a modifier key
    // but beeps for any other key, which is why the modifierKey flag is passed separately.
    const Case cases[] = {
        {"Escape", 53, 0, false, Decision::stop},
        {"Ctrl+Escape: the key alone decides", 53, ctrl, false, Decision::stop},
        {"Shift+A", 0, shift, false, Decision::beep},
        {"A alone", 0, 0, false, Decision::beep},
        {"Alt+Shift+Space", 49, alt | shift, false, Decision::store},
        {"Ctrl+Space", 49, ctrl, false, Decision::store},
        {"Super+K", 40, cmd, false, Decision::store},
        {"Alt held down on its own", std::nullopt, alt, true, Decision::ignore},
        {"Shift held down on its own", std::nullopt, shift, true, Decision::ignore},
        {"Alt+ a key the table lacks", std::nullopt, alt, false, Decision::beep},
        // Caps Lock, Num Lock and the like are not in the stored mask at all.
        {"Caps Lock held with A", 0, 0x400, false, Decision::beep},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShortcutRecorder::decide(c.code, c.modifiers, c.modifierKey), c.decision)
            << c.what;
    EXPECT_TRUE(ShortcutRecorder::isModifierKey(Qt::Key_Shift));
    // Caps Lock counts as a modifier key here although its bit has no place in the stored mask.
    EXPECT_TRUE(ShortcutRecorder::isModifierKey(Qt::Key_CapsLock));
    EXPECT_FALSE(ShortcutRecorder::isModifierKey(Qt::Key_Space));
}

class ShortcutRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both values are set before the signal is connected, so the one explicit registerHotKey()
        // below takes the complete chord. After that, changes to the prefs reach the hot key
        // through the signal alone.
        rig.prefs.setHotKeyCode(12); // Ctrl+Alt+Q
        rig.prefs.setHotKeyModifiers(ctrl | alt);
        QObject::connect(&rig.prefs, &Prefs::hotKeyChanged, &hotKey, &HotKey::registerHotKey);
        hotKey.registerHotKey();
        window = rig.root([this]() -> QWidget * {
            auto *content = new QWidget;
            auto *column = new QVBoxLayout(content);
            // The beep is injected as a callback that counts, so refusals can be checked as
            // numbers. The layout later hands both widgets to content as their parent.
            recorder = new ShortcutRecorder(
                ShortcutRecorder::Services{rig.prefs, &hotKey, &layout, [this] { ++beeps; }});
            field = new QLineEdit;
            column->addWidget(recorder);
            column->addWidget(field);
            return content;
        });
        // A fatal failure in SetUp keeps the test body from running, so each test can rely on a
        // grab that recording then releases.
        ASSERT_TRUE(grabber.held.has_value());
    }

    LookRig rig;
    FakeKeyGrabber grabber;
    KeyboardLayout layout{[] { return Keymap::fromNames(QStringLiteral("us")); }};
    // Holds pointers to the grabber, the prefs and the layout, so it is declared after them.
    // Members are destroyed in reverse order, which takes the window and its recorder away before
    // the hot key they use.
    HotKey hotKey{HotKey::Services{&grabber, &rig.prefs, &layout, nullptr, {}, nullptr}};
    std::unique_ptr<WBRoot> window;
    // Not owned here: the recorder and the field belong to the widget tree under the window.
    ShortcutRecorder *recorder = nullptr;
    QLineEdit *field = nullptr;
    int beeps = 0;
};

TEST_F(ShortcutRecorderTest, showsTheShortcutAndAsksForANewOneWhileRecording) {
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Alt+Q"));
    EXPECT_EQ(recorder->accessibleName(), QStringLiteral("Keyboard shortcut: Ctrl Alt Q"));
    EXPECT_EQ(recorder->accessibleDescription(),
              QStringLiteral("Click, then press the keys you want to use"));
    EXPECT_GE(recorder->width(), 150);
    QTest::mouseClick(recorder, Qt::LeftButton);
    EXPECT_TRUE(recorder->recording());
    EXPECT_EQ(recorder->text(), QStringLiteral("Press your new shortcut…"));
    EXPECT_EQ(recorder->accessibleName(), QStringLiteral("Press your new shortcut"));
    // The global shortcut is let go while the recorder listens, so it can be pressed here.
    EXPECT_FALSE(grabber.held.has_value());
    EXPECT_TRUE(hotKey.suspended());
    screenshot(window.get(), QStringLiteral("settings-shortcut-recording"));
    QTest::mouseClick(recorder, Qt::LeftButton); // a second click stops
    EXPECT_FALSE(recorder->recording());
    EXPECT_TRUE(grabber.held.has_value());
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Alt+Q"));
}

TEST_F(ShortcutRecorderTest, refusedPressesBeepAndAValidOneIsStored) {
    QTest::mouseClick(recorder, Qt::LeftButton);
    press(window.get(), Qt::Key_Shift, Qt::ShiftModifier, xShiftL); // on its own: quiet
    press(window.get(), Qt::Key_A, Qt::ShiftModifier, xA);
    press(window.get(), Qt::Key_A, Qt::NoModifier, xA);
    // Shift+A and A alone add one beep each; the lone Shift adds none. Recording goes on after a
    // refusal, so the user can try again.
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(recorder->recording());
    EXPECT_TRUE(field->text().isEmpty()); // swallowed, also by a focused field
    // Taken while the grab is released, so a higher count afterwards proves a new grab and not the
    // one from SetUp.
    const int grabsBefore = grabber.grabs;
    press(window.get(), Qt::Key_Space, Qt::AltModifier | Qt::ShiftModifier, xSpace);
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(rig.prefs.hotKeyModifiers(), 2560);
    EXPECT_EQ(rig.prefs.hotKeyCode(), 49);
    EXPECT_EQ(recorder->text(), QStringLiteral("Alt+Shift+Space"));
    // Held again, now the new chord.
    ASSERT_TRUE(grabber.held.has_value());
    // The grabber works in X terms, so the stored 49 is translated to an X key code and alt |
    // shift to xMod1 | xShift.
    EXPECT_EQ(grabber.held->keycode, *StoredKeyCodes::xKeycode(49));
    EXPECT_EQ(grabber.held->modifiers, StoredKeyCodes::xMod1 | StoredKeyCodes::xShift);
    EXPECT_GT(grabber.grabs, grabsBefore);
    EXPECT_EQ(hotKey.state(), HotKey::State::registered);
}

TEST_F(ShortcutRecorderTest, escapeWithAnyModifiersStopsWithoutAChange) {
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        // Each round needs its own click, because the Escape of the round before has ended the
        // recording.
        QTest::mouseClick(recorder, Qt::LeftButton);
        ASSERT_TRUE(recorder->recording());
        press(window.get(), Qt::Key_Escape, modifiers, xEscape);
        EXPECT_FALSE(recorder->recording());
        EXPECT_EQ(rig.prefs.hotKeyCode(), 12);
        EXPECT_EQ(rig.prefs.hotKeyModifiers(), ctrl | alt);
        EXPECT_TRUE(grabber.held.has_value());
    }
    EXPECT_EQ(beeps, 0);
}

TEST_F(ShortcutRecorderTest, closingTheWindowStopsAndLaterPressesReachTheWindowAgain) {
    QTest::mouseClick(recorder, Qt::LeftButton);
    ASSERT_TRUE(recorder->recording());
    // Hiding is enough to stop: no key or click is needed, and the old shortcut is grabbed again
    // at once.
    window->hide();
    EXPECT_FALSE(recorder->recording());
    EXPECT_TRUE(grabber.held.has_value());
    window->show();
    // Lets the show, and below the activation, be processed before the key is sent; otherwise the
    // field might not have the focus yet.
    QApplication::processEvents();
    field->setFocus();
    window->activateWindow();
    QApplication::processEvents();
    // The text is passed along because a line edit inserts the event's text, not its key.
    press(window.get(), Qt::Key_B, Qt::NoModifier, 56, QStringLiteral("b"));
    EXPECT_EQ(field->text(), QStringLiteral("b"));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(rig.prefs.hotKeyCode(), 12);
}
