#include "Quelp/paste/Paster.h"
#include "Quelp/hotkey/KeyboardLayout.h"
#include "Quelp/paste/NativePasteConsent.h"
#include "Quelp/paste/PasteNotice.h"
#include "Quelp/paste/QtPasteboard.h"
#include "Quelp/platform/keyboard/KeyInjector.h"
#include "Quelp/platform/keyboard/Keymap.h"
#include "Quelp/platform/remotedesktop/NativeClipboard.h"
#include "Quelp/platform/remotedesktop/NativeKeys.h"
#include "Quelp/platform/windows/FakeWindows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int wholeRoad = int((Paster::beforePasteKey + Paster::beforeRestore).count());

const Pasteboard::Contents earlier{{QStringLiteral("text/plain"), "earlier"},
                                   {QStringLiteral("text/html"), "<b>earlier</b>"}};

struct Rig {
    explicit Rig(const char *layout = "us", const char *variantName = "")
        : keymap(QString::fromLatin1(layout)), variant(QString::fromLatin1(variantName)),
          layoutOf([this] { return Keymap::fromNames(keymap, this->variant); }),
          paster(Paster::Services{&board, &keys, &windows, &layoutOf, &notice, false}) {}
    QString keymap;
    QString variant;
    FakePasteboard board;
    FakeKeyInjector keys;
    FakeWindows windows;
    KeyboardLayout layoutOf;
    FakePasteNotice notice;
    Paster paster;
};

Pasteboard::Contents pasted(const char *text) {
    return {{Paster::textType, QByteArray(text)}, {Paster::transientType, "secret"}};
}

} // namespace

TEST(Paster, PastesThenPutsTheEarlierClipboardBack) {
    Rig rig;
    rig.board.write(earlier);
    rig.windows.add(7, 70, QStringLiteral("gedit"));
    rig.paster.paste(QStringLiteral("hello"), 7);

    // At once: the text with the secret hint, modifiers let go, the target forward.
    EXPECT_EQ(rig.board.held, pasted("hello"));
    EXPECT_EQ(rig.windows.activations, QList<quint64>{7});
    EXPECT_EQ(rig.keys.typed, QStringList{QStringLiteral("release-modifiers")});
    // Ctrl+V on the V key (X key code 55) after the pause, modifiers let go again first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.keys.typed.size() == 3; }, 2000));
    EXPECT_EQ(rig.keys.typed.mid(1),
              (QStringList{QStringLiteral("release-modifiers"), QStringLiteral("ctrl+55")}));
    EXPECT_TRUE(rig.paster.ownPasteKeyRecent());
    EXPECT_EQ(rig.board.held, pasted("hello"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.board.held == earlier; }, wholeRoad + 5000));
}

TEST(Paster, LeavesAClipboardSomeoneElseWroteMeanwhile) {
    Rig rig;
    rig.board.write(earlier);
    rig.paster.paste(QStringLiteral("hello"));
    EXPECT_TRUE(rig.windows.activations.isEmpty()); // no target: nothing is activated
    QTest::qWait(300);
    const Pasteboard::Contents theirs{{QStringLiteral("text/plain"), "theirs"}};
    rig.board.copyElsewhere(theirs);
    QTest::qWait(wholeRoad);
    EXPECT_EQ(rig.board.held, theirs);
}

// However fast the picks come, the clipboard the user had before the first comes back after
// the last, and no pick's text is left behind marked secret.
TEST(Paster, QuickPicksPutBackTheClipboardFromBeforeTheFirst) {
    const int gaps[] = {0, 100, 500, int(Paster::beforePasteKey.count()) + 200};
    for (int gap : gaps) {
        SCOPED_TRACE(gap);
        Rig rig;
        rig.board.write(earlier);
        rig.paster.paste(QStringLiteral("one"));
        QTest::qWait(gap);
        rig.paster.paste(QStringLiteral("two"));
        QTest::qWait(gap);
        rig.paster.paste(QStringLiteral("three"));
        EXPECT_EQ(rig.board.held, pasted("three"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.board.held == earlier; }, wholeRoad + 5000));
    }
    // Someone else copied between two picks: what they copied is what comes back.
    Rig rig;
    rig.board.write(earlier);
    rig.paster.paste(QStringLiteral("one"));
    QTest::qWait(100);
    const Pasteboard::Contents theirs{{QStringLiteral("text/plain"), "theirs"}};
    rig.board.copyElsewhere(theirs);
    rig.paster.paste(QStringLiteral("two"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.board.held == theirs; }, wholeRoad + 5000));
}

