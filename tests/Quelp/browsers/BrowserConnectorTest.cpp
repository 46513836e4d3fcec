// The connection flow's states, notices and reload warnings, over stand-ins for the server's
// hellos, the pages it opens and the notices it posts.
#include "Quelp/browsers/BrowserConnector.h"
#include "Quelp/platform/windows/FakeWindows.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

BrowserHello::AITab tab(const QString &site, const QString &title, bool isProtected = false) {
    BrowserHello::AITab t;
    t.site = site;
    t.title = title;
    t.isProtected = isProtected;
    return t;
}

// The tab count and the tab list are passed separately and need not agree. Site access left out
// means the browser said nothing about it, which is different from a refusal.
BrowserHello hello(qint64 aiTabs, QList<BrowserHello::AITab> tabs = {},
                   std::optional<bool> siteAccess = std::nullopt) {
    return BrowserHello(siteAccess, aiTabs, 0, std::move(tabs));
}

// Runs the connector without a browser, a server or a real clock. The services read the fixture's
// members at the time of the call, so a test changes the store link, the hellos or the seconds and
// the next call sees it.
class Connector : public ::testing::Test {
protected:
    void SetUp() override {
        launcher.installed.insert(QStringLiteral("com.google.Chrome"),
                                  {QStringLiteral("/c.desktop"), {}});
        launcher.installed.insert(QStringLiteral("com.apple.Safari"),
                                  {QStringLiteral("/s.desktop"), {}});
        BrowserConnector::Services services;
        services.launcher = &launcher;
        services.openSafariSettings = [this] { opened << QStringLiteral("safari settings"); };
        services.openChromeWebStore = [this] { opened << QStringLiteral("chrome store"); };
        services.storeURL = [this] { return storeURL; };
        services.teamID = [this] { return team; };
        services.hellos = [this] { return hellos; };
        services.connected = [this] { return connected; };
        services.pasteGuardEnabled = [this] { return pasteGuard; };
        services.postInfo = [this](const QString &title, const QString &body) {
            notices.append({title, body});
        };
        // Time stands still until a test sets seconds, so the 20-second rule can be checked
        // exactly and without waiting.
        services.clock = [this] { return start.addSecs(seconds); };
        connector = std::make_unique<BrowserConnector>(std::move(services));
    }

    FakeLauncher launcher;
    QStringList opened;
    std::optional<QString> storeURL;
    std::optional<QString> team;
    QMap<QString, BrowserHello> hellos;
    QSet<QString> connected;
    bool pasteGuard = true;
    QList<std::pair<QString, QString>> notices;
    QDateTime start = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    qint64 seconds = 0;
    // Declared last, so it is destroyed first, while the members its services refer to still
    // exist.
    std::unique_ptr<BrowserConnector> connector;
};

} // namespace

// The check for an installed browser comes before anything else: the note is set, but no page
// opens and nothing becomes pending.
TEST_F(Connector, ABrowserThatIsNotInstalledOnlyGetsANote) {
    launcher.installed.remove(QStringLiteral("com.apple.Safari"));
    connector->connect(BrowserKind::safari);
    EXPECT_EQ(connector->note().value(QStringLiteral("safari")),
              QStringLiteral("Safari isn't installed on this computer."));
    EXPECT_TRUE(connector->pending().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    // The next Connect removes the note first.
    launcher.installed.insert(QStringLiteral("com.apple.Safari"),
                              {QStringLiteral("/s.desktop"), {}});
    connector->connect(BrowserKind::safari);
    EXPECT_FALSE(connector->note().contains(QStringLiteral("safari")));
    EXPECT_TRUE(connector->pending().contains(QStringLiteral("safari")));
}

TEST_F(Connector, ChromeGoesToTheStoreTheFolderFlowOrComingSoon) {
    // A team build without a store link: coming soon, not pending, nothing opens.
    team = QStringLiteral("ABCDE12345");
    connector->connect(BrowserKind::chrome);
    EXPECT_EQ(connector->note().value(QStringLiteral("chrome")),
              QStringLiteral("The Chrome add-on is coming soon to the Chrome Web Store."));
    EXPECT_FALSE(connector->pending().contains(QStringLiteral("chrome")));
    EXPECT_FALSE(connector->pendingSince().contains(QStringLiteral("chrome")));
    EXPECT_TRUE(opened.isEmpty());

    // With a store link (any build), or without one in a test build: pending, page opened.
    storeURL = QStringLiteral("https://chromewebstore.google.com/detail/quelp/abc");
    connector->connect(BrowserKind::chrome);
    team.reset();
    storeURL.reset();
    // The second Connect comes five seconds later and replaces the pending time, so the wait
    // counts from the latest attempt.
    seconds = 5;
    connector->connect(BrowserKind::chrome);
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("chrome store"), QStringLiteral("chrome store")}));
    EXPECT_TRUE(connector->note().isEmpty());
    EXPECT_TRUE(connector->pending().contains(QStringLiteral("chrome")));
    EXPECT_EQ(connector->pendingSince().value(QStringLiteral("chrome")), start.addSecs(5));
}

