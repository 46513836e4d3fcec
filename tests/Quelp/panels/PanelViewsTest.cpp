/*
 * Drives the quick panel with key presses and clicks and checks the rows, the blanks form and the
 * pasted text. Typing in the search field changes the model's query, which refills the rows;
 * Return or a click picks one. A text without blanks goes straight to the board and closes the
 * panel, while one with blanks opens the form, which pastes after its last field. Each test builds
 * its own rig, so nothing carries over between them.
 */
#include "Quelp/panels/FillBlanksView.h"
#include "Quelp/panels/FloatingPanel.h"
#include "Quelp/panels/InstructionRow.h"
#include "Quelp/panels/QuickPasteView.h"
#include "tests/Quelp/panels/PanelRig.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QuickPasteView *viewOf(PanelRig &rig) {
    return rig.panel.panel()->findChild<QuickPasteView *>();
}

// Two instructions have a folder and a blank; the email one has neither. The list shows them by
// folder, Home, Work, then none, so the email comes second here but is row 2 on screen. Tests that
// pick rows by index rely on this.
void fillStore(PanelRig &rig) {
    rig.add(instruction(QStringLiteral("Weekly meal plan"),
                        QStringLiteral("Plan seven dinners for {people} people, quick ones on "
                                       "weekdays, with one shopping list at the end."),
                        QStringLiteral("Home")));
    rig.add(instruction(QStringLiteral("Polish my email"),
                        QStringLiteral("Make this email friendlier and shorter.")));
    rig.add(instruction(QStringLiteral("Explain like I'm new"),
                        QStringLiteral("Explain {topic} in plain words, with one example."),
                        QStringLiteral("Work")));
}

// The panel shown over the three instructions of fillStore.
QuickPasteView *shownOverThree(PanelRig &rig) {
    fillStore(rig);
    rig.panel.show();
    return viewOf(rig);
}

// The picture is only saved here; nothing in these tests reads its pixels.
void shoot(PanelRig &rig, const QString &name) {
    LookRig::layOut(rig.panel.panel());
    screenshot(rig.panel.panel(), name);
}

} // namespace

// A keystroke fills the rows the list already has; a reused row shows all of its new match
// and nothing of its old one.
TEST(QuickPasteView, AKeystrokeReusesTheRowsAndShowsOnlyTheNewMatch) {
    PanelRig rig;
    QuickPasteView *view = shownOverThree(rig);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->rows().size(), 3);
    // Row 0 is the meal plan, which has both a blanks mark and a folder. The next match has
    // neither, so anything left over from the old content would show. The pointer is kept to prove
    // that the same widget is used again.
    InstructionRow *first = view->rows().first();
    ASSERT_TRUE(first->showsBlanksMark());
    ASSERT_TRUE(first->showsFolder());

    QTest::keyClicks(view->searchField(), QStringLiteral("email"));
    ASSERT_EQ(view->rows().size(), 1);
    EXPECT_EQ(view->rows().first(), first);
    EXPECT_EQ(first->item().title, QStringLiteral("Polish my email"));
    EXPECT_EQ(first->titleLabel()->text(), QStringLiteral("Polish my email"));
    EXPECT_FALSE(first->showsBlanksMark());
    EXPECT_FALSE(first->showsFolder());
    // The tag must be gone for callers too, not just hidden, so that nobody measures or reads the
    // old folder.
    EXPECT_EQ(first->folderTag(), nullptr);
    const auto labels = first->findChildren<QLabel *>();
    // Only visible labels count, since a row may keep hidden ones that still hold some text.
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel *label) {
        return label->isVisible() && label->text().startsWith(QStringLiteral("Make this email"));
    }));
    EXPECT_TRUE(first->highlighted());

    // Clicking a reused row picks what it shows now.
    QTest::mouseClick(first, Qt::LeftButton);
    // The row was made for the meal plan, so a click handler tied to its first item would open a
    // form and paste nothing.
    EXPECT_EQ(rig.pastedText(), QStringLiteral("Make this email friendlier and shorter."));
}

