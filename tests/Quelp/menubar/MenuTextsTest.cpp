// What the tray and the popover say and show, decided without widgets.
#include "Quelp/menubar/MenuBarLabel.h"
#include "Quelp/menubar/MenuParts.h"
#include "Quelp/menubar/MenuPresenter.h"

#include <gtest/gtest.h>

namespace {

using MenuBarLabel::Dot;

// Pins the words, sizes and choices behind the tray label and the popover menu by calling plain
// functions with fixed input and comparing the results. The first tests take the tray label from a
// learned limit to its dot, title, spoken label and tooltip; the rest cover the menu's size, gear
// entries, empty states, folder groups and tips. Nothing is shared between tests, so they can run
// in any order.
TEST(MenuBarLabel, TheDotFollowsTheLimit) {
    struct Case {
        int current, typical;
        bool limitShown;
        Dot dot;
    };
    // The cases sit on both sides of each step: 79 of 100 is green, 80 is orange, 94 is still
    // orange and 95 is red. A shown limit gives red even at 1 of 100. With a typical count of 0
    // there is no share to work out, so 5 of 0 stays green unless the limit is shown.
    const Case cases[] = {{79, 100, false, Dot::green},  {80, 100, false, Dot::orange},
                          {94, 100, false, Dot::orange}, {95, 100, false, Dot::red},
                          {1, 100, true, Dot::red},      {5, 0, false, Dot::green},
                          {0, 0, true, Dot::red}};
    for (const Case &c : cases)
        EXPECT_EQ(MenuBarLabel::dot(LearnedLimit(LimitScope::window, c.typical, 2, c.current),
                                    c.limitShown),
                  c.dot)
            << c.current << "/" << c.typical;
    // The title starts with a space, which sets the dot off from whatever stands before it, and
    // the tilde marks 45 as an estimate.
    EXPECT_EQ(MenuBarLabel::title(LearnedLimit(LimitScope::window, 45, 2, 12)),
              QStringLiteral(" \u25CF 12 of ~45"));
}

TEST(MenuBarLabel, TheSpokenLabelInBothVoices) {
    const QString line = QStringLiteral("Claude: 3 messages in the last 7 days. About 40.");
    EXPECT_EQ(MenuBarLabel::spokenLabel(false, QStringLiteral("Claude is working."), std::nullopt),
              QStringLiteral("Quelp"));
    // With false as the first argument the status text is dropped: "x" appears nowhere in the
    // result, while the usage line is still spoken.
    EXPECT_EQ(MenuBarLabel::spokenLabel(false, QStringLiteral("x"), line),
              QStringLiteral("Quelp. ") + line);
    EXPECT_EQ(MenuBarLabel::spokenLabel(true, QStringLiteral("Claude is working."), std::nullopt),
              QStringLiteral("Quelp. Claude is working."));
    // An empty status adds no stray full stop or space, so both voices give the same label here.
    EXPECT_EQ(MenuBarLabel::spokenLabel(true, QString(), line), QStringLiteral("Quelp. ") + line);
    EXPECT_EQ(MenuBarLabel::tooltip(QString(), QStringLiteral("Quelp")), QStringLiteral("Quelp"));
    // The tooltip drops the title's leading space and puts the label on a second line. With an
    // empty title, as above, no blank first line is left.
    EXPECT_EQ(MenuBarLabel::tooltip(QStringLiteral(" \u25CF 1 of ~9"), QStringLiteral("Quelp")),
              QStringLiteral("\u25CF 1 of ~9\nQuelp"));
}

TEST(MenuPresenter, SizeByTextSizeAndVoice) {
    EXPECT_EQ(MenuPresenter::size(1.0, false), QSize(400, 560));
    EXPECT_EQ(MenuPresenter::size(1.2, false), QSize(400, 620));
    // Text scale and voice change the height alone; the width stays 400 in all five cases.
    EXPECT_EQ(MenuPresenter::size(1.45, true), QSize(400, 750));
    // A scale of exactly 1.1 still counts as the lowest step, so 630 is the 560 of that step plus
    // 70 for the playful voice.
    EXPECT_EQ(MenuPresenter::size(1.1, true), QSize(400, 630)); // both comparisons are strict
    EXPECT_EQ(MenuPresenter::size(1.3, false), QSize(400, 620));
}

TEST(MenuPresenter, TheGearMenuLeavesOutUpdatesWhenNotSetUp) {
    const QStringList without = MenuPresenter::gearItems(false);
    // Stops the test before the fixed indexes below could run past the end of the list.
    ASSERT_GE(without.size(), 3);
    EXPECT_EQ(without[1], QStringLiteral("Show the welcome tour again"));
    // An empty string stands for a separator. Without updates the separator moves up to index 2,
    // the place the update entry takes when it is set up.
    EXPECT_EQ(without[2], QString());
    EXPECT_EQ(without.last(), QStringLiteral("Quit Quelp"));
    EXPECT_EQ(MenuPresenter::gearItems(true)[2], QStringLiteral("Check for updates…"));
}

TEST(MenuPresenter, UsageSectionAndEmptyStates) {
    // Any recorded service wins over the voice. With none, the plain voice explains itself with a
    // note and the playful voice shows nothing.
    EXPECT_EQ(MenuPresenter::usageSection(2, true), MenuPresenter::UsageSection::cards);
    EXPECT_EQ(MenuPresenter::usageSection(0, false), MenuPresenter::UsageSection::note);
    EXPECT_EQ(MenuPresenter::usageSection(0, true), MenuPresenter::UsageSection::nothing);

    // The first argument says the library itself is empty, the second picks the playful voice. An
    // empty library offers the add button in both voices and leaves the thinking frog out.
    const auto plainEmpty = MenuPresenter::emptyState(true, false);
    EXPECT_EQ(plainEmpty.message,
              QStringLiteral("Save the instructions you use often,\nthen paste them anywhere."));
    EXPECT_TRUE(plainEmpty.addFirst);
    EXPECT_FALSE(plainEmpty.thinkingFrog);
    const auto playfulEmpty = MenuPresenter::emptyState(true, true);
    EXPECT_TRUE(playfulEmpty.addFirst);
    EXPECT_FALSE(playfulEmpty.thinkingFrog);
    // Here the library has items but the search found none, so adding a first one would make no
    // sense and the frog appears instead.
    const auto noMatch = MenuPresenter::emptyState(false, true);
    EXPECT_EQ(noMatch.message, QStringLiteral("Hmm, I can't find that one."));
    EXPECT_TRUE(noMatch.thinkingFrog);
    EXPECT_FALSE(noMatch.addFirst);
    EXPECT_EQ(MenuPresenter::emptyState(false, false).message,
              QStringLiteral("Nothing matches that."));
}

// Builds an instruction with a new id on each call, so two items with the same title stay
// distinct. The title doubles as the text, and std::nullopt means no folder at all.
Instruction item(const QString &title, const std::optional<QString> &folder) {
    Instruction made;
    made.id = QUuid::createUuid();
    made.title = title;
    made.text = title;
    made.folder = folder;
    return made;
}

TEST(MenuPresenter, GroupsKeepTheOrderTheirFoldersFirstAppear) {
    // A folder of two spaces and a missing folder both land in "Other". The four items thus give
    // Work with a and c, then Other with b and d, although b stands between the two Work items.
    const QList<Instruction> list{item(QStringLiteral("a"), QStringLiteral("Work")),
                                  item(QStringLiteral("b"), QStringLiteral("  ")),
                                  item(QStringLiteral("c"), QStringLiteral("Work")),
                                  item(QStringLiteral("d"), std::nullopt)};
    const auto groups = MenuPresenter::groups(list);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].heading(), QStringLiteral("Work"));
    EXPECT_EQ(groups[0].items.size(), 2);
    EXPECT_EQ(groups[1].heading(), QStringLiteral("Other"));
    EXPECT_EQ(groups[1].items[0].title, QStringLiteral("b"));
    // A list without a single named folder still gets a heading.
    EXPECT_EQ(MenuPresenter::groups({item(QStringLiteral("x"), std::nullopt)})[0].heading(),
              QStringLiteral("Other"));
}

