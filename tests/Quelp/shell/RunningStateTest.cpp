// What a running quelp reports in GET /status of the world around it: Claude Code's settings as
// they change after the start, and Safari's answer from the start.
#include "tests/support/FileBytes.h"
#include "tests/support/RunningQuelp.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Without a display, whatever the machine running the tests has.
const QStringList headless{"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="};

class RunningState : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnv::resetHome();
        ASSERT_TRUE(QFile::exists(TestEnv::quelpBinary())) << "build the quelp target first";
    }

    static QJsonObject status() {
        const TestEnv::ProcessResult result = TestEnv::run(
            QStringLiteral("curl"), {"-sS", "--max-time", "5", "http://127.0.0.1:51789/status"});
        return QJsonDocument::fromJson(result.out).object();
    }
    static bool statusSays(const QString &key, const QJsonValue &value) {
        return TestEnv::waitFor([&] { return status().value(key) == value; }, 10000);
    }
    static QByteArray quelpSwitch(const QString &which) {
        return TestEnv::run(TestEnv::quelpBinary(), {which}, {}, 30000, headless).out;
    }
};

} // namespace

TEST_F(RunningState, ClaudeCodeConnectedElsewhereShowsWithoutARestart) {
    // A home where Claude Code has never run: no ~/.claude when Quelp starts.
    ASSERT_FALSE(QFileInfo::exists(TestEnv::home() + "/.claude"));
    RunningQuelp quelp({}, headless);
    ASSERT_TRUE(quelp.waitForLine(QStringLiteral("Quelp: started")))
        << quelp.log().join('\n').toStdString();
    EXPECT_EQ(status().value("claudeCodeConnected"), false);

    EXPECT_EQ(quelpSwitch("--connect-claude-code"), QByteArray("Connected. (connected)\n"));
    EXPECT_TRUE(statusSays("claudeCodeConnected", true));

    EXPECT_TRUE(quelpSwitch("--disconnect-claude-code").endsWith(" (not connected)\n"));
    EXPECT_TRUE(statusSays("claudeCodeConnected", false));

    // Claude Code's folder removed and made again by connecting.
    ASSERT_TRUE(QDir(TestEnv::home() + "/.claude").removeRecursively());
    EXPECT_EQ(quelpSwitch("--connect-claude-code"), QByteArray("Connected. (connected)\n"));
    EXPECT_TRUE(statusSays("claudeCodeConnected", true));

    // The user empties the file in an editor that writes in place.
    writeBytes(TestEnv::home() + "/.claude/settings.json", "{}\n");
    EXPECT_TRUE(statusSays("claudeCodeConnected", false));
    EXPECT_TRUE(quelp.running());
}

TEST_F(RunningState, SafarisAnswerIsAskedForAtStart) {
    RunningQuelp quelp({}, headless);
    ASSERT_TRUE(quelp.waitForLine(QStringLiteral("Quelp: started")))
        << quelp.log().join('\n').toStdString();
    // This desktop has no Safari: the layer answers as Safari does for an add-on it does not know.
    EXPECT_TRUE(
        statusSays("safariLastError",
                   QStringLiteral("state: SFErrorDomain 1 The extension could not be found.")))
        << QJsonDocument(status()).toJson().toStdString();
    EXPECT_EQ(status().value("safariAddonOn"), QStringLiteral("unknown"));
}
