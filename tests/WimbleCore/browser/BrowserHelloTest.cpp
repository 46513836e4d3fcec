/*
 * Covers what a browser add-on reports when it connects and what the app makes of it. JSON is read
 * into a BrowserHello, whose tabs then supply names and the advice to reload those without Paste
 * Guard. BrowserSetup combines the same hello with the connection flag to choose a setup state,
 * and supplies the steps shown to the user. Malformed fields are expected to fall back to defaults
 * rather than fail, so the tables concentrate on wrong types and odd values.
 */
#include "WimbleCore/browser/BrowserHello.h"
#include "WimbleCore/browser/BrowserSetup.h"
#include "WimbleCore/browser/SafariWarning.h"

#include "tests/support/TestEnv.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that doesn't parse gives an empty object, which reads as a hello with every default. A typo
// in a test body would therefore look like missing fields, not like an error.
QJsonObject json(const char *text) {
    return QJsonDocument::fromJson(text).object();
}

BrowserHello::AITab tab(const QString &site, const QString &title, bool isProtected = false) {
    BrowserHello::AITab t;
    t.site = site;
    t.title = title;
    t.isProtected = isProtected;
    return t;
}

} // namespace

// Raw names are case-sensitive: "Chrome" is the display form and isn't accepted as a raw value.
TEST(BrowserKind, RawValues) {
    EXPECT_EQ(browserKindFromRaw("safari"), BrowserKind::safari);
    EXPECT_EQ(browserKindFromRaw("chrome"), BrowserKind::chrome);
    EXPECT_EQ(browserKindFromRaw("Chrome"), std::nullopt);
    EXPECT_EQ(browserKindFromRaw(""), std::nullopt);
    EXPECT_EQ(displayName(BrowserKind::safari), "Safari");
    EXPECT_EQ(allBrowserKinds[0], BrowserKind::safari);
}

TEST(BrowserHello, FromJson) {
    const BrowserHello full = BrowserHello::fromJson(json(R"({
        "type": "hello", "browser": "chrome", "siteAccess": true, "aiTabs": 2,
        "aiTabsWorking": 1, "extra": [1],
        "tabs": [{"site": "chatgpt", "title": "Plan", "protected": true, "test": false,
                  "problem": "old page", "alerts": true},
                 {}]})"));
    EXPECT_EQ(full.siteAccess, true);
    EXPECT_EQ(full.aiTabs, 2);
    EXPECT_EQ(full.aiTabsWorking, 1);
    ASSERT_EQ(full.tabs.size(), 2);
    // Built by hand and compared as a whole, so problem and alerts, which the helper doesn't set,
    // have to be filled in first.
    BrowserHello::AITab first = tab("chatgpt", "Plan", true);
    first.problem = QStringLiteral("old page");
    first.alerts = true;
    EXPECT_EQ(full.tabs[0], first);
    EXPECT_EQ(full.tabs[1], BrowserHello::AITab{}); // every default: site "claude"
    EXPECT_EQ(full.tabs[1].site, "claude");

    struct Case {
        const char *body;
        std::optional<bool> siteAccess;
        qint64 aiTabs, aiTabsWorking;
        qsizetype tabs;
    };
    // Counts accept whole numbers from zero up: 3.0 reads as 3, but -3, 2.5 and "4" read as 0. One
    // entry that isn't an object, such as the 7, discards the whole tab list, while an object with
    // wrongly typed fields still counts as a tab.
    const Case cases[] = {
        {"{}", std::nullopt, 0, 0, 0},
        {R"({"aiTabs": -3, "aiTabsWorking": 2.5})", std::nullopt, 0, 0, 0},
        {R"({"aiTabs": "4", "siteAccess": "yes"})", std::nullopt, 0, 0, 0},
        {R"({"aiTabs": 3.0, "siteAccess": false})", false, 3, 0, 0},
        {R"({"tabs": [{"site": "claude"}, 7]})", std::nullopt, 0, 0, 0},
        {R"({"tabs": {"site": "claude"}})", std::nullopt, 0, 0, 0},
        {R"({"tabs": [{"site": 5, "title": null, "protected": 1}]})", std::nullopt, 0, 0, 1},
    };
    for (const Case &c : cases) {
        const BrowserHello hello = BrowserHello::fromJson(json(c.body));
        EXPECT_EQ(hello.siteAccess, c.siteAccess) << c.body;
        EXPECT_EQ(hello.aiTabs, c.aiTabs) << c.body;
        EXPECT_EQ(hello.aiTabsWorking, c.aiTabsWorking) << c.body;
        EXPECT_EQ(hello.tabs.size(), c.tabs) << c.body;
    }
    const BrowserHello wrongTypes =
        BrowserHello::fromJson(json(R"({"tabs": [{"site": 5, "title": null, "protected": 1}]})"));
    // Each wrongly typed field falls back on its own default, so "protected": 1 doesn't count as
    // protected.
    EXPECT_EQ(wrongTypes.tabs[0], BrowserHello::AITab{});
    // The constructor also raises negative counts to 0, so the rule doesn't depend on reading from
    // JSON.
    EXPECT_EQ(BrowserHello(true, -1, -2, {}).aiTabs, 0);
}

