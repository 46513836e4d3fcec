/*
 * Runs the connector against a temporary home and checks both what it reports (result, message,
 * signals) and what it leaves on disk: the settings, their backups and the hook script. Connecting
 * needs curl first, then writes the script, then the hooks in the settings, so a failure at an
 * early step must leave the later ones untouched. Disconnecting takes the hooks out and keeps the
 * script. A refresh reads the state again and repairs the script while hooks are present, and a
 * watch follows changes made by another connector through the settings file alone.
 */
#include "Quelp/claude/ClaudeCodeConnector.h"

#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/claude/ClaudeHooks.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Gives the permission bits without the file type, so a regular file with mode 0100755 yields
// 0755. A missing file yields 0, which no test here expects, so it fails the comparison instead of
// passing unseen.
mode_t modeOf(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// The usual places, with curl found only in `folders`.
ClaudeCodeConnector::Locations curlIn(const QStringList &folders) {
    ClaudeCodeConnector::Locations locations = ClaudeCodeConnector::defaultLocations();
    // The folders are captured by value because the function is kept in the locations and called
    // after curlIn has returned.
    locations.curl = [folders] { return ClaudeCodeConnector::findCurl(folders); };
    return locations;
}

// The exact text expected on disk when curl comes from /usr/bin. Both arguments go into the
// comparison, so they have to match what the connector passes.
const QString standardScript = ClaudeHooks::hookScript(51789, "/usr/bin/curl");

class Connector : public ::testing::Test {
protected:
    // The fixture's members, the connector among them, are built before SetUp runs, so the home is
    // reset after the connector already exists.
    void SetUp() override { TestEnv::resetHome(); }

    QString settings() const { return TestEnv::home() + "/.claude/settings.json"; }
    QString script() const { return AppPaths::support() + "/quelp-hook.sh"; }
    // Lists nothing when the folder does not exist, so a test may ask before anything has been
    // written.
    QStringList backups() const {
        return QDir(TestEnv::home() + "/.claude").entryList({"*.quelp-backup-*"}, QDir::Files);
    }

    ClaudeCodeConnector connector{curlIn({"/usr/bin"})};
};

// The whole message when there was nothing to back up, and the beginning of it when a backup was
// made.
const QString disconnected =
    QStringLiteral("Disconnected. Everything else in Claude Code was left as it was.");

} // namespace