TEST_F(Connector, AnAlreadyConnectedAddOnFinishesAtOnce) {
    // Only the stored hello is set at first. Finishing at once takes both this and the browser's
    // name among the connected ones, because a hello outlives the connection that brought it.
    hellos.insert(QStringLiteral("safari"), hello(2));
    connector->connect(BrowserKind::safari);
    // Stored but no longer connected: still pending.
    EXPECT_TRUE(connector->pending().contains(QStringLiteral("safari")));
    EXPECT_TRUE(notices.isEmpty());

    connected.insert(QStringLiteral("safari"));
    connector->connect(BrowserKind::safari);
    // The settings page opened on both calls, so Connect opens it even when it can finish straight
    // away.
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("safari settings"), QStringLiteral("safari settings")}));
    EXPECT_TRUE(connector->pending().isEmpty());
    EXPECT_TRUE(connector->pendingSince().isEmpty());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].first, QStringLiteral("Safari is connected"));
    EXPECT_EQ(notices[0].second,
              QStringLiteral(
                  "Quelp will let you know when Claude, ChatGPT or Gemini finishes in Safari."));
    EXPECT_TRUE(launcher.launched.isEmpty()); // it has AI tabs open
}

TEST_F(Connector, OnlyAHelloThatDoesNotRefuseSiteAccessFinishes) {
    connector->connect(BrowserKind::chrome);
    // An explicit false keeps the connection pending. True finishes it, and so does a hello that
    // says nothing about access, as the test above shows with its stored hello.
    connector->helloArrived(QStringLiteral("chrome"), hello(0, {}, false));
    EXPECT_TRUE(connector->pending().contains(QStringLiteral("chrome")));
    EXPECT_TRUE(notices.isEmpty());

    connector->helloArrived(QStringLiteral("chrome"), hello(0, {}, true));
    EXPECT_TRUE(connector->pending().isEmpty());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].first, QStringLiteral("Chrome is connected"));
    // No AI tab open: the first AI site opens in that browser.
    EXPECT_EQ(launcher.launched,
              (QList<FakeLauncher::Launch>{
                  {QStringLiteral("com.google.Chrome"), {QStringLiteral("https://claude.ai/")}}}));

    // Not pending any more: a hello posts nothing.
    connector->helloArrived(QStringLiteral("chrome"), hello(0));
    EXPECT_EQ(notices.size(), 1);
}

