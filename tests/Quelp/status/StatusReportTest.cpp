// GET /status from a real local server on free ports, fetched with curl, its report built over
// a real alert centre (recording notifier, test clock) and the other sources filled by the test.
#include "Quelp/status/StatusReport.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/Prefs.h"
#include "tests/Quelp/status/StatusChecks.h"
#include "tests/support/AlertCenterRig.h"
#include "tests/support/ProgramPrefs.h"
#include "tests/support/TestNetwork.h"

#include <QJsonArray>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

namespace {

using StatusChecks::curl;
using StatusChecks::parse;

// Sends events to a local server, which passes them to the alert centre, and then reads back the
// report. A GET goes from the server through the status member to StatusReport, which collects its
// values from the centre, the server, the preferences and lambdas over the fixture's own lists.
// Tests therefore change the outcome by posting, by filling those lists or by moving the clock in
// now. Where no server is needed, a StatusReport is built directly from a few sources.
PhoneRecord phone(std::optional<PhonePrefs> prefs) {
    PhoneRecord record;
    record.pairingID = QStringLiteral("p1");
    record.name = QStringLiteral("Anna's phone");
    record.prefs = prefs;
    return record;
}

// The rig brings the alert centre, its preferences and settings, and the clock. Being a base
// class, it is destroyed after the members here, which hold pointers into it. Among the members,
// report goes first, then server, then status, so the server never outlives the status object it
// points to.
class StatusReportTest : public ::testing::Test, protected AlertCenterRig {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        // The time is fixed and in UTC, so the tests can compare whole timestamps, such as
        // "2025-01-31T17:04:09Z" for an alert raised now.
        now = QDateTime(QDate(2025, 1, 31), QTime(17, 4, 9), Qt::UTC);
        standardSampleMs = 0;
        buildAlertCenter();

        httpPort = TestEnv::freePort();
        wsPort = TestEnv::freePort();
        // Neither port is in use yet at this point, so two calls may hand out the same number; the
        // server needs two different ones.
        while (wsPort == httpPort)
            wsPort = TestEnv::freePort();
        LocalServer::Services serverServices;
        serverServices.alerts = center.get();
        serverServices.status = &status;
        serverServices.prefs = &programPrefs();
        serverServices.origins = {std::nullopt, true};
        serverServices.network = &testNetwork();
        server = std::make_unique<LocalServer>(httpPort, wsPort, serverServices);

        StatusReport::Sources s;
        s.alerts = center.get();
        s.server = server.get();
        s.prefs = prefs.get();
        // The lambdas read the fixture's members at the time of the request, so a test can fill
        // phones or snapshots after SetUp and see them in its next fetch.
        s.phones = [this] { return phones; };
        // A service without an entry yields a default snapshot, which the report shows as zero
        // counts.
        s.usage = [this](UsageServiceID service) { return snapshots.value(int(service)); };
        s.usageCountsFile = [] { return QStringLiteral("new"); };
        s.updates = [] { return QStringLiteral("updates not set up"); };
        s.lastPhoneDelivery = [] {
            return QJsonObject{{"at", "2025-01-31T12:00:00Z"}, {"relay", "https://relay.example/"}};
        };
        s.bundleID = QStringLiteral("com.marrowfen.quelp.mac");
        s.version = QStringLiteral("1.2.3");
        report = std::make_unique<StatusReport>(std::move(s));
        // This closes the circle between server and report, and has to happen before start() lets
        // requests in.
        status.report = report.get();
        server->start();
        // A fatal failure in SetUp keeps the test body from running, so no test waits on a server
        // that never came up.
        ASSERT_TRUE(server->httpListening());
    }

    QString url(const char *path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(httpPort).arg(QLatin1String(path));
    }
    QByteArray post(const char *path, const QByteArray &body, const QStringList &headers = {}) {
        return StatusChecks::post(url(path), body, headers);
    }
    // Each fetch is a real request and also starts a permission refresh, so the number of fetches
    // in a test affects notificationsAllowed.
    QByteArray fetch() { return curl({url("/status")}); }

    quint16 httpPort = 0;
    quint16 wsPort = 0;
    // The report reads the server, and the server answers with the report.
    struct LateStatus : StatusReportSource {
        // Null until SetUp links the report; a request before that would get an empty body.
        StatusReportSource *report = nullptr;
        QByteArray statusJSON() override { return report ? report->statusJSON() : QByteArray(); }
    } status;
    std::unique_ptr<LocalServer> server;
    QList<PhoneRecord> phones;
    QHash<int, UsageSnapshot> snapshots;
    std::unique_ptr<StatusReport> report;
};

