// The real program under a burst of counted add-on events while the hook posts Stops: every
// count lands, and a SIGKILL in the middle of the burst loses no count that was answered.
#include "Quelp/server/LocalServer.h"
#include "WimbleCore/usage/UsageStore.h"
#include "tests/Quelp/server/ServerTestSupport.h"
#include "tests/support/RunningQuelp.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QStringList headless{"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="};
// The totals follow from these two: 20 clients sending 25 events each should leave 20 * 25 = 500
// chatgpt counts. Both are also handed to the peer script, so the two sides change together.
constexpr int clients = 20;
constexpr int perClient = 25;

QString countsFile() {
    return TestEnv::home() + "/.local/share/Quelp/usage-counts.json";
}

// A missing file means nothing has been counted yet and gives 0. When the store returns no records
// the result is -1, which matches no expected count, so a polling caller tries again and a direct
// check fails.
int countOnDisk(UsageServiceID service) {
    if (!QFile::exists(countsFile()))
        return 0;
    const auto records = UsageStore(countsFile()).onDisk();
    return records ? int(records->value(service).messages.size()) : -1;
}

// Posts Stops as the hook does, one after another; how many were answered {"ok":true}.
int postStops(int stops) {
    int answered = 0;
    for (int i = 0; i < stops; ++i) {
        // The time limit turns a stuck request into an unanswered one instead of hanging the test.
        const CurlResult result =
            curl({"-s", "--max-time", "30", "-X", "POST", "-H", "X-Quelp: 1", "-H",
                  "Content-Type: application/json", "-d",
                  QStringLiteral(R"({"session_id":"burst","cwd":"/w/p%1"})").arg(i),
                  "http://127.0.0.1:51789/claude-code/stop"});
        // Only the exact body counts, so a timeout, an error or another reply leaves the result
        // below `stops`.
        if (result.out == R"({"ok":true})")
            ++answered;
    }
    return answered;
}

class BurstTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        ASSERT_TRUE(QFile::exists(TestEnv::quelpBinary())) << "build the quelp target first";
        QDir().mkpath(TestEnv::home() + "/.config/Quelp");
        // Written before a test body starts the program; the file is flushed and closed when `ini`
        // goes out of scope.
        QFile ini(TestEnv::home() + "/.config/Quelp/Quelp.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[General]\nonboardingDone=true\n");
    }
    std::unique_ptr<Peer> burst() {
        return std::make_unique<Peer>(
            "node", QStringList{TestEnv::sourceDir() + "/tests/Quelp/server/burst-peer.js",
                                QString::number(LocalServer::defaultWSPort),
                                QString::number(clients), QString::number(perClient), "chatgpt"});
    }
};

} // namespace

TEST_F(BurstTest, EveryEventIsCountedAndStopsAreAnsweredMeanwhile) {
    RunningQuelp quelp({}, headless);
    ASSERT_TRUE(quelp.waitForLine(QStringLiteral("Quelp: started"), 20000))
        << quelp.log().join('\n').toStdString();
    auto peer = burst();
    // Wait for the peer to report open, so that the Stops overlap with its burst.
    ASSERT_FALSE(peer->waitForEvent([](const QJsonObject &e) { return e.contains("open"); }, 30000)
                     .isEmpty())
        << peer->err().toStdString();
    const int answered = postStops(10);
    EXPECT_EQ(answered, 10);
    EXPECT_FALSE(peer->waitForEvent([](const QJsonObject &e) { return e.contains("sent"); }, 60000)
                     .isEmpty());
    // The peer's "sent" covers only its own side, so the counts are polled until they reach the
    // file.
    EXPECT_TRUE(TestEnv::waitFor(
        [] { return countOnDisk(UsageServiceID::chatgpt) == clients * perClient; }, 60000))
        << countOnDisk(UsageServiceID::chatgpt);
    // No polling here: an answered Stop must already be on disk.
    EXPECT_EQ(countOnDisk(UsageServiceID::claude), answered);
    EXPECT_TRUE(quelp.running());
}

TEST_F(BurstTest, AKillDuringTheBurstLosesNoAnsweredCount) {
    int answered = 0;
    {
        RunningQuelp quelp({}, headless);
        ASSERT_TRUE(quelp.waitForLine(QStringLiteral("Quelp: started"), 20000))
            << quelp.log().join('\n').toStdString();
        auto peer = burst();
        ASSERT_FALSE(
            peer->waitForEvent([](const QJsonObject &e) { return e.contains("open"); }, 30000)
                .isEmpty());
        answered = postStops(15);
        // SIGKILL can't be caught, so no save on exit can hide a count that was answered too
        // early.
        quelp.end(SIGKILL); // while the burst is still being counted
    }
    // With no Stop answered, the last check would pass as 0 >= 0 and prove nothing.
    ASSERT_GT(answered, 0);
    // The next start finds every answered Stop.
    RunningQuelp again({}, headless);
    ASSERT_TRUE(again.waitForLine(QStringLiteral("Quelp: started"), 20000));
    // At least, not equal: a Stop may be saved without its reply arriving. With 14 answered, 15 on
    // disk passes and 13 fails.
    EXPECT_GE(countOnDisk(UsageServiceID::claude), answered);
}
