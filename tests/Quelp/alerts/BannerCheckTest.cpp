// The banner check: reading the notification server's banners from an in-memory tree, and the
// server's answer where the server shows nothing readable.
#include "Quelp/alerts/BannerCheck.h"
#include "Quelp/platform/accessibility/FakeAccessibilityTree.h"
#include "tests/support/TestEnv.h"

#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using Tree = FakeAccessibilityTree;
// Links the two halves of the setup: the tree names this process as the notification server, and
// the application holding the banners is added under the same number.
constexpr qint64 serverPid = 321;
const QString title = QStringLiteral("Claude is done");

// Starts each test with the server's application and one untitled window. Tests add banners to
// that window, then call visibleBanners() for the tree walk alone or run() for a whole check and
// its record.
class BannerCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.setNotificationServer(serverPid);
        server = tree.addApplication(serverPid);
        window = tree.add(server, Tree::window(QString()));
        BannerCheck::Services services;
        services.tree = &tree;
        services.serverAnswer = [this] { return answer; };
        // The first check ends at 17:04:09 and the next at 17:04:10. The expected times hold only
        // while a check reads the clock once.
        services.clock = [this] {
            return QDateTime(QDate(2025, 1, 31), QTime(17, 4, 9), Qt::UTC).addSecs(ended++);
        };
        // No pause between looks, so a check that finds nothing gets through all its looks
        // quickly.
        services.intervalMs = 0;
        check = std::make_unique<BannerCheck>(std::move(services));
    }

    // A pressable banner holding these texts, one child element each.
    AxElement banner(const QStringList &texts, AxRole role = AxRole::other) {
        Tree::Node node;
        node.role = role;
        // The press action is what qualifies an element of role `other`; an element with the
        // notification role needs none, as CandidatesAndTexts shows.
        node.actions = QStringList{QStringLiteral("press")};
        const AxElement element = tree.add(window, node);
        for (const QString &text : texts)
            tree.add(element, Tree::staticText(text));
        return element;
    }

    // QSignalSpy::wait() counts only signals that arrive while it waits. The check must therefore
    // emit `checked` from the event loop after checkShown() has returned, even when there is
    // nothing to look at.
    QVariantMap run(const QString &name, AlertSource source = AlertSource::claudeDesktop) {
        QSignalSpy done(check.get(), &BannerCheck::checked);
        check->checkShown(source, AlertKind::done, title, name);
        EXPECT_TRUE(done.wait(5000));
        // After a timeout the empty map makes the caller's comparisons fail, where first() on an
        // empty list would crash the run.
        return done.isEmpty() ? QVariantMap() : done.first().first().toMap();
    }

    Tree tree;
    AxElement server;
    AxElement window;
    QString answer = QStringLiteral("delivered");
    int ended = 0; // checks ended so far; each ends a second after the one before
    // Declared last and so destroyed first: it holds a pointer to `tree` and callbacks that read
    // `answer` and `ended`.
    std::unique_ptr<BannerCheck> check;
};

TEST_F(BannerCheckTest, TitleAndNameBeatNameAlone) {
    // The banner with the name alone comes first in the tree. Settling for the first match would
    // report showsState as false below.
    banner({QStringLiteral("Budget")});
    const AxElement second = banner({title, QStringLiteral("Chat: Budget")});
    const auto banners = NotificationScreen::visibleBanners(tree);
    ASSERT_EQ(banners.size(), 2);
    EXPECT_EQ(banners.at(1).element, second);
    const QVariantMap record = run(QStringLiteral("Budget"));
    EXPECT_EQ(record.value("bannerSeen"), true);
    EXPECT_EQ(record.value("showsState"), true);
    EXPECT_EQ(record.value("showsChatName"), true);
    // "Claude" is the desktop app's name, not "Claude Code".
    EXPECT_EQ(record.value("showsAI"), true);
    EXPECT_EQ(record.value("source"), QStringLiteral("claude_desktop"));
    EXPECT_EQ(record.value("kind"), QStringLiteral("done"));
    EXPECT_EQ(record.value("at"), QStringLiteral("2025-01-31T17:04:09Z"));
    EXPECT_EQ(record.value("reason"), BannerCheck::seenReason());
}

TEST_F(BannerCheckTest, NameAloneIsFoundInTheSecondPass) {
    // Neither text holds the title, so only the chat's name can match. No AI is named either,
    // hence showsAI is false.
    banner({QStringLiteral("Finished"), QStringLiteral("Budget")});
    const QVariantMap record = run(QStringLiteral("Budget"), AlertSource::claudeCode);
    EXPECT_EQ(record.value("bannerSeen"), true);
    EXPECT_EQ(record.value("showsState"), false);
    EXPECT_EQ(record.value("showsAI"), false);
}

