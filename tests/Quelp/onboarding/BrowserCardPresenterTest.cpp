/*
 * Checks how the browser setup state, the waiting time and the add-on's hello become the texts and
 * flags of a browser card and its list of tabs. The presenters get plain input values, the current
 * time among them, so each wait is exact and no test has to sleep. Some expected texts are spelled
 * out; others are taken from BrowserSetup, BrowserHello or SafariWarning, which ties the
 * presenters to that shared wording. A change of wording there therefore passes here as long as
 * the presenter still uses it.
 */
#include "Quelp/onboarding/BrowserCardPresenter.h"
#include "Quelp/onboarding/TabProtectionPresenter.h"
#include "WimbleCore/browser/BrowserSetup.h"
#include "WimbleCore/browser/SafariWarning.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// A fixed instant in UTC. Only the distance between it and the input's now matters to these tests.
const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc());

// A card whose connection was begun the given number of seconds ago, with a store link. The setup
// state keeps its default, and tests override single fields to make their special cases.
BrowserCardInput waiting(BrowserKind browser, double seconds) {
    BrowserCardInput input;
    input.browser = browser;
    input.pending = true;
    input.pendingSince = start;
    // addMSecs() takes whole milliseconds, so the product is cut to an integer: 20.1 s becomes
    // 20100 ms, just past the 20 s limit.
    input.now = start.addMSecs(qint64(seconds * 1000));
    input.storeLink = true;
    return input;
}

// alerts has three values: true, false, and unset when the hello said nothing about them. Unset is
// the default because it must not be treated as false.
BrowserHello::AITab tab(const QString &site, const QString &title, bool isProtected,
                        std::optional<bool> alerts = std::nullopt, bool isTest = false) {
    BrowserHello::AITab made;
    made.site = site;
    made.title = title;
    made.isProtected = isProtected;
    made.alerts = alerts;
    made.isTest = isTest;
    return made;
}

} // namespace

// Patience ends after 20 s, not at it: exactly 20.0 s still waits, while 20.1 s turns to "Not
// connected yet" and shows the checklist.
TEST(BrowserCardPresenter, StatusFollowsStateWaitAndPatience) {
    struct Case {
        const char *name;
        BrowserCardInput input;
        CardStatus status;
        QString text;
        bool checklist;
    };
    // Without a start date the length of the wait is unknown, so the card goes on waiting however
    // late it is.
    BrowserCardInput markOnly = waiting(BrowserKind::chrome, 500);
    markOnly.pendingSince.reset();
    // The reverse case: a date alone does not count as waiting, even when it is 500 s old.
    BrowserCardInput dateOnly = waiting(BrowserKind::chrome, 500);
    dateOnly.pending = false;
    // Both the mark and an overdue date are still set, so this shows that a connected state
    // outranks them.
    BrowserCardInput connected = waiting(BrowserKind::chrome, 500);
    connected.state = BrowserSetupState::connected;
    // 25 s is past the limit, so the checklist shows, but the status names the missing site access
    // instead of "Not connected yet".
    BrowserCardInput access = waiting(BrowserKind::chrome, 25);
    access.state = BrowserSetupState::needsSiteAccess;
    const Case cases[] = {
        {"exactly 20 s", waiting(BrowserKind::chrome, 20.0), CardStatus::waiting,
         QStringLiteral("Waiting for Chrome\u2026"), false},
        {"20.1 s", waiting(BrowserKind::chrome, 20.1), CardStatus::notConnectedYet,
         QStringLiteral("Not connected yet"), true},
        {"mark without date", markOnly, CardStatus::waiting,
         QStringLiteral("Waiting for Chrome\u2026"), false},
        {"date without mark", dateOnly, CardStatus::notConnected, QStringLiteral("Not connected"),
         false},
        {"connected wins", connected, CardStatus::connected, QStringLiteral("Connected"), false},
        {"site access, still checklist", access, CardStatus::almostThere,
         QStringLiteral("Almost there: let the add-on work on Claude, ChatGPT and Gemini in "
                        "Chrome."),
         true},
    };
    for (const Case &c : cases) {
        // Adds the row's name to a failure message, since all rows fail on the same lines.
        SCOPED_TRACE(c.name);
        const BrowserCardModel model = BrowserCardPresenter::present(c.input);
        EXPECT_EQ(model.status, c.status);
        EXPECT_EQ(model.statusText, c.text);
        EXPECT_EQ(model.checklist, c.checklist);
    }
    EXPECT_EQ(BrowserCardPresenter::present(connected).statusSpoken,
              QStringLiteral("Chrome is connected"));
    EXPECT_TRUE(BrowserCardPresenter::present(access).connectPart);
}

