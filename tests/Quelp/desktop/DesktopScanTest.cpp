// The scan of one desktop chat app over an in-memory accessibility tree.
#include "Quelp/desktop/DesktopScan.h"
#include "Quelp/platform/accessibility/FakeAccessibilityTree.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

using Tree = FakeAccessibilityTree;

// Every case runs twice: against an app that answers questions for its elements by role (as
// AT-SPI's collection interface does) and against one that can only be walked.
class DesktopScanTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        tree.setAnswersMatches(GetParam());
        app = tree.addApplication(pid);
        window = tree.add(app, Tree::window(QStringLiteral("Trip plans | ChatGPT")));
    }
    // A tree of its own for one case, answering like the fixture's.
    void answerLikeTheFixture(Tree &other) const { other.setAnswersMatches(GetParam()); }
    DesktopScanResult scan(bool request = false) {
        return DesktopScan::scan(tree, pid, request, limits, [this] { return clockMs; });
    }

    static constexpr qint64 pid = 4242;
    Tree tree;
    AxElement app;
    AxElement window;
    DesktopScan::Limits limits;
    qint64 clockMs = 0;
};

TEST_P(DesktopScanTest, StopLabelsAreMatchedWholeAfterTrimming) {
    const struct {
        QString label;
        bool writing;
    } cases[] = {
        {QStringLiteral("Stop"), true},
        {QStringLiteral("  Stop generating \n"), true},
        {QStringLiteral("STOP STREAMING"), true},
        {QStringLiteral("Stop response"), true},
        {QStringLiteral("Stop answering"), true},
        {QStringLiteral("Stop generating now please"), false},
        {QStringLiteral("Stopped"), false},
        // 31 characters after trimming are never tested, whatever they say.
        {QStringLiteral("Stop ") + QString(26, u'x'), false},
    };
    for (const auto &c : cases) {
        Tree t;
        answerLikeTheFixture(t);
        const AxElement a = t.addApplication(pid);
        const AxElement w = t.add(a, Tree::window(QStringLiteral("w")));
        t.add(w, Tree::button(c.label));
        const auto result = DesktopScan::scan(t, pid, false, limits, [] { return 0; });
        EXPECT_EQ(result.writing, c.writing) << c.label.toStdString();
        EXPECT_FALSE(result.failed);
    }
}

TEST_P(DesktopScanTest, StopLabelMayComeFromDescriptionOrHelp) {
    Tree::Node node = Tree::button(QString());
    node.description = QStringLiteral("Send");
    node.help = QStringLiteral("Stop generating");
    tree.add(window, node);
    EXPECT_TRUE(scan().writing);
}

TEST_P(DesktopScanTest, DisabledApprovalIsSkippedForTheNextOne) {
    tree.add(window, Tree::button(QStringLiteral("Allow"), false));
    tree.add(window, Tree::button(QStringLiteral(" Allow once "), std::nullopt));
    tree.add(window, Tree::button(QStringLiteral("Approve"), true));
    const auto result = scan();
    ASSERT_TRUE(result.approval);
    EXPECT_EQ(*result.approval, QStringLiteral(" Allow once ")); // as read, untrimmed
}

TEST_P(DesktopScanTest, ApprovalLabels) {
    for (const char *label : {"Allow", "Allow for this chat", "Always allow", "Confirm",
                              "Allow and continue", "Yes continue", "Yes, allow", "proceed"}) {
        Tree t;
        answerLikeTheFixture(t);
        const AxElement w = t.add(t.addApplication(pid), Tree::window(QStringLiteral("w")));
        t.add(w, Tree::button(QString::fromUtf8(label), true));
        EXPECT_TRUE(DesktopScan::scan(t, pid, false, limits, [] { return 0; }).approval) << label;
    }
    tree.add(window, Tree::button(QStringLiteral("Allow cookies"), true));
    EXPECT_FALSE(scan().approval);
}

TEST_P(DesktopScanTest, TitlesAreCleaned) {
    EXPECT_EQ(DesktopScan::cleanTitle(QStringLiteral("Trip plans | ChatGPT")),
              QStringLiteral("Trip plans"));
    EXPECT_EQ(DesktopScan::cleanTitle(QStringLiteral("Poems \u2013 Claude")),
              QStringLiteral("Poems"));
    EXPECT_EQ(DesktopScan::cleanTitle(QStringLiteral("A - B")), QStringLiteral("A - B"));
    EXPECT_FALSE(DesktopScan::cleanTitle(QStringLiteral("Claude")));
    EXPECT_FALSE(DesktopScan::cleanTitle(QStringLiteral(" - ChatGPT")));
    EXPECT_FALSE(DesktopScan::cleanTitle(QString()));
    // The window title stands in when no web area has one.
    EXPECT_EQ(scan().title, QStringLiteral("Trip plans"));
}

TEST_P(DesktopScanTest, FirstWebAreaWithATitleWins) {
    const AxElement pane = tree.add(window, Tree::Node{});
    tree.add(pane, Tree::webArea(QString()));
    tree.add(pane, Tree::webArea(QStringLiteral("Budget \u2014 Claude")));
    tree.add(pane, Tree::webArea(QStringLiteral("Other")));
    EXPECT_EQ(scan().title, QStringLiteral("Budget"));
}