TEST_F(BannerCheckTest, NothingFoundAfterTwelveLooks) {
    // The title is on screen, yet the check must not count it as seen: a title without a matching
    // name could belong to another chat's alert.
    banner({title});
    const int before = tree.reads();
    const QVariantMap record = run(QString()); // an empty name never matches
    EXPECT_EQ(record.value("bannerSeen"), false);
    EXPECT_EQ(record.value("showsState"), false);
    EXPECT_EQ(record.value("showsChatName"), false);
    EXPECT_EQ(record.value("reason"), BannerCheck::notSeenReason());
    // A lower bound, not an exact count: twelve looks with more than two reads each make over 24.
    EXPECT_GT(tree.reads() - before, 12 * 2);
}

TEST_F(BannerCheckTest, CandidatesAndTexts) {
    // A button is no banner, but its children are searched; blank texts make no banner.
    Tree::Node button = Tree::button(QStringLiteral("Close"));
    const AxElement close = tree.add(window, button);
    Tree::Node blank;
    // Pressable like a real banner, so only its blank title and blank child text keep it out.
    blank.actions = QStringList{QStringLiteral("press")};
    blank.title = QStringLiteral(" \t ");
    const AxElement empty = tree.add(close, blank);
    tree.add(empty, Tree::staticText(QStringLiteral("  ")));
    const AxElement inner = tree.add(close, Tree::Node{});
    Tree::Node real;
    real.role = AxRole::notification;
    // Actions are emptied to show that the notification role is enough by itself.
    real.actions = QStringList();
    const AxElement found = tree.add(inner, real);
    tree.add(found, Tree::staticText(QStringLiteral("Budget")));
    const AxElement nested = tree.add(found, Tree::Node{});
    tree.add(nested, Tree::staticText(QStringLiteral("Budget")));
    tree.add(nested, Tree::staticText(QStringLiteral("line\n")));
    const auto banners = NotificationScreen::visibleBanners(tree);
    ASSERT_EQ(banners.size(), 1);
    EXPECT_EQ(banners.first().element, found);
    // "Budget" occurs in the banner and again in its nested element but is listed once. The line
    // break in the other text is kept, not trimmed.
    EXPECT_EQ(banners.first().texts,
              (QStringList{QStringLiteral("Budget"), QStringLiteral("line\n")}));
    EXPECT_EQ(banners.first().text(), QStringLiteral("Budget | line\n"));
}

TEST_F(BannerCheckTest, DeepAndHugeTreesAreBounded) {
    AxElement deep = tree.addChain(window, 14);
    tree.add(deep, Tree::staticText(QStringLiteral("x")));
    Tree::Node node;
    node.role = AxRole::notification;
    tree.add(deep, node);
    EXPECT_TRUE(NotificationScreen::visibleBanners(tree).isEmpty());
    // Fills the window with more elements than one walk may visit.
    for (int i = 0; i < NotificationScreen::maxElements + 10; ++i)
        tree.add(window, Tree::Node{});
    // Added behind all the fillers, so the walk reaches its limit before it gets here. In a small
    // tree the same banner would be found.
    banner({title});
    const int before = tree.reads();
    EXPECT_TRUE(NotificationScreen::visibleBanners(tree).isEmpty());
    // The limit has to bound the reads too, since a real tree answers each one over the bus: at
    // most four per element, plus eight.
    EXPECT_LE(tree.reads() - before, 4 * NotificationScreen::maxElements + 8);
}

TEST_F(BannerCheckTest, WhatIsOffScreenIsNeitherSeenNorRead) {
    // A banner off screen, and a hidden panel (a menu, a list of past notifications) holding a
    // banner and much else: only the banner on screen is found, and the panel is not walked.
    const AxElement hidden = banner({title});
    tree.update(hidden, [](Tree::Node &node) { node.showing = false; });
    Tree::Node panel;
    panel.showing = false;
    const AxElement list = tree.add(window, panel);
    // Enough fillers that walking into the hidden panel would break the limit of 50 reads checked
    // below.
    for (int i = 0; i < 500; ++i)
        tree.add(list, Tree::Node{});
    // This banner is itself left showing, so only its hidden parent keeps it out of the result.
    Tree::Node past;
    past.actions = QStringList{QStringLiteral("press")};
    tree.add(tree.add(list, past), Tree::staticText(title));
    const AxElement shown = banner({QStringLiteral("Budget")});

    const int before = tree.reads();
    const auto banners = NotificationScreen::visibleBanners(tree);
    ASSERT_EQ(banners.size(), 1);
    EXPECT_EQ(banners.first().element, shown);
    EXPECT_LT(tree.reads() - before, 50);
}

