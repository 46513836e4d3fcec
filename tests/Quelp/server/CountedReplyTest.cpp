// A hook's request is answered only once the message it counted is in the counts file, while
// the count itself is saved off the main thread.
#include "tests/Quelp/server/ServerTestSupport.h"

#include "Quelp/usage/UsageMeter.h"
#include "WimbleCore/usage/UsageStore.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

namespace {

// Counts every Stop with a meter that saves in the background, and holds replies for its saves.
struct CountingSink : RecordingSink {
    UsageMeter *meter = nullptr;
    void handleClaudeCode(const ClaudeCodeSignal &signal) override {
        RecordingSink::handleClaudeCode(signal);
        meter->recordMessage(UsageServiceID::claude, QDateTime::currentDateTimeUtc());
    }
    void whenCountsSaved(std::function<void()> done) override { meter->whenSaved(done); }
};

class CountedReplyTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        countsFile = TestEnv::home() + "/counted-reply/usage-counts.json";
        QFile::remove(countsFile);
        UsageMeter::Setup setup;
        setup.recordsURL = countsFile;
        setup.prefs = nullptr;
        // A save over an existing file reads the clock on its own thread: there it is slow, so
        // that a reply sent before the save is done would be seen.
        QThread *main = QThread::currentThread();
        setup.clock = [main] {
            if (QThread::currentThread() != main)
                QThread::msleep(300);
            return QDateTime::currentDateTimeUtc();
        };
        setup.saveInBackground = true;
        meter = std::make_unique<UsageMeter>(std::move(setup));
        counting.meter = meter.get();
        services.alerts = &counting;
        startServer();
    }
    void TearDown() override {
        ServerTest::TearDown();
        meter.reset();
    }

    // The counts file with its journal.
    int messagesOnDisk() const {
        if (!QFile::exists(countsFile))
            return 0;
        const auto records = UsageStore(countsFile).onDisk();
        return records ? int(records->value(UsageServiceID::claude).messages.size()) : -1;
    }

    QString countsFile;
    CountingSink counting;
    std::unique_ptr<UsageMeter> meter;
};

} // namespace

TEST_F(CountedReplyTest, EachStopIsInTheFileBeforeItsReply) {
    meter->recordMessage(UsageServiceID::claude, QDateTime::currentDateTimeUtc());
    meter->waitForSaves(); // the file exists from here on
    for (int stop = 1; stop <= 3; ++stop) {
        const CurlResult result =
            curl({"-s", "-X", "POST", "-H", "X-Quelp: 1", "-d",
                  R"({"session_id":"s1","cwd":"/w/app"})", url("/claude-code/stop")});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, R"({"ok":true})");
        EXPECT_EQ(messagesOnDisk(), stop + 1) << "after Stop " << stop;
    }
    EXPECT_EQ(counting.claude.size(), 3);
}

TEST_F(CountedReplyTest, RequestsThatCountNothingAreNotHeldBack) {
    // A ping has no signal: it is answered at once even while a save is under way (one that
    // finds a file to merge with, and so reads the slow clock).
    meter->recordMessage(UsageServiceID::claude, QDateTime::currentDateTimeUtc());
    meter->waitForSaves();
    // Without its journal the next count is a whole save, which reads the slow clock.
    QFile::remove(UsageStore(countsFile).journal());
    meter->recordMessage(UsageServiceID::claude, QDateTime::currentDateTimeUtc());
    bool saved = false;
    meter->whenSaved([&] { saved = true; });
    const CurlResult result = curl({"-s", url("/ping")});
    EXPECT_EQ(result.out, R"({"app":"Quelp","ok":true})");
    EXPECT_FALSE(saved); // the save (300 ms) was still running when the ping was answered
    meter->waitForSaves();
}
