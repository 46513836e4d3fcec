#include "Quelp/hotkey/KeyboardLayout.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/paste/PasteNotice.h"
#include "Quelp/paste/Paster.h"
#include "Quelp/paste/QtPasteboard.h"
#include "Quelp/pasteguard/PasteGuard.h"
#include "Quelp/pasteguard/WarningPanel.h"
#include "Quelp/pasteguard/WarningView.h"
#include "Quelp/platform/frontapp/EwmhFrontApp.h"
#include "Quelp/platform/keyboard/Keymap.h"
#include "Quelp/platform/keyboard/X11PasteKeyTap.h"
#include "Quelp/platform/keyboard/XTestKeyInjector.h"
#include "Quelp/platform/windows/EwmhWindows.h"
#include "Quelp/platform/x11/X11Connection.h"
#include "WimbleCore/base/AppID.h"
#include "WimbleCore/scanner/SensitiveScanner.h"
#include "tests/Quelp/look/LookRig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/TextFieldWindow.h"
#include "tests/support/Xdotool.h"

namespace {

// The stand-in for the Claude desktop app on X11.
struct ChatWindow : TextFieldWindow {
    ChatWindow() : TextFieldWindow({QStringLiteral("--chat-app")}) {}
};

const QString card = QStringLiteral("card 4111 1111 1111 1111");

} // namespace

// The whole road on a real X server: Ctrl+V in the chat app with a clean clipboard pastes
// straight through; with a card number it opens the warning, and each answer gives the field
// what it must.
TEST(PasteGuardOnX, HoldsBackAPrivatePasteAndCarriesOutEachAnswer) {
    X11Connection x11;
    EwmhWindows windows(x11);
    ASSERT_TRUE(windows.available());
    ChatWindow chat;
    ASSERT_TRUE(chat.waitUntilReady());
    EwmhFrontApp front(x11);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return front.frontmostAppID() == std::optional<QString>(AppID::claudeDesktop); },
        10000));
    const std::optional<quint64> chatWindow = windows.activeWindow();
    ASSERT_TRUE(chatWindow);

    LookRig look;
    XTestKeyInjector keys(x11);
    ASSERT_TRUE(keys.available());
    const KeyboardLayout layout([&x11] { return Keymap::fromServer(x11.display()); });
    QtPasteboard board;
    FakePasteNotice notice;
    Paster paster(Paster::Services{&board, &keys, &windows, &layout, &notice, false});
    MoodCenter mood;
    X11PasteKeyTap tap;
    WarningPanel warning(
        WarningPanel::Services{&look.kit,
                               &paster,
                               &windows,
                               &mood,
                               [&tap](quint64 window) { (void)tap.activateForPress(window); },
                               {}});
    PasteGuard guard(PasteGuard::Services{
        &tap, &front, &windows, &board, &paster, [] { return true; }, [] { return QStringList{}; },
        [&warning](const ScanResult &result, const QString &appName, quint64 target) {
            warning.show(result, appName, target);
        },
        [&warning] { return warning.visible(); }});
    guard.start();
    ASSERT_TRUE(guard.active());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tap.holding(); }, 5000));

    const auto pasteKey = [] { xdotool({QStringLiteral("key"), QStringLiteral("ctrl+v")}); };
    const auto warningUp = [&] {
        return QTest::qWaitFor(
            [&] { return warning.visible() && warning.panel()->isActiveWindow(); }, 5000);
    };

    QGuiApplication::clipboard()->setText(QStringLiteral("hello "));
    pasteKey();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat.text == QStringLiteral("hello "); }, 5000))
        << chat.lines.join(u'\n').toStdString();
    EXPECT_FALSE(warning.visible());

    QGuiApplication::clipboard()->setText(card);
    pasteKey();
    ASSERT_TRUE(warningUp());
    EXPECT_EQ(mood.mood(), FrogMood::stop);
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !warning.visible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.activeWindow() == chatWindow; }, 5000));
    QTest::qWait(500);
    EXPECT_EQ(chat.text, QStringLiteral("hello "));

    pasteKey();
    ASSERT_TRUE(warningUp());
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QString redacted = SensitiveScanner::scan(card).redactedText();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return chat.text == QStringLiteral("hello ") + redacted; }, 5000))
        << chat.lines.join(u'\n').toStdString();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == card; },
                        int((Paster::beforePasteKey + Paster::beforeRestore).count()) + 5000));

    pasteKey();
    ASSERT_TRUE(warningUp());
    WarningView *view = warning.panel()->findChild<WarningView *>();
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->button(WarningChoice::anyway), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return chat.text == QStringLiteral("hello ") + redacted + card; }, 5000))
        << chat.lines.join(u'\n').toStdString();
    QTest::qWait(500);
    EXPECT_FALSE(warning.visible());
    EXPECT_EQ(chat.text, QStringLiteral("hello ") + redacted + card);
}
