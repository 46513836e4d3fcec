/*
 * Drives the real editor view with simulated keys and clicks and checks what reaches the
 * instruction store, the draft store, the settings and the mood centre. EditorRig holds these and
 * hands the view pointers to them, while open() builds the view inside a root widget. Because the
 * stores outlive a view, a test can open a second one on the same rig and see what the first left
 * behind.
 */
#include "Quelp/editor/EditorView.h"
#include "Quelp/instructions/InstructionDialogs.h"
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/look/DraftStore.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/settings/Settings.h"
#include "tests/Quelp/look/LookRig.h"
#include "tests/support/NoDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Tests declare the rig before the root that open() returns, so the root is destroyed first and
// its view never outlives the stores it points to.
struct EditorRig {
    EditorRig() : store(std::make_shared<NoDialogs>()) {}

    Instruction fresh() const {
        Instruction draft;
        draft.id = QUuid::createUuid();
        draft.createdAt = QDateTime::currentDateTimeUtc();
        draft.updatedAt = draft.createdAt;
        return draft;
    }
    std::unique_ptr<WBRoot> open(const Instruction &draft, bool isNew) {
        // The builder keeps its own copies of the draft and the flag, so it does not depend on the
        // caller's arguments after open() returns; it does need the rig alive, through this.
        return look.root(
            [this, draft, isNew] {
                view = new EditorView(EditorView::Services{&store, &drafts, &look.prefs, &moods},
                                      draft, isNew, [this] { ++closes; });
                return view;
            },
            560);
    }
    void type(const QString &text) {
        view->textField()->setFocus();
        QTest::keyClicks(view->textField(), text);
    }

    LookRig look;
    InstructionStore store;
    DraftStore drafts;
    MoodCenter moods;
    // Null until a builder has run. After a second open() it names the newer view, even while the
    // first root still exists.
    EditorView *view = nullptr;
    int closes = 0;
};

} // namespace

TEST(EditorView, SavingTheFirstNewInstructionCelebratesOnce) {
    EditorRig rig;
    const qsizetype before = rig.store.items().size();
    auto root = rig.open(rig.fresh(), true);
    EXPECT_FALSE(rig.view->saveButton()->isEnabled());
    rig.type(QStringLiteral("  "));
    QTest::keyClick(rig.view->textField(), Qt::Key_Return);
    EXPECT_FALSE(rig.view->saveButton()->isEnabled());
    rig.type(QStringLiteral("Write a {kind} poem"));
    EXPECT_TRUE(rig.view->saveButton()->isEnabled());
    EXPECT_EQ(rig.view->hintLine()->text(), QStringLiteral("You'll be asked to fill in: kind"));
    QTest::mouseClick(rig.view->saveButton(), Qt::LeftButton);
    EXPECT_EQ(rig.closes, 1);
    ASSERT_EQ(rig.store.items().size(), before + 1);
    EXPECT_EQ(rig.store.items().last().title, QStringLiteral("Write a {kind} poem"));
    // The blank first line stays in the text; only the derived name leaves it out.
    EXPECT_EQ(rig.store.items().last().text, QStringLiteral("  \nWrite a {kind} poem"));
    // The store begins with starters, so a first save cannot be told by an empty list; this
    // setting records it.
    EXPECT_TRUE(rig.look.prefs.get(Settings::savedFirstInstruction));
    EXPECT_TRUE(rig.moods.celebrateFirstSaved());
    EXPECT_FALSE(rig.drafts.unsaved(EditorView::draftKey));

    // Cleared by hand, so the check after the second save shows whether that save set it again.
    rig.moods.setCelebrateFirstSaved(false);
    auto again = rig.open(rig.fresh(), true);
    rig.type(QStringLiteral("Another"));
    rig.view->save();
    EXPECT_FALSE(rig.moods.celebrateFirstSaved());
}

TEST(EditorView, AChangeKeepsIdPlaceAndCreationDate) {
    EditorRig rig;
    ASSERT_GE(rig.store.items().size(), 2);
    // A copy from before the change, to compare with. Being the second item, it would be missed at
    // index 1 if saving moved it to the front.
    const Instruction stored = rig.store.items().at(1);
    auto root = rig.open(stored, false);
    EXPECT_NE(rig.view->folderMenu(), nullptr); // the starters have folders
    rig.view->nameField()->setFocus();
    QTest::keyClicks(rig.view->nameField(), QStringLiteral(" 2"));
    rig.view->folderField()->setFocus();
    rig.view->folderField()->selectAll();
    QTest::keyClick(rig.view->folderField(), Qt::Key_Backspace);
    QTest::keyClick(rig.view->folderField(), Qt::Key_Return); // saves
    EXPECT_EQ(rig.closes, 1);
    const Instruction saved = rig.store.items().at(1);
    EXPECT_EQ(saved.id, stored.id);
    EXPECT_EQ(saved.createdAt, stored.createdAt);
    EXPECT_EQ(saved.title, stored.title + QStringLiteral(" 2"));
    EXPECT_EQ(saved.folder, QString()); // an empty folder: under no folder
    EXPECT_FALSE(saved.folderName().has_value());
    // Changing a starter does not count as saving a first instruction of one's own.
    EXPECT_FALSE(rig.look.prefs.get(Settings::savedFirstInstruction));
}

TEST(EditorView, ARebuildKeepsTheDraftAndCancelSavesNothing) {
    EditorRig rig;
    const QList<Instruction> before = rig.store.items();
    const Instruction draft = rig.fresh();
    auto root = rig.open(draft, true);
    rig.type(QStringLiteral("half typed"));
    // The content is built anew (a high-contrast flip): the typing is still there.
    auto rebuilt = rig.open(draft, true);
    // The draft passed in the second time still has no text, so the typed words can only come from
    // what the first view left in the shared stores.
    EXPECT_EQ(rig.view->textField()->toPlainText(), QStringLiteral("half typed"));
    QTest::keyClick(rig.view->textField(), Qt::Key_Escape);
    EXPECT_EQ(rig.closes, 1);
    EXPECT_EQ(rig.store.items(), before);
}

TEST(EditorView, NoFoldersNoChooseMenu) {
    EditorRig rig;
    // A separate list to loop over, since each removal changes the store's own.
    const QList<Instruction> starters = rig.store.items();
    for (const Instruction &item : starters)
        rig.store.remove(item);
    auto root = rig.open(rig.fresh(), true);
    EXPECT_EQ(rig.view->folderMenu(), nullptr);
}

// Expects nothing itself; it renders a filled and an empty editor at each of the three text sizes.
TEST(EditorView, Screenshots) {
    for (qint64 size : {0, 1, 2}) {
        EditorRig rig;
        // Set before open(), so the view is built at this size from the start.
        rig.look.prefs.setTextSize(size);
        auto root = rig.open(rig.store.items().first(), false);
        LookRig::layOut(root.get(), 560);
        screenshot(root.get(),
                   QStringLiteral("editor-change-%1").arg(QLatin1String(sizeName(size))));
        auto empty = rig.open(rig.fresh(), true);
        LookRig::layOut(empty.get(), 560);
        screenshot(empty.get(), QStringLiteral("editor-new-%1").arg(QLatin1String(sizeName(size))));
    }
}
