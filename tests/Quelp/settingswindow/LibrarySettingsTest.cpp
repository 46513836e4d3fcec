#include "Quelp/settingswindow/LibrarySettings.h"
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/settings/Prefs.h"
#include "tests/Quelp/look/LookRig.h"

#include <QLabel>
#include <QPushButton>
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