TEST(QuickPasteView, TypingFiltersAndTheKeysChooseAndPick) {
    PanelRig rig;
    QuickPasteView *view = shownOverThree(rig);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->rows().size(), 3);

    // Only the meal plan contains "plan". The text about explaining has "plain", which is close
    // but does not contain the four letters in a row, so one row remains.
    QTest::keyClicks(view->searchField(), QStringLiteral("plan"));
    EXPECT_EQ(rig.panel.model().query(), QStringLiteral("plan"));
    ASSERT_EQ(view->rows().size(), 1);
    EXPECT_TRUE(view->rows().first()->highlighted());
    EXPECT_TRUE(view->rows().first()->showsBlanksMark());
    EXPECT_TRUE(view->rows().first()->showsFolder());

    // Four presses delete the four letters typed above. The empty query brings back all three rows
    // with the highlight on row 0, which is why one Down then gives 1.
    QTest::keyClick(view->searchField(), Qt::Key_Backspace);
    QTest::keyClick(view->searchField(), Qt::Key_Backspace);
    QTest::keyClick(view->searchField(), Qt::Key_Backspace);
    QTest::keyClick(view->searchField(), Qt::Key_Backspace);
    // By folder, the one without a folder last: Home, Work, then none.
    QTest::keyClick(view->searchField(), Qt::Key_Down);
    EXPECT_EQ(rig.panel.model().selected(), 1);
    EXPECT_TRUE(view->rows().at(1)->highlighted());
    EXPECT_FALSE(view->rows().at(0)->highlighted());
    // From row 1 the first press reaches row 2 and the second has nowhere to go. The selection
    // stays at 2 and does not wrap round to 0.
    QTest::keyClick(view->searchField(), Qt::Key_Down);
    QTest::keyClick(view->searchField(), Qt::Key_Down);
    EXPECT_EQ(rig.panel.model().selected(), 2);
    ASSERT_EQ(view->rows().at(2)->item().title, QStringLiteral("Polish my email"));
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    EXPECT_FALSE(rig.panel.visible());
    EXPECT_EQ(rig.pastedText(), QStringLiteral("Make this email friendlier and shorter."));
}

// A long list makes only the rows the panel shows, and more as it is scrolled to their end; a
// very long text is cut before its row lays it out.
TEST(QuickPasteView, RowsAreMadeAsTheyAreShownAndLongTextsCutFirst) {
    PanelRig rig;
    QString huge;
    // The phrase has 32 characters, so the loop ends after 6250 rounds at exactly 200000.
    while (huge.size() < 200000)
        huge += QStringLiteral("Plan the next step of the trip. ");
    // Instructions with a folder come before those without, so this one is row 0 and its text is
    // laid out at the first showing.
    rig.add(instruction(QStringLiteral("A long one"), huge, QStringLiteral("Aaa")));
    for (int i = 0; i < 40; ++i)
        rig.add(instruction(QStringLiteral("Note %1").arg(i), QStringLiteral("Short text")));
    rig.panel.show();
    QuickPasteView *view = viewOf(rig);
    ASSERT_NE(view, nullptr);
    LookRig::layOut(rig.panel.panel());
    // There are 41 instructions, and the checks below expect three full batches of rows. If
    // rowsAhead grows beyond 13, more notes are needed here.
    ASSERT_EQ(view->rows().size(), QuickPasteView::rowsAhead);
    ASSERT_EQ(view->rows().first()->item().title, QStringLiteral("A long one"));
    qsizetype longest = 0;
    for (const QLabel *label : view->rows().first()->findChildren<QLabel *>())
        longest = std::max(longest, label->text().size());
    EXPECT_LE(longest, InstructionRow::previewLimit + 1);
    // The title has only 10 characters, so a longest label above 20 shows that the preview itself
    // was found and not left empty.
    EXPECT_GT(longest, 20);

    QScrollBar *bar = view->findChild<QScrollArea *>()->verticalScrollBar();
    // The row count is read right after this call with no event loop in between, so the new rows
    // must be made while the scroll bar reports its change.
    bar->setValue(bar->maximum());
    EXPECT_EQ(view->rows().size(), 2 * QuickPasteView::rowsAhead);
    // The highlight going past the rows made also makes more.
    for (int i = 0; i < 2 * QuickPasteView::rowsAhead; ++i)
        QTest::keyClick(view->searchField(), Qt::Key_Down);
    // The highlight starts on row 0, so this many presses put it on index 2 * rowsAhead, the first
    // one without a row. With batches of 10, for instance, rows 0 to 19 exist and the twentieth
    // press asks for row 20.
    EXPECT_EQ(view->rows().size(), 3 * QuickPasteView::rowsAhead);
}

