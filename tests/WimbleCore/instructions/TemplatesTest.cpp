/*
 * Checks which {names} in a text count as blanks, how they are filled with values, and that the
 * starter instructions carry the blanks expected of them. The blank rules are tested first on
 * small strings and then used to count the blanks in each starter text. The last test concerns
 * telling an untouched earlier starter set from a list of the user's own, by titles alone.
 */
#include "WimbleCore/instructions/Templates.h"
#include "WimbleCore/instructions/StarterInstructions.h"

#include <gtest/gtest.h>

namespace {

// An unknown title gives an empty text, so a renamed starter fails the tests below through a
// missing blank or ending.
QString starterText(const QString &title) {
    for (const auto &s : StarterInstructions::all())
        if (s.title == title)
            return s.text;
    return {};
}

} // namespace

TEST(Templates, StarterBlanks) {
    EXPECT_EQ(Templates::blanks(starterText("Plan a trip")),
              (QStringList{"number of days", "place", "who is going", "budget"}));
    EXPECT_EQ(Templates::blanks(starterText("Packing list")),
              (QStringList{"number of days", "place", "month", "what we're doing"}));
}

TEST(Templates, WhatIsABlank) {
    // 1 + 39 = 40 characters, the longest name allowed; the second case adds one more and is no
    // blank.
    const QString forty = QStringLiteral("a") + QString(39, u'b');
    struct Case {
        QString text;
        QStringList blanks;
    };
    // A name starts with an ASCII letter directly after the brace; digits, spaces, apostrophes,
    // hyphens and underscores may follow, but no tab, line break or é. A $ right before the brace
    // rules the blank out, while "$ {" with a space does not. Names equal but for case and
    // trailing spaces are one blank, listed in the first spelling.
    const QList<Case> cases{
        {"{" + forty + "}", {forty}},
        {"{" + forty + "b}", {}},
        {"{1st} { name} {_x} {} {a\tb} {a\nb} {caf\u00e9}", {}},
        {"${price} and $ {cost}", {"cost"}},
        {"{Name} and {name} and {NAME  }", {"Name"}},
        {"{{double}}", {"double"}},
        {"{it's-a_b 2}", {"it's-a_b 2"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Templates::blanks(c.text), c.blanks) << c.text.toStdString();
}

TEST(Templates, Fill) {
    // The lookup ignores case, so the one key "name" fills both spellings.
    EXPECT_EQ(Templates::fill("Hi {Name}, {name}!", {{"name", "Sam"}}), "Hi Sam, Sam!");
    // Spaces before the closing brace don't count, and a blank without a value stays as written.
    // An empty value, as in the next line, does replace its blank.
    EXPECT_EQ(Templates::fill("{a } and {b}", {{"a", "1"}}), "1 and {b}");
    EXPECT_EQ(Templates::fill("x{gone}y", {{"gone", ""}}), "xy");
    EXPECT_EQ(Templates::fill("{{double}}", {{"double", "v"}}), "{v}");
    EXPECT_EQ(Templates::fill("{a}{b}", {{"a", "{b}"}, {"b", "B"}}), "{b}B"); // values not refilled
    EXPECT_EQ(Templates::fill("${a} {a}", {{"a", "1"}}), "${a} 1");
    EXPECT_EQ(Templates::fill("{a}", {{" a", "1"}}), "{a}"); // keys are not trimmed
    // Each frog takes two UTF-16 units, so {place} starts at unit 5, not 3. Counting characters
    // would cut in the wrong place, and so would ignoring that "Rome" is 3 units shorter than its
    // blank.
    EXPECT_EQ(Templates::fill("\U0001F438\U0001F438 {place} \U0001F438 {when}",
                              {{"place", "Rome"}, {"when", "May"}}),
              "\U0001F438\U0001F438 Rome \U0001F438 May");
    EXPECT_EQ(Templates::fill("plain", {{"a", "1"}}), "plain");
}

TEST(StarterInstructions, TheSetAndItsBlanks) {
    const auto &all = StarterInstructions::all();
    ASSERT_EQ(all.size(), 15);
    QMap<QString, int> folders;
    int withBlanks = 0;
    // Titles not listed here must have no blanks, which holds for 5 of the 15.
    const QMap<QString, int> blankCounts{{"Meal plan from my fridge", 2},
                                         {"Plan a trip", 4},
                                         {"Packing list", 4},
                                         {"Compare two products", 3},
                                         {"Polite follow-up email", 3},
                                         {"Draft a reply to this email", 1},
                                         {"Polite complaint letter", 4},
                                         {"Birthday message", 3},
                                         {"Explain it like I'm new to it", 1},
                                         {"Homework help (no answers)", 2}};
    for (const auto &s : all) {
        ++folders[s.folder];
        const auto blanks = Templates::blanks(s.text).size();
        EXPECT_EQ(blanks, blankCounts.value(s.title, 0)) << s.title.toStdString();
        withBlanks += blanks > 0 ? 1 : 0;
    }
    // Catches a title in the table that is no longer in the set: the loop would never look it up,
    // but this count would fall below 10.
    EXPECT_EQ(withBlanks, 10);
    EXPECT_EQ(folders,
              (QMap<QString, int>{{"Home", 5}, {"Work", 3}, {"Writing", 4}, {"Learning", 3}}));
    EXPECT_EQ(all.first().title, "Meal plan from my fridge");
    EXPECT_TRUE(starterText("Proofread this").endsWith("\n\nText:\n"));
}

// The texts here are all edited, so only the titles can decide.
TEST(StarterInstructions, EarlierSetsAreComparedAsTitleSets) {
    auto records = [](const QStringList &titles) {
        QList<Instruction> list;
        for (const QString &t : titles)
            list.append({QUuid::createUuid(), t, "edited text", std::nullopt, {}, {}});
        return list;
    };
    QStringList previous = StarterInstructions::previousTitles().values();
    // Reversed to show that order doesn't matter. The next check repeats a title, which doesn't
    // matter either.
    std::reverse(previous.begin(), previous.end());
    EXPECT_TRUE(StarterInstructions::isEarlierStarterSet(records(previous)));
    EXPECT_TRUE(StarterInstructions::isEarlierStarterSet(
        records({"Customer reply", "Customer reply", "Explain like I'm new"})));

    QStringList changed = previous;
    // Titles are compared exactly: one added space makes it a list of the user's own. So does a
    // missing title or an extra one, and an empty list is no earlier set.
    changed[0] += " ";
    EXPECT_FALSE(StarterInstructions::isEarlierStarterSet(records(changed)));
    EXPECT_FALSE(StarterInstructions::isEarlierStarterSet(records({"Customer reply"})));
    EXPECT_FALSE(StarterInstructions::isEarlierStarterSet(
        records({"Customer reply", "Explain like I'm new", "Mine"})));
    EXPECT_FALSE(StarterInstructions::isEarlierStarterSet({}));
}