TEST_F(StatusReportTest, RightAfterLaunchEveryMemberHasItsFallback) {
    const QByteArray text = fetch();
    // Pretty, sorted, "key" : value, slashes escaped.
    EXPECT_TRUE(text.startsWith("{\n  \"accessibilityAllowed\" : false,\n")) << text.toStdString();
    // Checked on the raw text, since the parsed object below would be sorted whatever the server
    // sent.
    EXPECT_EQ(StatusChecks::keysInTextOrder(text), StatusChecks::keys);
    EXPECT_TRUE(text.contains(R"("relay" : "https:\/\/relay.example\/")"));
    const QJsonObject o = parse(text);
    EXPECT_EQ(o.keys(), StatusChecks::keys);

    EXPECT_EQ(o["accessibilityAllowed"], false);
    EXPECT_EQ(o["alertSound"], "frog");
    EXPECT_EQ(o["alertSoundProblem"], "none");
    EXPECT_EQ(o["alertsAsShown"], QJsonArray());
    EXPECT_EQ(o["browserAddonConnected"], false);
    EXPECT_EQ(o["browserAddonSockets"], 0);
    EXPECT_EQ(o["bundleID"], "com.marrowfen.quelp.mac");
    EXPECT_EQ(o["claudeCodeConnected"], false);
    EXPECT_EQ(o["connectedBrowsers"], QJsonArray());
    EXPECT_EQ(o["desktopAppsWatched"], QJsonArray());
    // A value that is not known becomes a text in a member that otherwise holds a number, so
    // readers of the report must expect both types.
    EXPECT_EQ(o["idleSeconds"], "unknown");
    EXPECT_EQ(o["idleSource"], "unknown");
    EXPECT_EQ(o["instructions"], 0);
    EXPECT_EQ(o["lastAlert"], QJsonObject());
    // No signal so far is a null, not an empty text.
    EXPECT_TRUE(o["lastClaudeCodeSignal"].isNull());
    EXPECT_EQ(o["lastClick"], QJsonObject());
    EXPECT_EQ(o["lastMacNotification"], "none yet");
    EXPECT_EQ(o["lastPhoneDelivery"].toObject()["at"], "2025-01-31T12:00:00Z");
    EXPECT_EQ(o["movedFromAIWimble"], QJsonArray());
    EXPECT_EQ(o["notificationPreviewsHidden"], false);
    // This fetch starts the permission refresh, but the report is made before its result is in.
    EXPECT_EQ(o["notificationsAllowed"], "not decided yet");
    EXPECT_EQ(o["pasteGuardDesktopActive"], false);
    EXPECT_EQ(o["phoneChoices"], QJsonArray());
    EXPECT_EQ(o["phonesConnected"], 0);
    EXPECT_EQ(o["recentAlerts"], QJsonArray());
    EXPECT_EQ(o["recentClicks"], QJsonArray());
    EXPECT_EQ(o["safariAddonOn"], "unknown");
    EXPECT_EQ(o["safariLastError"], "none");
    EXPECT_EQ(o["updates"], "updates not set up");
    EXPECT_EQ(o["usageCountsFile"], "new");
    EXPECT_EQ(o["version"], "1.2.3");

    const QJsonObject setup = o["browserSetup"].toObject();
    // Both browsers are listed even though neither has said hello.
    EXPECT_EQ(setup.keys(), (QStringList{"chrome", "safari"}));
    for (const QString &browser : setup.keys()) {
        const QJsonObject b = setup[browser].toObject();
        EXPECT_EQ(b.keys(), StatusChecks::browserKeys);
        EXPECT_EQ(b["state"], "notConnected");
        // Null means that the add-on has not told yet, which differs from a false it did report.
        EXPECT_TRUE(b["siteAccess"].isNull());
        EXPECT_EQ(b["aiTabs"], 0);
        EXPECT_EQ(b["aiTabsWorking"], 0);
        EXPECT_EQ(b["tabs"], QJsonArray());
        EXPECT_EQ(b["waitingForConnect"], false);
    }
    const QJsonArray usage = o["usage"].toArray();
    ASSERT_EQ(usage.size(), 3);
    // The order of the services is fixed, and other tests rely on it by index: 0 is claude and 2
    // is gemini.
    const char *services[] = {"claude", "chatgpt", "gemini"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(usage[i].toObject()["service"], services[i]);
        EXPECT_EQ(usage[i].toObject()["inWindow"], 0);
        EXPECT_EQ(usage[i].toObject()["learned"], QJsonArray());
        EXPECT_EQ(usage[i].toObject()["limitShown"], false);
    }
}

