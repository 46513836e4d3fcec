/*
 * Tests the saved-instructions settings page and the card that offers a desktop shortcut. LookRig
 * supplies the preferences and hosts the widget built by a factory lambda, which also keeps a raw
 * pointer to it for the test to use while root is alive. The outside world enters through
 * callbacks and fakes, so a test flips a captured variable or clicks a button and then reads the
 * widgets. In the shortcut tests one HotKey links the fake desktop shortcut with the page or the
 * card.
 */
#include "Quelp/settingswindow/LibrarySettings.h"
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/look/AccessibilityExplainer.h"
#include "Quelp/platform/desktopsettings/FakeDesktopSettings.h"
#include "Quelp/settings/Prefs.h"
#include "tests/Quelp/look/LookRig.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(LibrarySettingsTexts, theConflictNoteNamesTheProgramsInOrder) {
    // With no programs to name the note is empty rather than a sentence with a gap; otherwise the
    // names are joined with commas in the order given.
    EXPECT_TRUE(LibrarySettings::conflictNote({}).isEmpty());
    EXPECT_EQ(LibrarySettings::conflictNote({"Raycast", "Alfred"}),
              QStringLiteral("Heads up: Raycast, Alfred may use Alt+Space too. If the search box "
                             "doesn't open, choose a different shortcut here (for example "
                             "Alt+Shift+Space)."));
    EXPECT_EQ(LibrarySettings::header(0), QStringLiteral("Your saved instructions (0)"));
}

// The page over the real store in the temporary home, shot at every text size.
TEST(LibrarySettingsPage, countsTheStoreAndOpensANewInstruction) {
    for (qint64 size : {0, 1, 2}) {
        LookRig rig;
        rig.prefs.setTextSize(size);
        InstructionStore store(nullptr);
        int opened = 0;
        LibrarySettings *page = nullptr;
        QWidget *frog = nullptr;
        auto root = rig.root(
            [&]() -> QWidget * {
                LibrarySettings::Services services{rig.prefs, store, nullptr, {}, {}, {}, {}, {}};
                services.mascot = [&frog](QWidget *parent) {
                    frog = new QLabel(QStringLiteral("(frog)"), parent);
                    return frog;
                };
                services.newInstruction = [&opened] { ++opened; };
                page = new LibrarySettings(std::move(services));
                return page;
            },
            680);
        root->setFixedSize(680, 560);
        QApplication::processEvents();
        EXPECT_EQ(page->libraryHeader()->text(), LibrarySettings::header(store.items().size()));
        // The mascot belongs to the empty state: it is visible exactly when the store holds no
        // items.
        EXPECT_EQ(frog->isVisible(), store.items().isEmpty());
        EXPECT_TRUE(page->conflict()->isHidden());
        // The button is found by its accessible name, since that is the text a screen reader gets.
        // opened ending at 1 shows that one such button exists and that a click calls
        // newInstruction once.
        for (QPushButton *button : page->findChildren<QPushButton *>())
            if (button->accessibleName() == QStringLiteral("New saved instruction"))
                button->click();
        EXPECT_EQ(opened, 1);
        screenshot(root.get(), QStringLiteral("settings-instructions-%1").arg(sizeName(size)));
    }
}

// Access given with the page open takes the explainer away at its next check; a page opened
// again while access is missing shows it again.
TEST(LibrarySettingsPage, theExplainerGoesOnceAccessIsGiven) {
    LookRig rig;
    InstructionStore store(nullptr);
    FakeDesktopSettings desktop;
    bool trusted = false;
    // The page and the explainer get the same function, and it reads trusted by reference, so
    // flipping the variable is what both see on their next call. trusted is declared before root
    // and therefore outlives the widgets that ask for it.
    const std::function<bool()> trust = [&trusted] { return trusted; };
    LibrarySettings *page = nullptr;
    auto root = rig.root(
        [&]() -> QWidget * {
            LibrarySettings::Services services{rig.prefs, store, nullptr, {}, {}, {}, {}, {}};
            services.explainer = [&](QWidget *parent) -> QWidget * {
                return new AccessibilityExplainer(
                    DesktopSettingsGuide(DesktopKind::gnome, std::nullopt), trust, desktop, parent);
            };
            services.trusted = trust;
            page = new LibrarySettings(std::move(services));
            return page;
        },
        680);
    ASSERT_NE(page->explainer(), nullptr);
    EXPECT_TRUE(page->explainer()->isVisible());
    trusted = true;
    // Nothing tells the page that access was given, so the test waits for the page to find out by
    // itself, for up to ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([page] { return page->explainer()->isHidden(); }, 10000));
    root->hide();
    // Access is taken away while the window is hidden, so it is the showing that has to bring the
    // explainer back.
    trusted = false;
    root->show();
    QApplication::processEvents();
    EXPECT_TRUE(page->explainer()->isVisible());
}