TEST(BrowserCardPresenter, ChecklistLinesAreBulletedEntries) {
    // 21 s is just past the 20 s limit, so the checklist is filled.
    const BrowserCardModel model = BrowserCardPresenter::present(waiting(BrowserKind::safari, 21));
    EXPECT_EQ(model.checklistTitle, QStringLiteral("Still waiting for Safari. Check that:"));
    const QStringList entries =
        BrowserSetup::stillWaitingChecklist(BrowserKind::safari, false, true);
    // Must stop the test on a mismatch, because the loop below indexes the model's lines by the
    // length of the other list.
    ASSERT_EQ(model.checklistLines.size(), entries.size());
    for (int i = 0; i < entries.size(); ++i)
        EXPECT_EQ(model.checklistLines[i], QStringLiteral("\u2022 ") + entries[i]);
}

TEST(BrowserCardPresenter, ChromeWithoutStoreLinkInATeamBuildIsComingSoon) {
    // The 30 s wait would normally bring up the checklist. With no store link and no test build
    // there is nothing to connect to, so the coming-soon text replaces both the checklist and the
    // connect part.
    BrowserCardInput input = waiting(BrowserKind::chrome, 30);
    input.storeLink = false;
    input.note = QStringLiteral("Chrome **isn't** installed");
    const BrowserCardModel model = BrowserCardPresenter::present(input);
    EXPECT_EQ(model.comingSoon,
              QStringLiteral("The Chrome add-on is coming soon to the Chrome Web Store."));
    EXPECT_FALSE(model.connectPart);
    EXPECT_FALSE(model.checklist);
    EXPECT_EQ(model.note, input.note); // verbatim, marks and all

    // Only the browser changes. The missing store link does not hold Safari back, as its button
    // opens Safari's own settings.
    input.browser = BrowserKind::safari;
    const BrowserCardModel safari = BrowserCardPresenter::present(input);
    EXPECT_FALSE(safari.comingSoon);
    EXPECT_TRUE(safari.connectPart);
    EXPECT_TRUE(safari.safariHowTo);
    EXPECT_EQ(safari.connectHint, QStringLiteral("Opens Safari's settings with Quelp selected"));
}

TEST(BrowserCardPresenter, ConnectPartPerBrowserAndLink) {
    // The browser is left unset here, and the label below shows that the default is Chrome.
    BrowserCardInput input;
    input.now = start;
    input.storeLink = true;
    BrowserCardModel model = BrowserCardPresenter::present(input);
    EXPECT_EQ(model.connectLabel, QStringLiteral("Connect Chrome"));
    EXPECT_EQ(model.connectSymbol, QStringLiteral("globe"));
    EXPECT_EQ(model.connectHint, QStringLiteral("Opens the Quelp page in the Chrome Web Store"));
    EXPECT_EQ(model.thenText,
              QStringLiteral("Then, in Chrome: click **Add to Chrome**, then **Add extension**."));
    EXPECT_TRUE(model.extraSteps.isEmpty());

    // Without the link a test build can still connect, by way of the Extensions page. The store's
    // "Then, in Chrome" sentence gives way to numbered steps and help with the folder.
    input.storeLink = false;
    input.testBuild = true;
    model = BrowserCardPresenter::present(input);
    EXPECT_EQ(model.connectHint, QStringLiteral("Opens Chrome's Extensions page"));
    EXPECT_FALSE(model.thenText);
    // Guards the index 0 on the next line against an empty list.
    ASSERT_FALSE(model.extraSteps.isEmpty());
    EXPECT_TRUE(model.extraSteps[0].startsWith(QStringLiteral("1. ")));
    EXPECT_TRUE(model.folderHelp);
    for (const QString &step : model.extraSteps)
        EXPECT_FALSE(step.contains(QStringLiteral("Test build only")));
}

// Builds the expected steps from BrowserSetup's own click list: keep the entries marked for test
// builds, in order, and cut the mark off. Doing this for each browser, with and without a link,
// keeps the card from drifting away from that list.
TEST(BrowserCardPresenter, ExtraStepsAreTheTestBuildClicksWithoutTheirPrefix) {
    for (BrowserKind browser : allBrowserKinds) {
        for (bool link : {false, true}) {
            QStringList expected;
            // The clicks are const and remove() edits in place, so each one is copied before its
            // prefix is cut.
            for (const QString &click : BrowserSetup::clicks(browser, true, link))
                if (click.startsWith(QStringLiteral("Test build only:")))
                    expected << QString(click).remove(QStringLiteral("Test build only: "));
            EXPECT_EQ(BrowserCardPresenter::extraSteps(browser, true, link), expected);
        }
    }
    // Spelled out because the loop compares two derived lists: a test build of Chrome with a store
    // link needs no extra steps.
    EXPECT_TRUE(BrowserCardPresenter::extraSteps(BrowserKind::chrome, true, true).isEmpty());
}