TEST_F(StatusReportTest, AfterAStopABrowserAlertAndAHelloTheReportShowsThem) {
    EXPECT_EQ(post("/claude-code/stop", R"({"session_id":"s1","cwd":"/work/shop"})"),
              QByteArray(R"({"ok":true})"));
    // Half a minute between the alerts gives them different times, 17:04:09 for the stop and
    // 17:04:39 for the browser's, so order and timestamps can be told apart below.
    now = now.addSecs(30);
    post("/browser/event",
         R"({"kind":"done","source":"chatgpt","browser":"chrome","tabId":7,"windowId":2,)"
         R"("chatName":"Trip plan"})",
         {"X-Browser: chrome"});
    // The tabs leave out different members on purpose, so that the report has to fill the gaps,
    // and they carry titles that must not show up in it.
    post("/browser/hello",
         R"({"siteAccess":false,"aiTabs":2,"aiTabsWorking":1,"tabs":[)"
         R"({"site":"claude","title":"Secret plan - Claude","protected":true,"alerts":true},)"
         R"({"site":"gemini","title":"Other","problem":"reload","test":true}]})",
         {"X-Browser: safari"});

    // Chrome's add-on says hello on its socket (the ws package), which stays open.
    QProcess ws;
    // The peer's output can arrive in pieces, so it is gathered here and searched as a whole.
    QByteArray wsOut;
    QObject::connect(&ws, &QProcess::readyReadStandardOutput,
                     [&] { wsOut += ws.readAllStandardOutput(); });
    ws.start("node", {TestEnv::sourceDir() + "/tests/Quelp/server/ws-peer.js"});
    // The origin has the form of a Chrome extension's address, whose id is 32 letters long.
    ws.write(QStringLiteral("open c1 %1 chrome-extension://%2\n")
                 .arg(wsPort)
                 .arg(QString(32, QLatin1Char('a')))
                 .toUtf8());
    // The hello may only be sent once the socket is open. waitFor also keeps events running, which
    // the server on this thread needs to accept the connection.
    ASSERT_TRUE(TestEnv::waitFor([&] { return wsOut.contains(R"("event":"open")"); }, 10000))
        << wsOut.toStdString();
    ws.write(
        R"(send c1 {"type":"hello","browser":"chrome","siteAccess":true,"aiTabs":1,)"
        R"("aiTabsWorking":0,"tabs":[{"site":"chatgpt","title":"Trip plan","protected":true}]})"
        "\n");
    // The server answers the socket's opening with the configuration, so that says nothing of
    // the hello: wait until the server has stored Chrome's. The report is fetched once only
    // after that: the first one starts a permission refresh.
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return server->browserHellos().contains(QStringLiteral("chrome")); }, 10000));

    const QJsonObject first = parse(fetch());
    // Safari's hello came by POST and Chrome's by socket, so one socket is open while two browsers
    // count as connected.
    EXPECT_EQ(first["browserAddonSockets"], 1);
    const QJsonObject chrome = first["browserSetup"].toObject()["chrome"].toObject();
    EXPECT_EQ(chrome["state"], "connected");
    EXPECT_EQ(chrome["siteAccess"], true);
    // The exact comparison also proves that the title is gone. Chrome's tab said nothing of
    // alerts, which gives null, while the missing problem and test become an empty text and false.
    EXPECT_EQ(chrome["tabs"].toArray(), (QJsonArray{QJsonObject{{"alerts", QJsonValue()},
                                                                {"problem", ""},
                                                                {"protected", true},
                                                                {"site", "chatgpt"},
                                                                {"test", false}}}));
    // The signal keeps the stop's time, although the clock has moved on and another alert has
    // followed.
    EXPECT_EQ(first["lastClaudeCodeSignal"], "2025-01-31T17:04:09Z");
    const QJsonArray recent = first["recentAlerts"].toArray();
    ASSERT_EQ(recent.size(), 2);
    // The newest alert comes first, and tabId, windowId and chatName are dropped from this short
    // form.
    EXPECT_EQ(recent[0].toObject(), (QJsonObject{{"at", "2025-01-31T17:04:39Z"},
                                                 {"browser", "chrome"},
                                                 {"kind", "done"},
                                                 {"source", "chatgpt"}}));
    EXPECT_EQ(recent[1].toObject()["source"], "claude_code");
    EXPECT_EQ(recent[1].toObject()["at"], "2025-01-31T17:04:09Z");
    // The last alert is the record as kept, every member of it.
    EXPECT_EQ(first["lastAlert"].toObject(), QJsonObject::fromVariantMap(center->lastAlert()));
    EXPECT_EQ(first["lastAlert"].toObject()["source"], "chatgpt");
    // The text is compared with the centre's own; the next line makes sure that the two do not
    // agree merely because nothing was delivered.
    EXPECT_EQ(first["lastMacNotification"], center->lastDesktopDelivery());
    EXPECT_NE(first["lastMacNotification"], "none yet");
    EXPECT_EQ(first["browserAddonConnected"], true);
    EXPECT_EQ(first["connectedBrowsers"], (QJsonArray{"chrome", "safari"}));
    const QJsonObject usage0 = first["usage"].toArray()[0].toObject();
    EXPECT_EQ(usage0["service"], "claude");

    const QJsonObject safari = first["browserSetup"].toObject()["safari"].toObject();
    // The state is taken from the server instead of being written out, so this checks that the
    // report passes on the server's judgement.
    EXPECT_EQ(safari["state"], rawValue(server->setupState(BrowserKind::safari)));
    EXPECT_EQ(safari["siteAccess"], false);
    EXPECT_EQ(safari["aiTabs"], 2);
    EXPECT_EQ(safari["aiTabsWorking"], 1);
    // The first tab lacks problem and test, the second lacks alerts and protected. Only a missing
    // alerts stays null; the others turn into an empty text or false.
    EXPECT_EQ(safari["tabs"].toArray(), (QJsonArray{QJsonObject{{"alerts", true},
                                                                {"problem", ""},
                                                                {"protected", true},
                                                                {"site", "claude"},
                                                                {"test", false}},
                                                    QJsonObject{{"alerts", QJsonValue()},
                                                                {"problem", "reload"},
                                                                {"protected", false},
                                                                {"site", "gemini"},
                                                                {"test", true}}}));

    // The permission refresh that the first report started shows in the next one.
    EXPECT_EQ(first["notificationsAllowed"], "not decided yet");
    const QJsonObject second = parse(fetch());
    EXPECT_EQ(second["notificationsAllowed"], true);
    // Closing its input lets the peer finish, and the wait gives it up to five seconds to do so.
    ws.closeWriteChannel();
    ws.waitForFinished(5000);
}

