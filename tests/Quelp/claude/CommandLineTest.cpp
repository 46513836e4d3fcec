// `quelp --connect-claude-code` and `--disconnect-claude-code` run as processes in a home folder
// of their own.
#include "WimbleCore/claude/ClaudeHooks.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each test gets a folder of its own, removed with the fixture. The program runs as a separate
// process and learns of this home only through its environment, so the tests look at its output,
// its exit code and the files it leaves.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // As a user would run it: HOME set, no XDG folders, so the defaults under HOME apply; the
    // system's own programs on PATH unless told otherwise.
    TestEnv::ProcessResult quelp(const QStringList &switches,
                                 const QString &path = QStringLiteral("/usr/bin:/bin")) {
        // The order matters to env: first the variables to remove, then those to set, then the
        // program, and after it the switches meant for the program. XDG folders inherited from the
        // test's own environment would otherwise lead it away from this home.
        const QStringList args = QStringList{"-u",
                                             "XDG_CONFIG_HOME",
                                             "-u",
                                             "XDG_DATA_HOME",
                                             "-u",
                                             "XDG_CACHE_HOME",
                                             "-u",
                                             "XDG_STATE_HOME",
                                             "HOME=" + home.path(),
                                             "PATH=" + path,
                                             TestEnv::quelpBinary()} +
                                 switches;
        // Given by its full path, because the PATH in the arguments is the program's and may hold
        // no programs at all.
        return TestEnv::run("/usr/bin/env", args, {}, 60000);
    }
    QString settings() const { return home.path() + "/.claude/settings.json"; }
    // Written out instead of asked from AppPaths, which would answer for the test's own process.
    // With XDG_DATA_HOME removed the data folder is .local/share under HOME.
    QString script() const { return home.path() + "/.local/share/Quelp/quelp-hook.sh"; }

    QTemporaryDir home;
};

// Holds a hook of the user's own next to unrelated settings, so a disconnect that cleared all
// hooks would be noticed.
const QByteArray userSettings = R"json({
  "permissions": {"allow": ["Bash(git status)"]},
  "hooks": {"PreToolUse": [{"matcher": "Bash", "hooks": [{"type": "command", "command": "/usr/local/bin/guard"}]}]},
  "model": "sonnet"
})json";

} // namespace