TEST_F(Connector, FirstConnectCreatesSettingsAndScript) {
    QSignalSpy connectedSpy(&connector, &ClaudeCodeConnector::connectedChanged);
    QSignalSpy messageSpy(&connector, &ClaudeCodeConnector::messageChanged);
    // No message at all until the connector has been asked to do something, as opposed to an empty
    // one.
    EXPECT_FALSE(connector.message().has_value());

    EXPECT_TRUE(connector.connect());
    EXPECT_EQ(connector.message(), QString("Connected."));
    EXPECT_TRUE(connector.connected());
    // One connect announces each change once, though it writes two files.
    EXPECT_EQ(connectedSpy.count(), 1);
    EXPECT_EQ(messageSpy.count(), 1);
    EXPECT_EQ(readBytes(script()), standardScript.toUtf8());
    EXPECT_EQ(modeOf(script()), 0755u);
    const QJsonObject written = ClaudeHooks::read(settings());
    EXPECT_TRUE(ClaudeHooks::isInstalled(written));
    // The single quotes keep the script's path one word for the shell even if a folder in it has a
    // space; the event's name follows as an argument.
    EXPECT_EQ(written["hooks"]["Stop"][0]["hooks"][0]["command"].toString(),
              "'" + script() + "' stop");
    // There were no settings before, so there was nothing to save.
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(Connector, MessagesNameTheBackups) {
    writeBytes(settings(), R"({"model": "opus"})");
    connector.connect();
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(connector.message(),
              "Connected. A backup of Claude Code's settings was saved first (" + backups()[0] +
                  ").");
    // A backup's name isn't known in advance, so the new one is found by taking the earlier names
    // away: one before, two after, one left.
    const QStringList before = backups();
    connector.disconnect();
    EXPECT_FALSE(connector.connected());
    QStringList added = backups();
    for (const QString &name : before)
        added.removeOne(name);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(connector.message(), disconnected + " Backup: " + added[0] + " in ~/.claude.");
    // Compared as parsed JSON: the values must come back, but spacing and line breaks may differ
    // from the user's text.
    EXPECT_EQ(ClaudeHooks::read(settings()),
              QJsonDocument::fromJson(R"({"model": "opus"})").object());
    // The script stays after disconnecting.
    EXPECT_TRUE(QFile::exists(script()));
}

TEST_F(Connector, DisconnectWithoutSettingsSaysOnlyTheFirstSentence) {
    EXPECT_TRUE(connector.disconnect());
    EXPECT_EQ(connector.message(), disconnected);
    EXPECT_FALSE(connector.connected());
    // Disconnecting must not create a settings file just to have no hooks in it.
    EXPECT_FALSE(QFileInfo::exists(settings()));
}

TEST_F(Connector, ARightScriptIsNotRewrittenButItsModeIsReset) {
    writeBytes(script(), standardScript.toUtf8());
    // The contents are right but the file can't be executed, so the mode is the one thing left to
    // put right.
    QFile::setPermissions(script(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // An hour back, so that a rewrite, which would set the time to now, can't be mistaken for the
    // old time.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    {
        // The inner block closes the file before the connector gets to it.
        QFile file(script());
        file.open(QIODevice::ReadWrite);
        file.setFileTime(old, QFileDevice::FileModificationTime);
    }
    // Writing a new file and renaming it over the old one gives another inode, so this catches a
    // replacement even if the modification time were carried over.
    const ino_t inode = [&] {
        struct stat info {};
        ::stat(QFile::encodeName(script()).constData(), &info);
        return info.st_ino;
    }();
    connector.connect();
    // Whole seconds are compared, since a file system may not keep the finer part of the time.
    EXPECT_EQ(QFileInfo(script()).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    struct stat info {};
    ::stat(QFile::encodeName(script()).constData(), &info);
    EXPECT_EQ(info.st_ino, inode);
    EXPECT_EQ(modeOf(script()), 0755u);
}

TEST_F(Connector, RefreshPutsBackAnEditedScriptOnlyWhileConnected) {
    connector.connect();
    writeBytes(script(), "#!/bin/sh\necho edited\n");
    connector.refresh();
    EXPECT_EQ(readBytes(script()), standardScript.toUtf8());

    // The script stays behind after this, but without hooks it is no longer used, so the next
    // refresh has to leave the edit alone.
    connector.disconnect();
    writeBytes(script(), "#!/bin/sh\necho edited\n");
    connector.refresh();
    EXPECT_EQ(readBytes(script()), QByteArray("#!/bin/sh\necho edited\n"));
}

TEST_F(Connector, EarlierProductsHooksCountAsConnectedUntilReplaced) {
    writeBytes(settings(), R"({"hooks": {
        "Stop": [{"hooks": [{"type": "command", "command": "\"/x/AI Wimble/ai-wimble-hook.sh\" stop"}]}],
        "Notification": [{"hooks": [{"type": "command", "command": "\"/x/AI Wimble/ai-wimble-hook.sh\" notification"}]}]}})");
    // A refresh accepts the older hooks as a connection and puts the script in place, but sets no
    // message, because nobody asked it to connect.
    connector.refresh();
    EXPECT_TRUE(connector.connected());
    EXPECT_TRUE(QFile::exists(script()));
    EXPECT_FALSE(connector.message().has_value());

    connector.connect();
    const QJsonObject written = ClaudeHooks::read(settings());
    EXPECT_FALSE(ClaudeHooks::hasLegacyHooks(written));
    // The old entry is replaced, not joined by a second one, which would run two hooks for each
    // stop.
    EXPECT_EQ(written["hooks"]["Stop"].toArray().size(), 1);
    EXPECT_TRUE(connector.connected());
}

TEST_F(Connector, AnInvalidSettingsFileIsLeftByteForByte) {
    // The value oops is not JSON. Both connecting and disconnecting have to give up before
    // writing, because rewriting a file that can't be parsed would lose what the user has in it.
    const QByteArray broken = "{ \"hooks\": oops }";
    writeBytes(settings(), broken);
    EXPECT_FALSE(connector.connect());
    EXPECT_TRUE(connector.message()->startsWith(
        "Claude Code's settings file isn't valid JSON, so it was left untouched. ("));
    EXPECT_FALSE(connector.connected());
    EXPECT_FALSE(connector.disconnect());
    EXPECT_TRUE(connector.message()->startsWith("Claude Code's settings file isn't valid JSON"));
    EXPECT_EQ(readBytes(settings()), broken);
    // No backup either: one is only made when the settings are about to change.
    EXPECT_TRUE(backups().isEmpty());
    connector.refresh();
    EXPECT_FALSE(connector.connected());
}

TEST_F(Connector, AScriptThatCannotBeWrittenStopsBeforeTheSettingsAreTouched) {
    QDir().mkpath(script()); // a folder stands where the script should go
    EXPECT_FALSE(connector.connect());
    EXPECT_TRUE(connector.message()->contains("quelp-hook.sh"));
    // The script comes before the settings. The other way round, a failure here would leave hooks
    // that call a script which isn't there.
    EXPECT_FALSE(QFileInfo::exists(settings()));
    EXPECT_FALSE(connector.connected());
}

TEST_F(Connector, CurlIsTakenFromTheFirstFolderThatHasIt) {
    const QString home = TestEnv::home();
    QDir().mkpath(home + "/empty");
    QDir().mkpath(home + "/folder/curl"); // a folder named curl is no program
    QDir().mkpath(home + "/plain");
    writeBytes(home + "/plain/curl", "#!/bin/sh\n"); // nor is a file that cannot run
    // The apostrophe and the spaces are there because this path ends up in a shell script, where
    // both need quoting.
    const QString tools = home + "/it's my tools";
    QDir().mkpath(tools);
    ASSERT_TRUE(QFile::link("/usr/bin/curl", tools + "/curl"));
    // The real folder comes last, so it would be the answer only if the link in the tools folder
    // had been passed over.
    const QStringList folders{home + "/empty", home + "/folder", home + "/plain", tools,
                              "/usr/bin"};
    // The link's own path is returned, not the /usr/bin/curl it points to.
    EXPECT_EQ(ClaudeCodeConnector::findCurl(folders), tools + "/curl");
    EXPECT_EQ(ClaudeCodeConnector::findCurl({home + "/empty", home + "/plain"}), std::nullopt);

    ClaudeCodeConnector elsewhere(curlIn(folders));
    EXPECT_TRUE(elsewhere.connect());
    EXPECT_EQ(elsewhere.message(), QString("Connected."));
    EXPECT_EQ(readBytes(script()), ClaudeHooks::hookScript(51789, tools + "/curl").toUtf8());
}

TEST_F(Connector, WithoutCurlConnectingFailsAndSaysWhatToInstall) {
    // An existing folder with nothing in it, so the search runs and finds no curl.
    QDir().mkpath(TestEnv::home() + "/bin");
    ClaudeCodeConnector noCurl(curlIn({TestEnv::home() + "/bin"}));
    EXPECT_FALSE(noCurl.connect());
    EXPECT_EQ(noCurl.message(), ClaudeCodeConnector::curlMissing);
    EXPECT_TRUE(noCurl.message()->contains("Install the “curl” package"));
    EXPECT_FALSE(noCurl.connected());
    EXPECT_FALSE(QFileInfo::exists(settings())); // no hooks for signals nobody could send
    EXPECT_FALSE(QFileInfo::exists(script()));

    // A settings file of the user's is left as it was, with no backup.
    writeBytes(settings(), R"({"model": "opus"})");
    EXPECT_FALSE(noCurl.connect());
    EXPECT_EQ(readBytes(settings()), QByteArray(R"({"model": "opus"})"));
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(Connector, AWatchFollowsTheSettingsFromAHomeWithoutClaudeCode) {
    // The watch has to begin while even the folder is missing, so it can't depend on the settings
    // file being there.
    ASSERT_FALSE(QFileInfo::exists(TestEnv::home() + "/.claude"));
    connector.refresh();
    connector.watchSettings();
    QSignalSpy spy(&connector, &ClaudeCodeConnector::connectedChanged);
    // Waits until the state has followed before the test makes its next change. Without that, two
    // quick changes could be seen as one, or as none, and the count at the end would not hold.
    const auto becomes = [&](bool connected) {
        return TestEnv::waitFor([&] { return connector.connected() == connected; });
    };

    // Someone else connects: ~/.claude and the file appear (the file replaced atomically).
    ClaudeCodeConnector other(curlIn({"/usr/bin"}));
    other.connect();
    EXPECT_TRUE(becomes(true));
    other.disconnect();
    EXPECT_TRUE(becomes(false));
    other.connect();
    EXPECT_TRUE(becomes(true));

    // Edited in place, then the whole folder removed and made again.
    writeBytes(settings(), "{}");
    EXPECT_TRUE(becomes(false));
    other.connect();
    EXPECT_TRUE(becomes(true));
    ASSERT_TRUE(QDir(TestEnv::home() + "/.claude").removeRecursively());
    EXPECT_TRUE(becomes(false));
    other.connect();
    EXPECT_TRUE(becomes(true));
    // One signal for each wait above: on, off, on, off, on, off, on. A change announced twice, or
    // steps in between during a replacement, would raise the count.
    EXPECT_EQ(spy.count(), 7);
    // Only the connection state follows; the message is this connector's own.
    EXPECT_FALSE(connector.message().has_value());
}
