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
        EXPECT_EQ(frog->isVisible(), store.items().isEmpty());
        EXPECT_TRUE(page->conflict()->isHidden());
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
    const std::function<bool()> trust = [&trusted] { return trusted; };
    LibrarySettings *page = nullptr;
    auto root = rig.root(
        [&]() -> QWidget * {
            LibrarySettings::Services services{rig.prefs, store, nullptr, {}, {}, {}, {}, {}};
            services.explainer = [&](QWidget *parent) -> QWidget * {
                return new AccessibilityExplainer(
                    MacSettingsGuide(DesktopKind::gnome, std::nullopt), trust, desktop, parent);
            };
            services.trusted = trust;
            page = new LibrarySettings(std::move(services));
            return page;
        },
        680);
    ASSERT_NE(page->explainer(), nullptr);
    EXPECT_TRUE(page->explainer()->isVisible());
    trusted = true;
    EXPECT_TRUE(QTest::qWaitFor([page] { return page->explainer()->isHidden(); }, 10000));
    root->hide();
    trusted = false;
    root->show();
    QApplication::processEvents();
    EXPECT_TRUE(page->explainer()->isVisible());
}