TEST_F(StatusReportTest, IdleTimeIsANumberWhereTheDesktopSaysAndUnknownWhereNot) {
    // Both lambdas hold this local by reference, so changing it alters the next report without
    // rebuilding anything; no fetch may follow once the test body has ended.
    std::optional<double> answer = 12.5;
    report->sources().idleSeconds = [&answer] { return answer; };
    report->sources().idleSource = [&answer] {
        return answer ? QStringLiteral("mutter") : QStringLiteral("unknown");
    };
    QJsonObject o = parse(fetch());
    EXPECT_EQ(o["idleSeconds"], 12.5);
    EXPECT_EQ(o["idleSource"], "mutter");
    answer.reset();
    o = parse(fetch());
    EXPECT_EQ(o["idleSeconds"], "unknown");
    EXPECT_EQ(o["idleSource"], "unknown");
}

TEST_F(StatusReportTest, PhonesUsageAndTheMigrationList) {
    // With playful off, the frog sound is reported as "standard", while "none" stays "none". The
    // two records cover both outcomes.
    PhonePrefs plain;
    plain.playful = false;
    plain.sound = QStringLiteral("frog");
    plain.quietHoursOn = true;
    plain.waiting = false;
    PhonePrefs silent;
    silent.playful = false;
    silent.sound = QStringLiteral("none");
    // All three records share one pairing ID and still count as three phones: the report counts
    // entries and does not merge them.
    phones = {phone(std::nullopt), phone(plain), phone(silent)};

    UsageSnapshot gemini;
    gemini.windowCount = 12;
    gemini.weekCount = 40;
    // Of each limit the report shows the scope, the second argument as about and the third as
    // times; 25 and 3 come out as "about" 25, "times" 3. The last argument is not reported.
    gemini.learned = {LearnedLimit(LimitScope::window, 25, 3, 12),
                      LearnedLimit(LimitScope::weekly, 90, 1, 40)};
    // Having an observation at all makes limitShown true; its time and counts stay out of the
    // report.
    gemini.limitShown = LimitObservation(now, LimitScope::window, 12, 40);
    snapshots.insert(int(UsageServiceID::gemini), gemini);

    const QJsonObject one = parse(fetch());
    EXPECT_EQ(one["phonesConnected"], 3);
    const QJsonArray choices = one["phoneChoices"].toArray();
    ASSERT_EQ(choices.size(), 3);
    // A phone that has sent no preferences is marked as not known and shown with the defaults,
    // playful and with the frog sound.
    EXPECT_EQ(choices[0].toObject(), (QJsonObject{{"finished", true},
                                                  {"known", false},
                                                  {"playful", true},
                                                  {"quietHours", false},
                                                  {"sound", "frog"},
                                                  {"waiting", true}}));
    EXPECT_EQ(choices[1].toObject(), (QJsonObject{{"finished", true},
                                                  {"known", true},
                                                  {"playful", false},
                                                  {"quietHours", true},
                                                  {"sound", "standard"},
                                                  {"waiting", false}}));
    EXPECT_EQ(choices[2].toObject()["sound"], "none");
    EXPECT_EQ(
        one["usage"].toArray()[2].toObject(),
        (QJsonObject{
            {"inWindow", 12},
            {"last7Days", 40},
            {"learned", QJsonArray{QJsonObject{{"about", 25}, {"scope", "window"}, {"times", 3}},
                                   QJsonObject{{"about", 90}, {"scope", "weekly"}, {"times", 1}}}},
            {"limitShown", true},
            {"service", "gemini"}}));

    // The settings file keeps a list of one as a single text; other types are no list.
    struct Case {
        QVariant stored;
        QJsonArray reported;
    } cases[] = {
        {QStringList{"alert settings", "Claude Code"}, {"alert settings", "Claude Code"}},
        {QStringList{"alert settings"}, {"alert settings"}},
        {QVariant(7), {}},
    };
    for (const Case &c : cases) {
        settings->setValue("migratedFromAIWimbleItems", c.stored);
        // The value has to be written out before a second QSettings object opens the same file.
        settings->sync();
        QSettings reread(settings->fileName(), QSettings::IniFormat);
        Prefs rereadPrefs(reread);
        StatusReport::Sources s;
        // Only the preferences are given. The report must cope with every other source being
        // unset.
        s.prefs = &rereadPrefs;
        EXPECT_EQ(StatusReport(s).report()["movedFromAIWimble"], c.reported);
    }
}