// A busy target may read the text later than the usual wait: where the clipboard tells when it
// is read, the earlier clipboard comes back only once a paste has read the text, and at the
// latest after restoreAtLatest.
TEST(Paster, TheEarlierClipboardComesBackOnlyOnceAPasteHasReadTheText) {
    Rig rig;
    rig.board.tellsReads = true;
    rig.board.write(earlier);
    const auto pasteKeys = [&] { return rig.keys.typed.count(QStringLiteral("ctrl+55")); };

    rig.paster.paste(QStringLiteral("late"));
    QTest::qWait(wholeRoad + 300);
    EXPECT_EQ(rig.board.held, pasted("late")) << "no read yet";
    rig.board.pasteElsewhere();
    EXPECT_EQ(rig.board.held, earlier);

    // Read at once: back after the usual wait, not before.
    rig.paster.paste(QStringLiteral("quick"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pasteKeys() == 2; }, 5000));
    rig.board.pasteElsewhere();
    EXPECT_EQ(rig.board.held, pasted("quick"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.board.held == earlier; }, wholeRoad + 5000));

    // Never read: back in the end all the same.
    rig.paster.paste(QStringLiteral("unread"));
    QTest::qWait(wholeRoad + 300);
    EXPECT_EQ(rig.board.held, pasted("unread"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.board.held == earlier; },
                                int(Paster::restoreAtLatest.count()) + 5000));
}

TEST(Paster, AnEmptyClipboardIsEmptyAgain) {
    Rig rig;
    rig.paster.paste(QStringLiteral("hello"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.board.held.isEmpty(); }, wholeRoad + 5000));
}

TEST(Paster, UsesTheKeyThatTypesVOnDvorak) {
    Rig dvorak("us", "dvorak");
    dvorak.paster.pressPasteKey();
    // The key at the full stop's place: X key code 60.
    EXPECT_EQ(dvorak.keys.typed.last(), QStringLiteral("ctrl+60"));
}

TEST(Paster, WithoutSyntheticKeysTheTextStaysAndTheUserIsTold) {
    Rig rig;
    rig.keys.isAvailable = false;
    rig.board.write(earlier);
    rig.paster.paste(QStringLiteral("hello"), 7);
    EXPECT_EQ(rig.notice.shown, 1);
    EXPECT_EQ(rig.notice.message, QStringLiteral("Copied. Press Ctrl+V to paste it."));
    EXPECT_TRUE(rig.windows.activations.isEmpty());
    QTest::qWait(wholeRoad + 200);
    EXPECT_EQ(rig.board.held, pasted("hello"));
    EXPECT_TRUE(rig.keys.typed.isEmpty());
}

// The desktop ignored the write (GNOME, to a Wayland client that lost the keyboard): the paste
// key would paste the user's earlier clipboard, so none goes out; the text is written again
// while the notice is in front.
TEST(Paster, AWriteTheDesktopIgnoredPastesNothingAndLeavesTheTextForTheUser) {
    Rig rig;
    rig.board.write(earlier);
    rig.board.ignoredWrites = 1;
    rig.windows.add(7, 70, QStringLiteral("gedit"));
    rig.paster.paste(QStringLiteral("hello"), 7);
    EXPECT_EQ(rig.notice.shown, 1);
    EXPECT_EQ(rig.notice.message, QStringLiteral("Copied. Press Ctrl+V to paste it."));
    EXPECT_EQ(rig.notice.details, Paster::notConfirmedDetails);
    QTest::qWait(wholeRoad + 200);
    EXPECT_TRUE(rig.keys.typed.isEmpty());
    EXPECT_TRUE(rig.windows.activations.isEmpty());
    EXPECT_EQ(rig.board.held, pasted("hello"));
}

// Another program copied between our write and the paste key: the key stays home.
TEST(Paster, ACopyBeforeThePasteKeyStopsTheKey) {
    Rig rig;
    rig.windows.add(7, 70, QStringLiteral("gedit"));
    rig.paster.paste(QStringLiteral("hello"), 7);
    const Pasteboard::Contents theirs{{QStringLiteral("text/plain"), "theirs"}};
    rig.board.copyElsewhere(theirs);
    QTest::qWait(wholeRoad + 200);
    EXPECT_EQ(rig.keys.typed, QStringList{QStringLiteral("release-modifiers")});
    EXPECT_EQ(rig.board.held, theirs);
}

// Under Wayland a pick with no X11 window to paste into may have a native window in front,
// which an X key never reaches.
TEST(Paster, UnderWaylandWithoutAnX11TargetTheTextStaysOnTheClipboard) {
    Rig rig;
    Paster wayland(
        Paster::Services{&rig.board, &rig.keys, &rig.windows, &rig.layoutOf, &rig.notice, true});
    wayland.paste(QStringLiteral("hello"));
    EXPECT_EQ(rig.notice.shown, 1);
    EXPECT_EQ(rig.notice.details, Paster::nativeWindowDetails);
    rig.windows.add(7, 70, QStringLiteral("xterm"));
    wayland.paste(QStringLiteral("again"), 7);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.keys.typed.size() == 3; }, 2000));
    EXPECT_EQ(rig.notice.shown, 1);
}

// A native Wayland window in front: the user is told first, the desktop is asked only after a
// yes, and the paste key goes out only when a native reader sees the picked text.
struct NativeRig : Rig {
    NativeRig()
        : native(Paster::Services{&board, &keys, &windows, &layoutOf, &notice, true, &nativeKeys,
                                  &consent, &reader}) {}
    FakeNativeKeys nativeKeys;
    FakeNativePasteConsent consent;
    FakeNativeClipboard reader;
    Paster native;
};