TEST(BrowserCardPresenter, ConnectedShowsTabsOnlyForARealTab) {
    BrowserCardInput input;
    input.state = BrowserSetupState::connected;
    input.now = start;
    EXPECT_FALSE(BrowserCardPresenter::present(input).showTabs); // no hello (HTTP contact)
    input.hello = BrowserHello(true, 0, 0, {});
    EXPECT_FALSE(BrowserCardPresenter::present(input).showTabs);
    // The only tab is the test page, which does not count as a real one although it is protected
    // and has alerts.
    input.hello = BrowserHello(true, 1, 1, {tab("claude", "Test", true, true, true)});
    EXPECT_FALSE(BrowserCardPresenter::present(input).showTabs);
    // Only the list grows; the counts given to the hello stay at 1. The real tab in the list is
    // what turns showTabs on.
    input.hello->tabs.append(tab("chatgpt", "Trip plan", true));
    EXPECT_TRUE(BrowserCardPresenter::present(input).showTabs);
}

// Four tabs give three rows, as the test page is left out. Protected with alerts unset reads
// plainly "Protected", protected with alerts false asks for a reload, and an unprotected tab warns
// even though its alerts are on.
TEST(TabProtectionPresenter, RowsPerProtectionAndAlerts) {
    const BrowserHello hello(
        true, 4, 2,
        {tab("claude", "Trip plan - Claude", true), tab("chatgpt", "Recipes", true, false),
         tab("gemini", "Poems", false, true), tab("claude", "Test page", false, false, true)});
    const TabListModel model = TabProtectionPresenter::present(hello, BrowserKind::chrome);
    ASSERT_EQ(model.rows.size(), 3);
    EXPECT_EQ(model.rows[0].status, QStringLiteral("Protected"));
    EXPECT_FALSE(model.rows[0].warn);
    EXPECT_EQ(model.rows[0].symbol, QStringLiteral("checkmark.shield.fill"));
    EXPECT_EQ(model.rows[1].status, QStringLiteral("Protected \u00b7 reload for alerts"));
    EXPECT_TRUE(model.rows[1].spoken.endsWith(
        QStringLiteral(": protected by Paste Guard. Reload it to get alerts from it")));
    EXPECT_EQ(model.rows[2].status, QStringLiteral("Not protected"));
    EXPECT_TRUE(model.rows[2].warn);
    EXPECT_EQ(model.rows[2].spoken, QStringLiteral("Gemini tab, ") + hello.tabs[2].chatName() +
                                        QStringLiteral(": not protected yet"));
    EXPECT_EQ(model.rows[0].text, QStringLiteral("Claude, ") + hello.tabs[0].chatName());
    // The advice covers just the unprotected Gemini tab. The ChatGPT tab, which needs a reload
    // only for alerts, is told so in its own row.
    EXPECT_EQ(model.advice, BrowserHello::reloadAdvice({hello.tabs[2]}, BrowserKind::chrome));
    EXPECT_TRUE(model.advice.has_value());
}

TEST(TabProtectionPresenter, TestTabsNeitherShowNorAdvise) {
    const BrowserHello onlyTest(true, 1, 0, {tab("claude", "Test", false, false, true)});
    const TabListModel model = TabProtectionPresenter::present(onlyTest, BrowserKind::safari);
    EXPECT_TRUE(model.rows.isEmpty());
    EXPECT_FALSE(model.advice);
    // A real, unprotected tab would normally bring advice, but the first argument is false here
    // and that alone holds it back.
    const BrowserHello noAccess(false, 1, 0, {tab("claude", "Plan", false)});
    EXPECT_FALSE(TabProtectionPresenter::present(noAccess, BrowserKind::safari).advice);
}

TEST(SafariWarningText, FullStopSitsInsideTheQuote) {
    const QString body = SafariWarningText::bodyPlain();
    // The quote itself carries no full stop: the body adds it before the closing mark, then a
    // space, and the explanation ends the text.
    EXPECT_TRUE(body.startsWith(QStringLiteral("Safari may say Quelp \u201c") +
                                SafariWarning::quote + QStringLiteral(".\u201d ")));
    EXPECT_TRUE(body.endsWith(SafariWarning::explanation));
}