TEST_F(StatusReportTest, ARecentAlertKeepsOnlyItsFourMembers) {
    // The reason and tabId are dropped, and the browser, which the input lacks, is added as an
    // empty text, so the result has the same four members either way.
    EXPECT_EQ(StatusReport::reducedAlert({{"at", "2025-01-31T17:04:09Z"},
                                          {"kind", "needs_you"},
                                          {"source", "claude_code"},
                                          {"reason", "quiet hours"},
                                          {"tabId", -1}}),
              (QJsonObject{{"at", "2025-01-31T17:04:09Z"},
                           {"browser", ""},
                           {"kind", "needs_you"},
                           {"source", "claude_code"}}));
    // Sources this build plugs in later report what they are given.
    StatusReport::Sources s;
    s.desktopAppsWatched = [] { return QStringList{"Claude"}; };
    s.safariAddonOn = [] { return std::optional<bool>(false); };
    // Only Chrome is in the set, so waitingForConnect must be true for it and stay false for
    // Safari.
    s.pendingConnects = [] { return QSet<QString>{"chrome"}; };
    // The lambda prints its two inputs as they are, so the check below shows which code and
    // modifiers the report passes when no preferences are given: 49 and 2560.
    s.describeShortcut = [](qint64 code, qint64 modifiers) {
        return QStringLiteral("%1/%2").arg(code).arg(modifiers);
    };
    const QJsonObject o = StatusReport(s).report();
    EXPECT_EQ(o["desktopAppsWatched"], QJsonArray{"Claude"});
    EXPECT_EQ(o["safariAddonOn"], false);
    EXPECT_EQ(o["browserSetup"].toObject()["chrome"].toObject()["waitingForConnect"], true);
    EXPECT_EQ(o["browserSetup"].toObject()["safari"].toObject()["waitingForConnect"], false);
    EXPECT_EQ(o["shortcut"].toString(), "49/2560");
    // Without a source the version falls back to a question mark, but the bundle ID stays empty.
    EXPECT_EQ(o["version"], "?");
    EXPECT_EQ(o["bundleID"], "");
}

} // namespace