TEST(MenuPresenter, TheTipNamesTheShortcutInTheDesktopsWords) {
    EXPECT_EQ(plainShortcutText(49, 2048), QStringLiteral("Alt+Space"));
    // The second argument is a set of bits: 4096 | 512 yields two modifier words, written in the
    // order Ctrl, Shift and then the key.
    EXPECT_EQ(plainShortcutText(9, 4096 | 512), QStringLiteral("Ctrl+Shift+V"));
    // Leaving out the third argument gives the wording for a shortcut that works in any app.
    EXPECT_EQ(MenuPresenter::tip(QStringLiteral("Alt+Space"), true),
              QStringLiteral("Tip: press Alt+Space in any app and I'll hop right over."));
    EXPECT_EQ(MenuPresenter::tip(QStringLiteral("Alt+Space"), false),
              QStringLiteral("Tip: press Alt+Space in any app to search and paste."));
    // Never "in any app" where the shortcut does not reach every window.
    using Reach = MenuPresenter::ShortcutReach;
    const struct {
        Reach reach;
        bool playful;
        const char *tip;
    } reaches[] = {
        {Reach::x11Apps, true, "Tip: press Alt+Shift+Space in an X11 app and I'll hop right over."},
        {Reach::x11Apps, false, "Tip: press Alt+Shift+Space in an X11 app to search and paste."},
        {Reach::none, true, "Tip: pick a shortcut in Settings and I'll hop right over."},
        {Reach::none, false, "Tip: set up a shortcut in Settings to search and paste."},
    };
    // For Reach::none the shortcut text is passed in but must not show up in the tip, since
    // pressing it would do nothing.
    for (const auto &c : reaches)
        EXPECT_EQ(MenuPresenter::tip(QStringLiteral("Alt+Shift+Space"), c.playful, c.reach),
                  QString::fromUtf8(c.tip));
    // The title is wrapped in curly quotes, written as escapes so that the expected text does not
    // depend on the source file's encoding.
    EXPECT_EQ(MenuPresenter::deleteQuestion(QStringLiteral("Tidy")),
              QStringLiteral("Delete \u201CTidy\u201D?"));
}

} // namespace