TEST_F(CommandLine, ConnectThenDisconnectLeavesTheUsersSettingsAsTheyWere) {
    writeBytes(settings(), userSettings);
    const TestEnv::ProcessResult connected = quelp({"--connect-claude-code"});
    // Checked first, since the exit code and output mean little for a process that did not finish.
    ASSERT_TRUE(connected.finished) << connected.err.toStdString();
    EXPECT_EQ(connected.exitCode, 0);
    // The end of the backup's name changes from run to run, so the fixed text before and after it
    // is checked on its own. The output is the connector's message followed by the state in
    // brackets.
    EXPECT_TRUE(connected.out.startsWith("Connected. A backup of Claude Code's settings was saved "
                                         "first (settings.json.quelp-backup-"))
        << connected.out.toStdString();
    EXPECT_TRUE(connected.out.endsWith("). (connected)\n")) << connected.out.toStdString();

    const QJsonObject written = ClaudeHooks::read(settings());
    EXPECT_TRUE(ClaudeHooks::isInstalled(written));
    EXPECT_EQ(written["hooks"]["Stop"][0]["hooks"][0]["command"].toString(),
              "'" + script() + "' stop");
    EXPECT_EQ(readBytes(script()), ClaudeHooks::hookScript(51789, "/usr/bin/curl").toUtf8());
    struct stat info {};
    // Asserted, because the mode below would be read from an empty structure if the script were
    // missing.
    ASSERT_EQ(::stat(QFile::encodeName(script()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);

    const TestEnv::ProcessResult disconnected = quelp({"--disconnect-claude-code"});
    EXPECT_EQ(disconnected.exitCode, 0);
    EXPECT_TRUE(disconnected.out.startsWith("Disconnected. Everything else in Claude Code was left "
                                            "as it was. Backup: settings.json.quelp-backup-"));
    EXPECT_TRUE(disconnected.out.endsWith(" in ~/.claude. (not connected)\n"))
        << disconnected.out.toStdString();
    // Compared as parsed JSON, so the user's own hook and values must be back while the layout of
    // the file may differ.
    EXPECT_EQ(ClaudeHooks::read(settings()), QJsonDocument::fromJson(userSettings).object());
}

TEST_F(CommandLine, AFreshHomeAndBothSwitches) {
    // Both switches: connect wins.
    const TestEnv::ProcessResult result =
        quelp({"--disconnect-claude-code", "--connect-claude-code"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, QByteArray("Connected. (connected)\n"));
    // Exactly these two events get a hook, and the keys come sorted. Had disconnecting won, or run
    // last, they would be gone.
    EXPECT_EQ(ClaudeHooks::read(settings())["hooks"].toObject().keys(),
              (QStringList{"Notification", "Stop"}));
}

TEST_F(CommandLine, AnUnparseableSettingsFileIsLeftByteForByte) {
    // The list is never closed, so the text can't be parsed.
    const QByteArray broken = "{\"hooks\": {\"Stop\": [ }";
    writeBytes(settings(), broken);
    // Both runs use the same file, so the second also starts from whatever the first left. The
    // trace names the switch when a check fails.
    for (const char *option : {"--connect-claude-code", "--disconnect-claude-code"}) {
        SCOPED_TRACE(option);
        const TestEnv::ProcessResult result = quelp({option});
        // The failure has to reach a calling script through the exit code, not only through the
        // text.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.startsWith(
            "Claude Code's settings file isn't valid JSON, so it was left untouched. ("))
            << result.out.toStdString();
        EXPECT_TRUE(result.out.endsWith(") (not connected)\n"));
        EXPECT_EQ(readBytes(settings()), broken);
    }
    // No backup stands beside the settings, since nothing was going to be changed.
    EXPECT_EQ(QDir(home.path() + "/.claude").entryList(QDir::Files), QStringList{"settings.json"});
}

TEST_F(CommandLine, WithoutCurlOnThePathConnectingFailsAndSaysWhatToInstall) {
    // The only folder on the PATH, and an empty one, so the curl of the system can't be found.
    const QString bin = home.path() + "/bin";
    QDir().mkpath(bin);
    const TestEnv::ProcessResult result = quelp({"--connect-claude-code"}, bin);
    ASSERT_TRUE(result.finished) << result.err.toStdString();
    EXPECT_EQ(result.exitCode, 1);
    // The whole output is compared as UTF-8 because the message has curly quotes around the
    // package's name.
    EXPECT_EQ(result.out, QString("Claude Code can't reach Quelp without curl, which isn't "
                                  "installed. Install the “curl” package, then connect again. "
                                  "(not connected)\n")
                              .toUtf8());
    // The missing curl is noticed before the settings are written, so no hooks are left that could
    // not send anything.
    EXPECT_FALSE(QFileInfo::exists(settings()));
}

TEST_F(CommandLine, CurlOutsideUsrBinIsTheOneTheScriptRuns) {
    // The space in the name has to survive both the splitting of PATH and the quoting in the
    // script.
    const QString tools = home.path() + "/my tools";
    QDir().mkpath(tools);
    ASSERT_TRUE(QFile::link("/usr/bin/curl", tools + "/curl"));
    // The first folder on the PATH does not exist and has to be skipped, not taken as the end of
    // the search.
    const TestEnv::ProcessResult result =
        quelp({"--connect-claude-code"}, home.path() + "/nothing-here:" + tools);
    EXPECT_EQ(result.out, QByteArray("Connected. (connected)\n")) << result.err.toStdString();
    // The script names the link in the tools folder, as found on the PATH, and not the file it
    // points to.
    EXPECT_EQ(readBytes(script()), ClaudeHooks::hookScript(51789, tools + "/curl").toUtf8());
}
