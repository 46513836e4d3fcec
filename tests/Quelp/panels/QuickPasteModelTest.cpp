/*
 * Tests the panel's state without any window: query, highlighted row, mode and the values typed
 * into blanks. The model does not hold the rows, so the caller passes their number to moveDown()
 * and chosen(), and reset() clears the state between showings.
 */
#include "Quelp/panels/QuickPasteModel.h"

#include <gtest/gtest.h>

TEST(QuickPasteModel, TheArrowsStayInsideTheList) {
    QuickPasteModel model;
    // Four steps down over three rows give 1, 2, 2, 2: the highlight stops at the last row and
    // does not wrap.
    for (int i = 0; i < 4; ++i)
        model.moveDown(3);
    EXPECT_EQ(model.selected(), 2);
    EXPECT_EQ(model.chosen(3), 2);
    model.moveUp();
    model.moveUp();
    model.moveUp();
    EXPECT_EQ(model.selected(), 0);
    // Typing brings the highlight back to the first row.
    model.moveDown(3);
    model.setQuery(QStringLiteral("p"));
    EXPECT_EQ(model.selected(), 0);
    // No rows: Down keeps 0 and nothing can be chosen.
    model.moveDown(0);
    EXPECT_EQ(model.selected(), 0);
    EXPECT_FALSE(model.chosen(0).has_value());
}

TEST(QuickPasteModel, AResetStartsEveryShowingAfresh) {
    QuickPasteModel model;
    model.setQuery(QStringLiteral("trip"));
    model.moveDown(5);
    model.setValue(QStringLiteral("name"), QStringLiteral("Ann"));
    Instruction item;
    item.text = QStringLiteral("{name}");
    // The new form has a blank of the same name as the value set above, and still "Ann" must not
    // carry over into it.
    model.reset(item);
    EXPECT_EQ(model.mode(), QuickPasteModel::Mode::fill);
    EXPECT_TRUE(model.query().isEmpty());
    EXPECT_EQ(model.selected(), 0);
    EXPECT_TRUE(model.values().isEmpty());
    // Without an item the model goes back to searching and lets go of the one being filled.
    model.reset();
    EXPECT_EQ(model.mode(), QuickPasteModel::Mode::search);
    EXPECT_FALSE(model.filling().has_value());
}

TEST(QuickPasteModel, TheEmptyListSaysWhy) {
    struct Case {
        bool hasAny;
        bool playful;
        const char *message;
    };
    // All four combinations: hasAny decides which reason is given, playful only how it is worded.
    const Case cases[] = {
        {true, true, "Hmm, I can't find that one."},
        {true, false, "No matches"},
        {false, true, "Nothing saved yet. Add your first one from my tray icon."},
        {false, false, "No saved instructions yet. Add some from the tray icon."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuickPasteModel::emptyMessage(c.hasAny, c.playful), QString::fromUtf8(c.message));
}
