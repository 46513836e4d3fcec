// The whole program: a running quelp on its own ports (in a desktop of its own, with a
// notification server), a few events posted with curl, and its /status fetched with curl and
// checked member by member.
#include "tests/Quelp/status/StatusChecks.h"
#include "tests/support/RunningQuelp.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

using StatusChecks::curl;
using StatusChecks::parse;

// Prepares two settings files, starts the built program, posts a Claude Code stop and a browser
// hello to this address, and then reads the report those events led to. The order matters: the
// settings must be on disk before the start, the requests must wait for the started line, and the
// report must wait for the alert line. The final check needs the program to have ended, because it
// reads what the quit left in the settings file.
const QString base = QStringLiteral("http://127.0.0.1:51789");

QByteArray post(const QString &path, const QByteArray &body, const QStringList &headers = {}) {
    return StatusChecks::post(base + path, body, headers);
}

TEST(StatusApp, ARunningQuelpReportsItsWholeState) {
    ASSERT_TRUE(QFile::exists(TestEnv::quelpBinary())) << "build the quelp target first";
    {
        // The block ends the QSettings object's life, and its destructor writes the value out
        // before the program starts.
        QSettings settings(TestEnv::home() + "/.config/Quelp/Quelp.ini", QSettings::IniFormat);
        settings.setValue("onboardingDone", true);
    }
    {
        // The earlier app's settings, which the start carries over once.
        QSettings legacy(TestEnv::home() + "/.config/com.aiwimble.mac.ini", QSettings::IniFormat);
        // These two values are what the report later counts as "2 settings", and the sound comes
        // back as alertSound "none".
        legacy.setValue("alertSound", "none");
        legacy.setValue("playful", false);
    }
    RunningQuelp quelp;
    ASSERT_TRUE(quelp.waitForText("Quelp: started", 20000)) << quelp.err().toStdString();

    // Reported times have whole seconds, so one second is taken off. Without it, a start at
    // 12:00:00.7 and a stop at 12:00:00.9, reported as 12:00:00, would look like a signal from
    // before the test.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    EXPECT_EQ(post("/claude-code/stop", R"({"session_id":"s1","cwd":"/work/shop"})"),
              QByteArray(R"({"ok":true})"));
    post("/browser/hello",
         R"({"siteAccess":true,"aiTabs":1,"aiTabsWorking":1,"tabs":[)"
         R"({"site":"claude","title":"Plan - Claude","protected":true}]})",
         {"X-Browser: safari"});
    // The alert is handled apart from the reply to the post, so the report is fetched only once
    // the log shows it.
    ASSERT_TRUE(quelp.waitForText("Quelp: alert source=claude_code", 10000));

    curl({base + "/status"}); // the permission refresh it starts shows in the next report
    const QByteArray text = curl({base + "/status"});
    // QJsonObject sorts its keys, so the order in which they were written can only be checked on
    // the raw text.
    EXPECT_EQ(StatusChecks::keysInTextOrder(text), StatusChecks::keys) << text.toStdString();
    const QJsonObject o = parse(text);
    EXPECT_EQ(o.keys(), StatusChecks::keys);

    EXPECT_EQ(o["alertSound"], "none");
    EXPECT_EQ(o["bundleID"], "com.marrowfen.quelp.mac");
    EXPECT_EQ(o["version"], QStringLiteral(QUELP_VERSION));
    EXPECT_EQ(o["updates"], "updates not set up");
    EXPECT_EQ(o["notificationsAllowed"], true);
    EXPECT_EQ(o["claudeCodeConnected"], false);
    EXPECT_GT(o["instructions"].toInt(), 0); // the starter instructions
    EXPECT_EQ(o["movedFromAIWimble"], QJsonArray{"2 settings"});
    EXPECT_EQ(o["usageCountsFile"].toString().isEmpty(), false);
    EXPECT_EQ(o["phonesConnected"], 0);
    EXPECT_EQ(o["browserAddonSockets"], 0);
    EXPECT_EQ(o["connectedBrowsers"], QJsonArray{"safari"});

    const QDateTime signal =
        QDateTime::fromString(o["lastClaudeCodeSignal"].toString(), Qt::ISODate);
    ASSERT_TRUE(signal.isValid()) << text.toStdString();
    EXPECT_TRUE(o["lastClaudeCodeSignal"].toString().endsWith('Z'));
    EXPECT_GE(signal, before);
    const QJsonArray recent = o["recentAlerts"].toArray();
    // Only the stop raises an alert; the hello merely updates the browser's setup.
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent[0].toObject()["source"], "claude_code");
    EXPECT_EQ(recent[0].toObject()["kind"], "done");
    EXPECT_EQ(recent[0].toObject()["browser"], "");
    EXPECT_EQ(o["lastAlert"].toObject()["source"], "claude_code");
    EXPECT_NE(o["lastMacNotification"], "none yet");

    const QJsonObject safari = o["browserSetup"].toObject()["safari"].toObject();
    EXPECT_EQ(safari["state"], "connected");
    EXPECT_EQ(safari["aiTabs"], 1);
    EXPECT_EQ(safari["tabs"].toArray().size(), 1);
    // The hello did carry a title, and the report must leave it out.
    EXPECT_FALSE(safari["tabs"].toArray()[0].toObject().contains("title"));
    // Chrome has sent nothing, yet it keeps an entry of its own.
    EXPECT_EQ(o["browserSetup"].toObject()["chrome"].toObject()["state"], "notConnected");

    const QJsonArray usage = o["usage"].toArray();
    ASSERT_EQ(usage.size(), 3);
    EXPECT_EQ(usage[0].toObject()["service"], "claude");
    EXPECT_EQ(usage[0].toObject()["inWindow"], 1); // the Stop counted one Claude message

    ASSERT_TRUE(quelp.terminate(10000));
    // The orderly quit wrote the running watch's time.
    QSettings settings(TestEnv::home() + "/.config/Quelp/Quelp.ini", QSettings::IniFormat);
    // Comparing with the test's start rules out a time left over from an earlier run.
    EXPECT_GE(settings.value("lastRunningAt").toDateTime(), before);
}

} // namespace