TEST(BrowserHello, SiteAndChatNames) {
    struct Case {
        const char *site, *title, *siteName, *chatName;
    };
    // One trailing site name is removed along with its separator, so "Notes - Claude - Claude"
    // keeps its first "- Claude". The match is case-sensitive, which leaves "Trip plan - claude"
    // whole. A title with nothing else in it, or only a default such as "New chat", becomes "a new
    // chat", and an unknown site is called Claude.
    const Case cases[] = {
        {"claude", "Trip plan - Claude", "Claude", "\u201CTrip plan\u201D"},
        {"chatgpt", "  Budget review | ChatGPT  ", "ChatGPT", "\u201CBudget review\u201D"},
        {"claude", "Notes - Claude - Claude", "Claude", "\u201CNotes - Claude\u201D"},
        {"gemini", "Essay \u2014 Google Gemini", "Gemini", "\u201CEssay\u201D"},
        {"gemini", "Essay \u2013 Gemini", "Gemini", "\u201CEssay\u201D"},
        {"ChatGPT", "Claude", "Claude", "a new chat"},
        {"other", "", "Claude", "a new chat"},
        {"chatgpt", "New chat - ChatGPT", "ChatGPT", "a new chat"},
        {"claude", "New session", "Claude", "a new chat"},
        {"claude", "Trip plan - claude", "Claude", "\u201CTrip plan - claude\u201D"},
    };
    for (const Case &c : cases) {
        const BrowserHello::AITab t = tab(c.site, c.title);
        EXPECT_EQ(t.siteName(), c.siteName) << c.title;
        EXPECT_EQ(t.chatName(), QString::fromUtf8(c.chatName)) << c.title;
    }
}

TEST(BrowserHello, UnprotectedTabsAndReloadAdvice) {
    const QList<BrowserHello::AITab> tabs{tab("claude", "A"), tab("chatgpt", "B", true),
                                          tab("gemini", "")};
    // With site access refused, no tab is listed, however many are unprotected.
    EXPECT_TRUE(BrowserHello(false, 3, 0, tabs).unprotected().isEmpty());
    // Access that was not reported doesn't hide tabs the way a refusal does. The protected tab "B"
    // is left out, so the other two remain in their order.
    const QList<BrowserHello::AITab> open = BrowserHello(std::nullopt, 3, 0, tabs).unprotected();
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[0].title, "A");
    EXPECT_EQ(open[1].site, "gemini");

    // No tabs means no advice at all, rather than an empty sentence.
    EXPECT_EQ(BrowserHello::reloadAdvice({}, BrowserKind::chrome), std::nullopt);
    EXPECT_EQ(
        BrowserHello::reloadAdvice({tab("claude", "Trip plan - Claude")}, BrowserKind::chrome),
        QString::fromUtf8("This Chrome tab isn't protected by Paste Guard yet: Claude "
                          "(“Trip plan”). Reload it (click in the tab and press ⌘R) before "
                          "pasting anything private."));
    // More than one tab switches to the plural with a count, and each is listed as site and chat
    // name; the untitled Gemini tab shows as "a new chat".
    EXPECT_EQ(BrowserHello::reloadAdvice(open, BrowserKind::safari),
              QString::fromUtf8("These 2 Safari tabs aren't protected by Paste Guard yet: Claude "
                                "(“A”), Gemini (a new chat). Reload each one (click in the tab "
                                "and press ⌘R) before pasting anything private."));
}