TEST_F(BannerCheckTest, ACheckThatGoesWaitsForItsLookToEnd) {
    // Looks read the tree on a worker thread, and the tree may go right after the check (the
    // program quitting while a banner is looked for).
    banner({title});
    // Atomics, because the read hook runs on the worker thread while the test thread reads and
    // sets these.
    std::atomic<bool> reading{false};
    std::atomic<bool> gone{false};
    std::atomic<int> readsAfter{0};
    tree.setReadHook([&] {
        reading = true;
        if (gone)
            ++readsAfter;
        // Slows each read down so that the look is still under way when the check is destroyed.
        QThread::msleep(20);
    });
    check->checkShown(AlertSource::claudeDesktop, AlertKind::done, title, QStringLiteral("x"));
    // Waits until a read has begun; otherwise the check could go before its look started and the
    // test would prove nothing.
    ASSERT_TRUE(TestEnv::waitFor([&] { return reading.load(); }, 5000));
    check.reset();
    // Set only once reset() has returned, so reads made while it waits for the look are allowed
    // and any later one is counted.
    gone = true;
    // Time for about ten slowed reads, enough for a look left running to give itself away.
    QThread::msleep(200);
    // The hook refers to local variables, so it is removed before they go out of scope.
    tree.setReadHook({});
    EXPECT_EQ(readsAfter, 0);
}

TEST_F(BannerCheckTest, ComposedAndDecomposedNamesMatch) {
    // The banner writes the last letter as one code point and the name as "e" plus a combining
    // accent, 4 against 5 code points, so a plain comparison would not match.
    banner({title, QString::fromUtf8("Caf\u00e9")});
    EXPECT_EQ(run(QString::fromUtf8("Cafe\u0301")).value("bannerSeen"), true);
}

// Where nothing could be looked at, nothing was seen: the record never vouches for a banner on
// the strength of our own text, and its reason says why there was no look and what the server
// answered.
TEST_F(BannerCheckTest, WithoutALookNoBannerIsSeen) {
    struct Case {
        bool serverReadable;
        bool trusted;
        QString answer;
        QString reasonStart;
    };
    const QList<Case> cases = {
        {false, true, QStringLiteral("delivered"),
         QStringLiteral("not looked at: the notification server shows no readable window")},
        {false, true, QStringLiteral("failed: no notification server"),
         QStringLiteral("not looked at: the notification server shows no readable window")},
        {true, false, QStringLiteral("delivered"),
         QStringLiteral("not looked at: accessibility is off")},
    };
    // Would match in all cases if it were looked at, so a false bannerSeen below comes from not
    // looking and not from a missing banner.
    banner({title, QStringLiteral("Chat: Budget")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reasonStart.toStdString() + " / " + c.answer.toStdString());
        // The tree carries over from case to case, so both settings are given each time: the third
        // case brings the server back and takes the trust away.
        tree.setNotificationServer(c.serverReadable ? std::optional<qint64>(serverPid)
                                                    : std::nullopt);
        tree.setTrusted(c.trusted);
        answer = c.answer;
        const QVariantMap record = run(QStringLiteral("Budget"));
        for (const char *key : {"bannerSeen", "showsAI", "showsState", "showsChatName"})
            EXPECT_EQ(record.value(key), false) << key;
        EXPECT_EQ(record.value("reason"), BannerCheck::serverReason(c.trusted, c.answer));
        EXPECT_TRUE(record.value("reason").toString().startsWith(c.reasonStart));
        // "delivered" is turned into a sentence, while a failure is expected in the reason word
        // for word.
        const QString said = c.answer == QLatin1String("delivered")
                                 ? QStringLiteral("the server accepted the notification")
                                 : c.answer;
        EXPECT_TRUE(record.value("reason").toString().contains(said));
    }
}

TEST_F(BannerCheckTest, TheTenNewestRecordsAreKept) {
    // Without a server there is nothing to look at, so the eleven checks end without a search.
    tree.setNotificationServer(std::nullopt);
    for (int i = 0; i < 11; ++i)
        run(QStringLiteral("chat %1").arg(i));
    const QVariantList records = check->shownChecks();
    ASSERT_EQ(records.size(), 10);
    // Newest first: the eleventh check ended ten seconds after 17:04:09. The list ends with the
    // second check, at 17:04:10, because the first was dropped.
    EXPECT_EQ(records.first().toMap().value("at"), QStringLiteral("2025-01-31T17:04:19Z"));
    EXPECT_EQ(records.last().toMap().value("at"), QStringLiteral("2025-01-31T17:04:10Z"));
}

} // namespace