#include "Quelp/hotkey/HotKey.h"
#include "Quelp/platform/keyboard/KeyGrabber.h"
#include "Quelp/platform/shortcuts/DesktopShortcut.h"
#include "Quelp/settingswindow/ShortcutOffer.h"

namespace {

DesktopSession gnomeWayland() {
    DesktopSession session;
    session.kind = DesktopSession::Kind::wayland;
    session.family = DesktopSession::Family::gnome;
    // A Wayland session that can still reach an X server: the page test below expects the note
    // that the shortcut works only while an X11 app is in use.
    session.xServerReachable = true;
    return session;
}

} // namespace

// GNOME on Wayland: the page says plainly that the shortcut reaches only X11 apps and offers
// GNOME's own shortcut; one click puts it there and the offer goes. The tour's card says the
// same and then what happened.
TEST(LibrarySettingsPage, onGnomeWaylandOffersGnomesOwnShortcutOnAClick) {
    for (qint64 size : {0, 1, 2}) {
        LookRig rig;
        rig.prefs.setTextSize(size);
        InstructionStore store(nullptr);
        FakeKeyGrabber grabber;
        FakeDesktopShortcut gnome;
        HotKey hotKey(
            HotKey::Services{&grabber, &rig.prefs, nullptr, nullptr, gnomeWayland(), &gnome});
        // Registering comes before the page is built, so the page is created over a HotKey whose
        // outcome is already known.
        hotKey.registerHotKey();
        LibrarySettings *page = nullptr;
        auto root = rig.root(
            [&]() -> QWidget * {
                page = new LibrarySettings(
                    LibrarySettings::Services{rig.prefs, store, &hotKey, {}, {}, {}, {}, {}});
                return page;
            },
            680);
        root->setFixedSize(680, 560);
        root->show();
        QApplication::processEvents();
        EXPECT_TRUE(page->problem()->isVisible());
        EXPECT_TRUE(page->problem()->text().contains(QStringLiteral("only while an X11 app")));
        ASSERT_TRUE(page->addToDesktop()->isVisible());
        screenshot(root.get(),
                   QStringLiteral("settings-instructions-gnome-wayland-%1").arg(sizeName(size)));
        page->addToDesktop()->click();
        QApplication::processEvents();
        // This is GNOME's accelerator notation for Alt+Shift+Space, the form that the card's text
        // uses in the next test.
        EXPECT_EQ(gnome.held, QStringLiteral("<Shift><Alt>space"));
        EXPECT_FALSE(page->addToDesktop()->isVisible());
        EXPECT_FALSE(page->problem()->isVisible());
    }
}

TEST(ShortcutOfferCard, saysWhyOffersAndThenSaysWhatHappened) {
    LookRig rig;
    FakeKeyGrabber grabber;
    FakeDesktopShortcut gnome;
    HotKey hotKey(HotKey::Services{&grabber, &rig.prefs, nullptr, nullptr, gnomeWayland(), &gnome});
    hotKey.registerHotKey();
    ShortcutOffer *offer = nullptr;
    auto root = rig.root(
        [&]() -> QWidget * {
            offer = ShortcutOffer::makeIfOffered(hotKey);
            return offer;
        },
        560);
    // makeIfOffered() returns null when there is nothing to offer, so callers have to check before
    // using the card; the assertion stops the test before the pointer is followed.
    ASSERT_NE(offer, nullptr);
    root->show();
    QApplication::processEvents();
    // The card repeats the HotKey's own wording before the click. Afterwards the text changes to
    // the confirmation and the button goes, so the offer can't be taken twice.
    EXPECT_EQ(offer->text()->text(), hotKey.problem());
    EXPECT_TRUE(offer->add()->isVisible());
    screenshot(root.get(), QStringLiteral("tour-shortcut-offer-standard"));
    offer->add()->click();
    QApplication::processEvents();
    EXPECT_EQ(offer->text()->text(), ShortcutOffer::addedText(QStringLiteral("Alt+Shift+Space")));
    EXPECT_FALSE(offer->add()->isVisible());
    screenshot(root.get(), QStringLiteral("tour-shortcut-offer-added-standard"));
    // Where the shortcut already reaches every window there is nothing to say.
    DesktopSession x11;
    x11.kind = DesktopSession::Kind::x11;
    // onX is never registered, so the null result has to come without a call to registerHotKey().
    HotKey onX(HotKey::Services{&grabber, &rig.prefs, nullptr, nullptr, x11, &gnome});
    EXPECT_EQ(ShortcutOffer::makeIfOffered(onX), nullptr);
}