// Tabs are looked at when a hello arrives, not by a timer, so the notice comes with the hello at
// 25 s and not at 20. No Connect is needed for these warnings. After the notice the tab is marked
// as told, which keeps the hello at 40 s silent.
TEST_F(Connector, UnprotectedTabsAreNamedOnceAfterTwentySeconds) {
    const auto trip = tab(QStringLiteral("claude"), QStringLiteral("Trip plan - Claude"));
    const auto safe = tab(QStringLiteral("chatgpt"), QStringLiteral("Safe - ChatGPT"), true);
    for (qint64 at : {0, 10}) {
        seconds = at;
        connector->helloArrived(QStringLiteral("chrome"), hello(2, {trip, safe}));
    }
    EXPECT_TRUE(notices.isEmpty());
    seconds = 25;
    connector->helloArrived(QStringLiteral("chrome"), hello(2, {trip, safe}));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].first, QStringLiteral("Reload your open Chrome tab"));
    // The expected text is built from the unprotected tab alone, which shows that the protected
    // one is left out of the advice.
    EXPECT_EQ(notices[0].second, BrowserHello::reloadAdvice({trip}, BrowserKind::chrome));
    seconds = 40;
    connector->helloArrived(QStringLiteral("chrome"), hello(2, {trip, safe}));
    EXPECT_EQ(notices.size(), 1);

    // Gone from a hello: forgotten; seen again, it needs another 20 s.
    seconds = 41;
    connector->helloArrived(QStringLiteral("chrome"), hello(1, {safe}));
    // The tab counts as first seen at 50 s. At 69 s it is 19 seconds old and nothing is posted; at
    // 70 s it is exactly 20 and due, so the limit itself counts. The earlier mark as told was
    // forgotten along with the tab.
    seconds = 50;
    connector->helloArrived(QStringLiteral("chrome"), hello(2, {trip, safe}));
    seconds = 69;
    connector->helloArrived(QStringLiteral("chrome"), hello(2, {trip, safe}));
    EXPECT_EQ(notices.size(), 1);
    seconds = 70;
    connector->helloArrived(QStringLiteral("chrome"), hello(2, {trip, safe}));
    EXPECT_EQ(notices.size(), 2);
}

TEST_F(Connector, TwoDueTabsMakeOneNoticeAndOtherBrowsersKeepTheirMarks) {
    const auto a = tab(QStringLiteral("claude"), QStringLiteral("A - Claude"));
    const auto b = tab(QStringLiteral("gemini"), QStringLiteral("B - Gemini"));
    connector->helloArrived(QStringLiteral("chrome"), hello(2, {a, b}));
    // The same tab is reported by both browsers, and its first-seen time is kept for each browser
    // separately.
    connector->helloArrived(QStringLiteral("safari"), hello(1, {a}));
    seconds = 20;
    // Safari's hello lists only Safari's tabs: Chrome's first-seen times stay.
    connector->helloArrived(QStringLiteral("safari"), hello(0));
    // Both tabs are exactly 20 seconds old here and share one notice, with "tabs" in the plural.
    // Safari's tab would be due as well, but its latest hello no longer lists it.
    connector->helloArrived(QStringLiteral("chrome"), hello(2, {a, b}));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].first, QStringLiteral("Reload your open Chrome tabs"));
    // Unknown browser keys are never checked.
    connector->helloArrived(QStringLiteral("firefox"), hello(1, {a}));
    // By now 40 seconds have passed since the first hello from this browser, long enough for a
    // warning if its key were known.
    seconds = 60;
    connector->helloArrived(QStringLiteral("firefox"), hello(1, {a}));
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(Connector, PasteGuardOffWarnsOfNothingAndForgetsNothing) {
    const auto a = tab(QStringLiteral("claude"), QStringLiteral("A - Claude"));
    connector->helloArrived(QStringLiteral("chrome"), hello(1, {a}));
    pasteGuard = false;
    seconds = 30;
    // With the guard on, this empty hello would make the connector forget the tab. With it off,
    // the marks are left untouched.
    connector->helloArrived(QStringLiteral("chrome"), hello(0));
    connector->helloArrived(QStringLiteral("chrome"), hello(1, {a}));
    EXPECT_TRUE(notices.isEmpty());
    // Switched on again: the first-seen time from before is still there.
    pasteGuard = true;
    // The tab was first seen at 0 s and it is now 30 s, so it is due at once. Had it been
    // forgotten, it would have needed 20 seconds more.
    connector->helloArrived(QStringLiteral("chrome"), hello(1, {a}));
    EXPECT_EQ(notices.size(), 1);
}