// A row lays out only the start of a long text, and shows the same two lines and cut as when
// it lays out the whole: for narrow letters, wide ones, long words and none at all.
TEST(InstructionRow, TwoLinesOfTheStartAreTheWholeTextsTwoLines) {
    // The whole text laid out: its first line, then the rest on one line, cut.
    const auto whole = [](const QString &text, const QFont &font, int width) {
        // The slow but plain way to the answer, used as the measure for twoLines. The layout
        // decides where the first line breaks once the line has its width.
        QTextLayout layout(text, font);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(width);
        // Index of the first character after the first line. When it reaches the end of the text
        // there is no second line, and the text comes back unchanged.
        const int rest = first.textStart() + first.textLength();
        layout.endLayout();
        if (rest >= text.size())
            return text;
        // The two parts are joined without a line break, so only the end of the second line is cut
        // and the first keeps its trailing space.
        return text.left(rest) +
               QFontMetrics(font).elidedText(text.mid(rest), Qt::ElideRight, width);
    };
    const auto times = [](const QString &part, int count) { return part.repeated(count); };
    // All but the last run to more than 300 characters. They differ in where a line may break: at
    // spaces, between Chinese characters, or nowhere in the unbroken run of one letter.
    const QStringList texts{
        times(QStringLiteral("Plan the next step of the trip. "), 12),
        times(QStringLiteral("il. "), 100),
        times(QStringLiteral("WMW "), 100),
        times(QStringLiteral("a"), 400),
        times(QStringLiteral("计划下一步旅行"), 50),
        times(QStringLiteral("Short, then a verylongwordthatrunsonandon "), 8),
        QStringLiteral("Fits in one line."),
    };
    QFont font = QApplication::font();
    // Two font sizes, three widths and seven texts make 42 comparisons. Small letters on a wide
    // row need the most characters to fill two lines, so they test hardest how much of the start
    // is enough.
    for (const qreal points : {9.0, 18.0}) {
        font.setPointSizeF(points);
        for (const int width : {40, 200, 460}) {
            for (const QString &text : texts)
                EXPECT_EQ(InstructionRow::twoLines(text, font, width), whole(text, font, width))
                    << points << " pt, " << width << " px: " << text.left(20).toStdString();
        }
    }
}

TEST(QuickPasteView, ChoosingARowWithBlanksOpensTheForm) {
    PanelRig rig;
    fillStore(rig);
    rig.panel.show();
    QuickPasteView *view = viewOf(rig);
    // Row 1 is the instruction in the Work folder, whose text has the blank {topic}.
    QTest::mouseClick(view->rows().at(1), Qt::LeftButton);
    EXPECT_TRUE(rig.panel.visible());
    EXPECT_EQ(rig.panel.model().mode(), QuickPasteModel::Mode::fill);
    EXPECT_NE(view->form(), nullptr);
    // Nothing may reach the board before the blanks are filled.
    EXPECT_TRUE(rig.board.held.isEmpty());
}