TEST(BrowserSetup, StatesAndPendingConnections) {
    const BrowserHello allowed(true, 0, 0, {});
    const BrowserHello refused(false, 0, 0, {});
    // Says nothing about site access and has one AI tab open; both facts matter in the checks
    // below.
    const BrowserHello unsaid(std::nullopt, 1, 0, {});
    // The connection is judged first: without it, a hello that grants access still gives
    // notConnected. Once connected, only an explicit refusal asks for site access; a missing hello
    // or a missing answer counts as connected.
    EXPECT_EQ(BrowserSetup::state(false, allowed), BrowserSetupState::notConnected);
    EXPECT_EQ(BrowserSetup::state(true, std::nullopt), BrowserSetupState::connected);
    EXPECT_EQ(BrowserSetup::state(true, refused), BrowserSetupState::needsSiteAccess);
    EXPECT_EQ(BrowserSetup::state(true, unsaid), BrowserSetupState::connected);
    EXPECT_EQ(rawValue(BrowserSetupState::needsSiteAccess), "needsSiteAccess");

    // Setup finishes under the same rule, needing a connection and no explicit refusal.
    EXPECT_TRUE(BrowserSetup::finishes(true, unsaid));
    EXPECT_FALSE(BrowserSetup::finishes(true, refused));
    EXPECT_FALSE(BrowserSetup::finishes(false, allowed));
    // A site is opened for the user only when no AI tab is open yet, so they aren't given a second
    // one.
    EXPECT_TRUE(BrowserSetup::shouldOpenAISite(true, allowed));
    EXPECT_FALSE(BrowserSetup::shouldOpenAISite(true, unsaid)); // one AI tab already open
    EXPECT_EQ(BrowserSetup::firstAISite().scheme(), "https");
    EXPECT_EQ(BrowserSetup::firstAISite().path(), "/");

    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // The limit itself is still within time: exactly 20 seconds is not too long, 20.5 is. Without
    // a start time there is nothing to measure, so the answer is false.
    EXPECT_FALSE(BrowserSetup::waitedTooLong(now.addSecs(-20), now));
    EXPECT_TRUE(BrowserSetup::waitedTooLong(now.addMSecs(-20'500), now));
    EXPECT_FALSE(BrowserSetup::waitedTooLong(std::nullopt, now));
}

TEST(BrowserSetup, ChecklistsAndClicks) {
    using BrowserSetup::clicks;
    using BrowserSetup::stillWaitingChecklist;
    // For Safari the first flag adds steps, 5 against 3. With that flag off, the second makes no
    // difference.
    EXPECT_EQ(stillWaitingChecklist(BrowserKind::safari, true, false).size(), 5);
    EXPECT_EQ(stillWaitingChecklist(BrowserKind::safari, false, true),
              stillWaitingChecklist(BrowserKind::safari, false, false));
    EXPECT_EQ(stillWaitingChecklist(BrowserKind::safari, false, false).size(), 3);
    const QStringList unpacked = stillWaitingChecklist(BrowserKind::chrome, true, false);
    // For Chrome it is the other way round: with the second flag off, the first changes nothing.
    EXPECT_EQ(unpacked, stillWaitingChecklist(BrowserKind::chrome, false, false));
    ASSERT_EQ(unpacked.size(), 4);
    EXPECT_FALSE(unpacked.join("").contains("Test build"));
    // With both flags on, the Chrome list begins with the store's two buttons, the same ones that
    // clicks names below.
    EXPECT_EQ(stillWaitingChecklist(BrowserKind::chrome, true, true).first(),
              "You clicked **Add to Chrome**, then **Add extension**.");

    EXPECT_EQ(clicks(BrowserKind::safari, true, false).size(), 6);
    EXPECT_EQ(clicks(BrowserKind::safari, false, false).size(), 4);
    // The ** marks are part of the returned text, so whatever displays these steps has to turn
    // them into bold.
    EXPECT_EQ(clicks(BrowserKind::chrome, true, true),
              (QStringList{"Click **Connect Chrome** in Quelp.", "Click **Add to Chrome**.",
                           "Click **Add extension**."}));
    EXPECT_EQ(clicks(BrowserKind::chrome, false, false).size(), 3);
    EXPECT_TRUE(SafariWarning::explanation.contains(
        "It works only on claude.ai, chatgpt.com and gemini.google.com."));
}