TEST(PasterNative, AfterTheUsersYesAndTheDesktopsTheKeyGoesOutOnceTheTextIsSeen) {
    NativeRig rig;
    rig.board.write(earlier);
    rig.reader.held = QByteArray("hello");
    rig.native.paste(QStringLiteral("hello"));
    EXPECT_EQ(rig.consent.asked, 1);
    EXPECT_EQ(rig.nativeKeys.starts, 1);
    // Ctrl+V on the V key's input code (X 55 - 8), after the pause; then the earlier clipboard.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.nativeKeys.taps.size() == 1; }, 2000));
    EXPECT_EQ(rig.nativeKeys.taps, QList<unsigned>{47});
    EXPECT_TRUE(rig.keys.typed.filter(QStringLiteral("ctrl+")).isEmpty()); // no X key
    QTest::qWait(wholeRoad);
    EXPECT_EQ(rig.board.held, earlier);
    // The next pick asks nobody again.
    rig.reader.held = QByteArray("again");
    rig.native.paste(QStringLiteral("again"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.nativeKeys.taps.size() == 2; }, 2000));
    EXPECT_EQ(rig.consent.asked, 1);
    EXPECT_EQ(rig.nativeKeys.starts, 1);
    EXPECT_EQ(rig.notice.shown, 0);
}

TEST(PasterNative, StaleTextForNativeReadersOrANoLeavesTheTextWithTheNote) {
    struct Case {
        bool agrees;
        bool desktopGrants;
        const char *nativeSees;
        QString details;
        int starts;
    } const cases[] = {
        // KDE: text set on the X side not seen by native programs: never paste what was there.
        {true, true, "earlier", Paster::notSeenDetails, 1},
        {false, true, "hello", Paster::nativeWindowDetails, 0},
        {true, false, "hello", Paster::nativeWindowDetails, 1},
    };
    for (const Case &c : cases) {
        NativeRig rig;
        rig.consent.agrees = c.agrees;
        rig.nativeKeys.grants = c.desktopGrants;
        rig.reader.held = QByteArray(c.nativeSees);
        rig.native.paste(QStringLiteral("hello"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.notice.shown == 1; }, 2000)) << c.nativeSees;
        EXPECT_EQ(rig.notice.message, QStringLiteral("Copied. Press Ctrl+V to paste it."));
        EXPECT_EQ(rig.notice.details, c.details);
        EXPECT_EQ(rig.nativeKeys.starts, c.starts);
        EXPECT_TRUE(rig.nativeKeys.taps.isEmpty());
        QTest::qWait(wholeRoad);
        EXPECT_EQ(rig.board.held, pasted("hello"));
    }
}

// The desktop passes the text on to native programs a moment after the write: a reader that
// still sees the old text, or none, is asked again, a bounded number of times.
TEST(PasterNative, ANativeReaderIsAskedAgainUntilItSeesThePickedTextButNotForever) {
    NativeRig late;
    late.reader.held = QByteArray("hello");
    late.reader.upcoming = {QByteArray("earlier"), std::nullopt};
    late.native.paste(QStringLiteral("hello"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return late.nativeKeys.taps.size() == 1; }, 3000));
    EXPECT_EQ(late.reader.reads, 3);
    EXPECT_EQ(late.notice.shown, 0);

    NativeRig stale;
    stale.reader.held = QByteArray("earlier");
    stale.native.paste(QStringLiteral("hello"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stale.notice.shown == 1; }, 3000));
    EXPECT_EQ(stale.notice.details, Paster::notSeenDetails);
    EXPECT_EQ(stale.reader.reads, Paster::nativeReadAttempts);
    QTest::qWait(500);
    EXPECT_EQ(stale.reader.reads, Paster::nativeReadAttempts);
    EXPECT_TRUE(stale.nativeKeys.taps.isEmpty());
}

TEST(QtPasteboard, CountsOtherWritesButNotTheEchoOfItsOwn) {
    QtPasteboard board;
    board.write(earlier);
    const qint64 ours = board.changeCount();
    QCoreApplication::processEvents();
    EXPECT_EQ(board.changeCount(), ours);
    EXPECT_EQ(board.contents().size(), 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
    QGuiApplication::clipboard()->setText(QStringLiteral("another program"));
    QCoreApplication::processEvents();
    EXPECT_GT(board.changeCount(), ours);
}

// A paste reading our text is told, after the read and not during it; our own reads are not.
TEST(QtPasteboard, TellsWhenAnotherReaderFetchesItsText) {
    QtPasteboard board;
    board.write(earlier);
    QObject context;
    int told = 0;
    ASSERT_TRUE(board.whenReadElsewhere(&context, [&] { ++told; }));
    EXPECT_EQ(board.contents().size(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0) << "our own read";

    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")),
              "earlier");
    EXPECT_EQ(told, 0) << "told during the read";
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
    QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1) << "once";
}