TEST(QuickPasteView, NothingMatchingSaysSoAndReturnDoesNothing) {
    PanelRig rig;
    fillStore(rig);
    rig.panel.show();
    QuickPasteView *view = viewOf(rig);
    QTest::keyClicks(view->searchField(), QStringLiteral("zebra"));
    EXPECT_TRUE(view->rows().isEmpty());
    // The rig leaves the voice at its default, so the playful message is expected.
    EXPECT_EQ(view->emptyLabel()->text(), QStringLiteral("Hmm, I can't find that one."));
    // With no rows there is nothing to select, and both keys must leave the panel open and the
    // board empty. Escape still closes it further down.
    QTest::keyClick(view->searchField(), Qt::Key_Down);
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    EXPECT_TRUE(rig.panel.visible());
    EXPECT_TRUE(rig.board.held.isEmpty());
    shoot(rig, QStringLiteral("quick-paste-no-match-standard-playful"));
    QTest::keyClick(view->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(rig.panel.visible());
}

// Saves three pictures for each of the three sizes and two voices, 18 in all: the empty store, the
// list with its second row highlighted, and the form.
TEST(QuickPasteView, Screenshots) {
    for (qint64 size : {0, 1, 2}) {
        for (bool playful : {true, false}) {
            PanelRig rig;
            rig.look.prefs.setTextSize(size);
            rig.look.prefs.setPlayful(playful);
            const QString voice = playful ? QStringLiteral("playful") : QStringLiteral("plain");
            const QString suffix =
                QStringLiteral("-%1-%2").arg(QLatin1String(sizeName(size)), voice);
            rig.panel.show();
            shoot(rig, QStringLiteral("quick-paste-empty-store") + suffix);
            fillStore(rig);
            // Shown again after the store is filled, so that the list is drawn with the new
            // instructions.
            rig.panel.show();
            viewOf(rig)->searchField()->setFocus();
            QTest::keyClick(viewOf(rig)->searchField(), Qt::Key_Down);
            shoot(rig, QStringLiteral("quick-paste-search") + suffix);
            // The picture of the form needs an instruction with blanks at the front of the store;
            // one without would be pasted and close the panel.
            rig.panel.pick(rig.store.items().first());
            shoot(rig, QStringLiteral("quick-paste-fill") + suffix);
        }
    }
}

TEST(FillBlanksView, OneFieldPerBlankReturnMovesOnThenPastes) {
    PanelRig rig;
    const Instruction item = instruction(QStringLiteral("Names"),
                                         QStringLiteral("Dear {name}, {Name} and I like {topic}."));
    rig.panel.show();
    // The instruction is never added to the store; pick works from the one it is given.
    rig.panel.pick(item);
    QuickPasteView *view = viewOf(rig);
    auto *form = qobject_cast<FillBlanksView *>(view->form());
    ASSERT_NE(form, nullptr);
    // {name} and {Name} count as one blank whatever their case, so three places in the text need
    // only two fields, and one answer fills both.
    ASSERT_EQ(form->fields().size(), 2);
    const QList<QLabel *> labels = form->findChildren<QLabel *>();
    QStringList texts;
    for (QLabel *label : labels)
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Name")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Topic")));

    QTest::qWait(10);
    // The form may take the focus only after events have run, and keys typed before that would not
    // test the focus order.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->fields().first()->hasFocus(); }, 1000));
    QTest::keyClicks(form->fields().first(), QStringLiteral("Ann"));
    QTest::keyClick(form->fields().first(), Qt::Key_Return);
    EXPECT_TRUE(form->fields().at(1)->hasFocus());
    EXPECT_TRUE(rig.panel.visible());
    // Typing a letter and deleting it leaves a blank that was touched but is empty. It must be
    // pasted as nothing, giving "like ." and not the old {topic}.
    QTest::keyClicks(form->fields().at(1), QStringLiteral("x"));
    QTest::keyClick(form->fields().at(1), Qt::Key_Backspace);
    EXPECT_EQ(rig.panel.model().values().value(QStringLiteral("topic")), QString());
    QTest::keyClick(form->fields().at(1), Qt::Key_Return);
    EXPECT_FALSE(rig.panel.visible());
    EXPECT_EQ(rig.pastedText(), QStringLiteral("Dear Ann, Ann and I like ."));
}

TEST(FillBlanksView, EscapeClosesWithoutPasting) {
    PanelRig rig;
    rig.panel.show(instruction(QStringLiteral("T"), QStringLiteral("{a} {b}")));
    auto *form = qobject_cast<FillBlanksView *>(viewOf(rig)->form());
    ASSERT_NE(form, nullptr);
    // The key goes to the form's field, not the search field, so the form has to handle Escape as
    // well.
    QTest::keyClick(form->fields().first(), Qt::Key_Escape);
    EXPECT_FALSE(rig.panel.visible());
    EXPECT_TRUE(rig.board.held.isEmpty());
}

TEST(FillBlanksView, ManyBlanksScrollAboveTheButtons) {
    PanelRig rig;
    QString text;
    // Twelve names, all different, so none are merged into one field and the form grows taller
    // than the panel.
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("{blank number %1} ").arg(i);
    rig.panel.show(instruction(QStringLiteral("Many blanks"), text));
    shoot(rig, QStringLiteral("quick-paste-fill-many-standard-playful"));
    // Only the first letter is raised; the rest of the name stays as it was written.
    EXPECT_EQ(FillBlanksView::label(QStringLiteral("customer name")),
              QStringLiteral("Customer name"));
}
