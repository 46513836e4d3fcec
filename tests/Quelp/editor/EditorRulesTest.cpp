/*
 * Checks the editor's text rules on plain values, without any widgets: the name an instruction
 * gets on saving, whether there is anything to save, the wording of the hint, and a draft's way
 * through a QVariant and back.
 */
#include "Quelp/editor/EditorRules.h"

#include <gtest/gtest.h>

TEST(EditorRules, ANamelessInstructionIsNamedFromItsText) {
    struct Case {
        const char *title;
        const char *text;
        const char *saved;
    };
    // The expected names come from taking the first 40 characters of the text, leading line breaks
    // included, and trimming afterwards. In the second case the two breaks use up 2 of the 40, so
    // 38 remain and the name stops inside "one"; in the third the 40th character is a space, so 39
    // remain. A title counts as missing when it is only whitespace; otherwise it is kept exactly,
    // outer spaces included.
    const Case cases[] = {
        {"", "Short text  ", "Short text"},
        {"", "\n\nPlan seven dinners for the week with one list of everything to buy",
         "Plan seven dinners for the week with o"},
        {" \t ", "Make this email friendlier and shorter, please",
         "Make this email friendlier and shorter,"},
        {"  Spaced  name ", "text", "  Spaced  name "},
        // Characters as the user sees them: the flag counts once.
        {"", "🇩🇪 Translate everything below into German, carefully and kindly",
         "🇩🇪 Translate everything below into German"},
    };
    for (const Case &c : cases) {
        Instruction draft;
        draft.title = QString::fromUtf8(c.title);
        draft.text = QString::fromUtf8(c.text);
        const Instruction saved = EditorRules::forSaving(draft);
        EXPECT_EQ(saved.title, QString::fromUtf8(c.saved)) << c.text;
        // Only the name is derived: the text keeps its trailing spaces and leading breaks.
        EXPECT_EQ(saved.text, draft.text);
    }
}

TEST(EditorRules, SaveNeedsSomethingVisible) {
    EXPECT_FALSE(EditorRules::canSave(QString()));
    EXPECT_FALSE(EditorRules::canSave(QStringLiteral(" \n\t \n")));
    EXPECT_TRUE(EditorRules::canSave(QStringLiteral("\n x \n")));
}

// The blanks are listed in the order they stand in the text, without their brackets.
TEST(EditorRules, TheHintNamesTheBlanks) {
    EXPECT_EQ(EditorRules::hint(QStringLiteral(
                  "Help me plan a {number of days}-day trip to {place} for {who is going}. Our "
                  "budget is about {budget}.")),
              QStringLiteral("You'll be asked to fill in: number of days, place, who is going, "
                             "budget"));
    EXPECT_EQ(EditorRules::hint(QStringLiteral("no blanks")),
              QStringLiteral("Tip: put words in curly brackets, like {name}, and you'll be asked "
                             "to fill them in each time."));
}

TEST(EditorRules, TheDraftSurvivesTheDraftStore) {
    Instruction draft;
    draft.id = QUuid::createUuid();
    draft.title = QStringLiteral("t");
    draft.text = QStringLiteral("x");
    draft.folder = QString();
    draft.createdAt = QDateTime::fromSecsSinceEpoch(100, Qt::UTC);
    draft.updatedAt = QDateTime::fromSecsSinceEpoch(200, Qt::UTC);
    const auto back = EditorRules::fromVariant(EditorRules::toVariant(draft, true));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->first, draft);
    // The flag handed to toVariant comes back as the second half of the pair.
    EXPECT_TRUE(back->second);
    // An empty variant gives no value, which a caller can tell apart from a blank draft.
    EXPECT_FALSE(EditorRules::fromVariant(QVariant()).has_value());
}