TEST_P(DesktopScanTest, LimitMessageInShortTextsOnly) {
    const QString message = QStringLiteral("You've reached your usage limit for this week.");
    tree.add(window, Tree::staticText(QString(300, u'a') + message));
    EXPECT_FALSE(scan().limitShown);
    tree.add(window, Tree::staticText(message));
    const auto result = scan();
    EXPECT_TRUE(result.limitShown);
    EXPECT_EQ(result.limitScope, LimitScope::weekly);
}

// What a walk leaves out: the insides of a button, elements past the count or depth bound.
TEST_P(DesktopScanTest, AWalkSkipsButtonInsidesAndUnreadablePartsAndIsBounded) {
    tree.setAnswersMatches(false);
    const AxElement button = tree.add(window, Tree::button(QStringLiteral("More")));
    tree.add(button, Tree::button(QStringLiteral("Stop")));
    Tree::Node broken;
    broken.role = std::nullopt;
    broken.childrenFail = true;
    tree.add(window, broken);
    auto result = scan();
    EXPECT_FALSE(result.writing);
    EXPECT_FALSE(result.failed);

    limits.maxElements = 50;
    for (int i = 0; i < 60; ++i)
        tree.add(window, Tree::staticText(QStringLiteral("line")));
    tree.add(window, Tree::button(QStringLiteral("Stop")));
    result = scan();
    EXPECT_FALSE(result.writing);
    EXPECT_FALSE(result.failed); // a sample of what was seen

    limits = {};
    limits.maxDepth = 20;
    Tree deep;
    deep.setAnswersMatches(false);
    const AxElement w = deep.add(deep.addApplication(pid), Tree::window(QStringLiteral("w")));
    deep.add(deep.addChain(w, 30), Tree::button(QStringLiteral("Stop")));
    EXPECT_FALSE(DesktopScan::scan(deep, pid, false, limits, [] { return 0; }).writing);
    limits.maxDepth = 40;
    EXPECT_TRUE(DesktopScan::scan(deep, pid, false, limits, [] { return 0; }).writing);
}

// An app that answers questions by role is asked for its buttons, texts on screen and web
// areas, and never walked: a few reads where a walk reads every element.
TEST_P(DesktopScanTest, AnAppThatAnswersIsAskedNotWalked) {
    const AxElement web = tree.add(window, Tree::webArea(QStringLiteral("Budget | ChatGPT")));
    for (int i = 0; i < 2000; ++i) {
        Tree::Node text = Tree::staticText(QStringLiteral("old line %1").arg(i));
        text.showing = false; // scrolled out of view
        tree.add(tree.add(web, Tree::Node{}), text);
    }
    tree.add(web, Tree::staticText(QStringLiteral("You've reached your message limit.")));
    tree.add(tree.add(web, Tree::Node{}), Tree::button(QStringLiteral("Stop generating")));
    const int before = tree.reads();
    const auto result = scan();
    EXPECT_TRUE(result.writing);
    EXPECT_EQ(result.title, QStringLiteral("Budget"));
    if (GetParam()) {
        EXPECT_TRUE(result.limitShown);
        EXPECT_LT(tree.reads() - before, 30);
    } else {
        EXPECT_TRUE(result.limitShown); // a walk reads every text, on screen or not
        EXPECT_GT(tree.reads() - before, 4000);
    }
}

// Only a look that saw nothing fails; one stopped by its time is a sample of what it saw.
TEST_P(DesktopScanTest, OnlyLooksThatSeeNothingFail) {
    // Not on the bus at all.
    EXPECT_TRUE(DesktopScan::scan(tree, 1, false, limits, [] { return 0; }).failed);
    // Windows unreadable.
    tree.setWindowsFail(pid, true);
    EXPECT_TRUE(scan().failed);
    tree.setWindowsFail(pid, false);

    limits.budgetMs = 100;
    for (int i = 0; i < 20; ++i)
        tree.add(window, Tree::staticText(QStringLiteral("line")));
    tree.add(window, Tree::button(QStringLiteral("Stop")));
    tree.setReadHook([this] { clockMs += 10; });
    const auto slow = scan();
    EXPECT_FALSE(slow.failed);
    EXPECT_EQ(slow.title, QStringLiteral("Trip plans"));
    // Asked for, the buttons come first and the stop button is seen; a walk ran out of time
    // before it reached it.
    EXPECT_EQ(slow.writing, GetParam());
}

TEST_P(DesktopScanTest, TreeIsRequestedOnlyWhenAsked) {
    scan(false);
    EXPECT_TRUE(tree.treeRequests().isEmpty());
    scan(true);
    EXPECT_EQ(tree.treeRequests(), QList<AxElement>{app});
}

INSTANTIATE_TEST_SUITE_P(AskedOrWalked, DesktopScanTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &asked) {
                             return asked.param ? "Asked" : "Walked";
                         });

} // namespace
