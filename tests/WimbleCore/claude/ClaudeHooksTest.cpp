/*
 * Exercises ClaudeHooks at two levels: transforms that turn one JSON object or string into
 * another, and file operations run on a settings file under the test home. The transform tests
 * pass a settings object through install and then uninstall and compare whole objects or members,
 * so a lost or altered neighbour fails them. The file tests share a fixture that resets the home
 * before each case and supplies a fixed time, which makes backup names predictable. connect and
 * disconnect return the path of the backup they made, or nullopt when they made none.
 */
#include "WimbleCore/claude/ClaudeHooks.h"

#include "tests/support/FileBytes.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The path contains "quelp-hook", the text by which a command is recognised as Quelp's. With a
// name lacking it, uninstall would leave the installed entries behind.
const QString script = QStringLiteral("/home/u/.local/share/Quelp/quelp-hook.sh");

// Invalid JSON or a top level that isn't an object gives an empty object, not an error, so a typo
// in a literal shows up only as a failed comparison.
QJsonObject parse(const QByteArray &json) {
    return QJsonDocument::fromJson(json).object();
}

// The user's own settings: hooks of their own (one sharing a group with a Quelp entry), and
// members Quelp has no business with.
const QByteArray userSettings = R"json({
  "permissions": {"allow": ["Bash(npm test:*)"], "deny": []},
  "model": "opus",
  "env": {"PATH_HINT": "/opt/tools/bin", "RATIO": 0.25, "COUNT": 12345678901},
  "hooks": {
    "PreToolUse": [{"matcher": "Bash", "hooks": [{"type": "command", "command": "~/bin/check.sh"}]}],
    "Stop": [
      {"matcher": "", "hooks": [
        {"type": "command", "command": "say done"},
        {"type": "command", "command": "\"/old/ai-wimble-hook.sh\" stop", "timeout": 10}
      ]}
    ]
  }
})json";

class ClaudeHooksFiles : public ::testing::Test {
protected:
    // The missing-file tests depend on this: after it there must be no .claude folder and so no
    // settings or backups from an earlier case.
    void SetUp() override { TestEnv::resetHome(); }
    QString settingsPath() const { return TestEnv::home() + "/.claude/settings.json"; }
    // Sorted by name. A folder that doesn't exist gives an empty list, so this can be called
    // before anything has been written.
    QStringList backups() const {
        return QDir(TestEnv::home() + "/.claude")
            .entryList({"settings.json.quelp-backup-*"}, QDir::Files, QDir::Name);
    }
    // Stands for the clock in connect and disconnect: 17:04:09 on 31 January 2025 becomes
    // 20250131-170409 in the backup name. As it never moves, two backups in one test compete for
    // the same name.
    const QDateTime at = QDateTime(QDate(2025, 1, 31), QTime(17, 4, 9));
};

} // namespace

TEST(ClaudeHooks, HookScriptIsTheExactTwelveLines) {
    const QString text = ClaudeHooks::hookScript(51789, "/usr/bin/curl");
    // The text also ends in a line feed, so twelve of them mean twelve whole lines. A carriage
    // return is checked for next because sh would take it as part of the word before it.
    EXPECT_EQ(text.count('\n'), 12);
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_TRUE(text.startsWith("#!/bin/sh\n# quelp-hook: written by Quelp. Sends \"done\" / "
                                "\"needs you\" signals to the app on this computer only.\n"));
    // $EVENT must reach the script unexpanded, as the shell fills it in at run time. The
    // backslashes at the line ends join these lines into one curl command.
    EXPECT_TRUE(text.contains("\n/usr/bin/curl -s -m 2 -o /dev/null -X POST "
                              "\"http://127.0.0.1:51789/claude-code/$EVENT\" \\\n"
                              "  -H \"Content-Type: application/json\" \\\n"));
    // The body is curl's standard input, sent unchanged. The final exit 0 lets the script report
    // success even when curl fails, for example because nothing listens on the port or its two
    // seconds (-m 2) run out.
    EXPECT_TRUE(text.endsWith("  -H \"X-Term-Program: ${TERM_PROGRAM:-}\" \\\n"
                              "  --data-binary @- >/dev/null 2>&1\nexit 0\n"));
    EXPECT_TRUE(ClaudeHooks::hookScript(8, "/usr/bin/curl").contains("127.0.0.1:8/claude-code"));
}

TEST(ClaudeHooks, HookScriptRunsCurlWhereItWasFound) {
    // Only the curl word changes: a plain path as it is, any other in single quotes.
    const QString standard = ClaudeHooks::hookScript(51789, "/usr/bin/curl");
    // Makes the expected script by swapping one word in the standard one. The line feed before and
    // the " -s " after tie the match to the start of the command. replace() works in place, so it
    // is given a copy.
    const auto withCurl = [&](const QString &word) {
        QString text = standard;
        return text.replace("\n/usr/bin/curl -s ", "\n" + word + " -s ");
    };
    // The last path shows the quoting rule: single quotes can't hold a single quote, so the word
    // is closed, an escaped quote added and the word reopened, turning it's into it'\''s. $HOME
    // and the backquotes need nothing more, because the shell expands nothing between single
    // quotes. Digits, dots, hyphens, underscores and plus signs don't call for quotes.
    const struct {
        QString path;
        QString word;
    } cases[] = {
        {"/usr/local/bin/curl", "/usr/local/bin/curl"},
        {"/opt/curl-8.5_x+1/bin/curl", "/opt/curl-8.5_x+1/bin/curl"},
        {"/home/u/my tools/curl", "'/home/u/my tools/curl'"},
        {"/home/u/it's $HOME `id`/curl", "'/home/u/it'\\''s $HOME `id`/curl'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClaudeHooks::hookScript(51789, c.path), withCurl(c.word)) << c.path.toStdString();
}

TEST(ClaudeHooks, CommandQuotesThePathSoTheShellTakesItAsOneWord) {
    // Here even a plain path is quoted, unlike the curl word in hookScript.
    EXPECT_EQ(ClaudeHooks::command("/home/u/quelp-hook.sh", "stop"),
              "'/home/u/quelp-hook.sh' stop");
    // A path with every character the shell treats specially: the command must run exactly that
    // file with exactly one argument, and nothing else.
    const QString dir = TestEnv::home() + "/we'ird $(touch pwned) `x` \"q\" ;&|*";
    QDir().mkpath(dir);
    const QString path = dir + "/quelp-hook.sh";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Prints the number of arguments and the first one, so the output 1|notification proves
        // that the shell saw one path followed by one argument.
        file.write("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\"\n");
    }
    // The shell runs the file by its path, so it needs the execute permission, which a newly
    // written file lacks.
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess shell;
    // If the shell did expand $(touch pwned), the relative name would end up in this folder, where
    // the last check looks for it.
    shell.setWorkingDirectory(TestEnv::home());
    shell.start("/bin/sh", {"-c", ClaudeHooks::command(path, "notification")});
    ASSERT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(shell.readAllStandardOutput(), QByteArray("1|notification"));
    EXPECT_FALSE(QFile::exists(TestEnv::home() + "/pwned"));
}

TEST(ClaudeHooks, InstallReplacesOldEntriesAndKeepsTheUsersOwn) {
    const QJsonObject settings = ClaudeHooks::install(parse(userSettings), script);
    const QJsonObject hooks = settings["hooks"].toObject();
    EXPECT_EQ(settings["permissions"], parse(userSettings)["permissions"]);
    // Covers a fraction and 12345678901, an integer too large for 32 bits.
    EXPECT_EQ(settings["env"], parse(userSettings)["env"]);
    EXPECT_EQ(hooks["PreToolUse"], parse(userSettings)["hooks"].toObject()["PreToolUse"]);
    // The user's group keeps its matcher and own entry; the earlier product's entry is gone and
    // Quelp's group comes after it.
    const QJsonArray stop = hooks["Stop"].toArray();
    // The old group still holds the user's "say done", so it survives with one entry, and the new
    // group makes two.
    ASSERT_EQ(stop.size(), 2);
    EXPECT_EQ(stop[0].toObject(),
              parse(R"({"matcher": "", "hooks": [{"type": "command", "command": "say done"}]})"));
    // Compared as a whole object, so an extra key such as "matcher" would fail the test.
    const QJsonObject quelpStop{
        {"hooks",
         QJsonArray{QJsonObject{
             {"type", "command"}, {"command", "'" + script + "' stop"}, {"timeout", 10}}}}};
    EXPECT_EQ(stop[1].toObject(), quelpStop);
    EXPECT_EQ(hooks["Notification"].toArray().size(), 1);
    // The argument is the event name in lower case: Notification becomes notification, Stop
    // becomes stop.
    EXPECT_EQ(hooks["Notification"][0]["hooks"][0]["command"].toString(),
              "'" + script + "' notification");
    // Idempotent: installing again changes nothing.
    EXPECT_EQ(ClaudeHooks::install(settings, script), settings);
}

TEST(ClaudeHooks, UninstallRemovesOnlyQuelpEntries) {
    const QJsonObject installed = ClaudeHooks::install(parse(userSettings), script);
    // The user's own hooks remain here, so "hooks" stays although the flag is true. The flag
    // matters once nothing is left in it.
    const QJsonObject removed = ClaudeHooks::uninstall(installed, true);
    // install has already dropped the ai-wimble-hook entry and uninstall doesn't bring it back, so
    // the result is the user's settings without that entry and not the settings they began with.
    QJsonObject expected = parse(userSettings);
    QJsonObject hooks = expected["hooks"].toObject();
    hooks["Stop"] = QJsonArray{
        parse(R"({"matcher": "", "hooks": [{"type": "command", "command": "say done"}]})")};
    expected["hooks"] = hooks;
    EXPECT_EQ(removed, expected);

    // Only Quelp's hooks: the whole "hooks" member goes (but stays empty without the flag).
    const QJsonObject onlyQuelp = ClaudeHooks::install(QJsonObject{{"model", "opus"}}, script);
    EXPECT_EQ(ClaudeHooks::uninstall(onlyQuelp, true), (QJsonObject{{"model", "opus"}}));
    // The empty object also shows that the Stop and Notification lists go once their last group is
    // gone, instead of staying behind as empty lists.
    EXPECT_EQ(ClaudeHooks::uninstall(onlyQuelp, false),
              (QJsonObject{{"model", "opus"}, {"hooks", QJsonObject{}}}));

    // A user's command that happens to contain the marker counts as Quelp's.
    const QJsonObject lookalike = parse(R"({"hooks": {"Stop": [{"hooks": [
        {"command": "my-quelp-hook-wrapper"}, "not an object", {"type": "command"}]}]}})");
    // A string and an object without "command" have no text to match, so both stay, and the group
    // stays because it isn't empty.
    EXPECT_EQ(ClaudeHooks::uninstall(lookalike, true),
              parse(R"({"hooks": {"Stop": [{"hooks": ["not an object", {"type": "command"}]}]}})"));
}

TEST(ClaudeHooks, OddShapesAreToleratedAsTheUserLeftThem) {
    // Not-an-object "hooks": left alone by uninstall, replaced by install.
    const QJsonObject odd = parse(R"({"hooks": "off", "x": 1})");
    EXPECT_EQ(ClaudeHooks::uninstall(odd, true), odd);
    EXPECT_FALSE(ClaudeHooks::isInstalled(odd));
    const QJsonObject replaced = ClaudeHooks::install(odd, script);
    // QJsonObject lists its keys sorted, so this order doesn't depend on which event was installed
    // first.
    EXPECT_EQ(replaced["hooks"].toObject().keys(), (QStringList{"Notification", "Stop"}));
    EXPECT_EQ(replaced["x"], QJsonValue(1));

    // Events and groups of the wrong kind stay exactly as they were.
    const QJsonObject weird = parse(R"({"hooks": {"Stop": 5, "Notification": [7, {"hooks": "no"}],
        "SessionStart": [{"hooks": [{"command": "x"}]}]}})");
    EXPECT_EQ(ClaudeHooks::uninstall(weird, true), weird);
    const QJsonObject added = ClaudeHooks::install(weird, script);
    // A number can't hold groups, so the 5 gives way to a new list with just Quelp's group.
    EXPECT_EQ(added["hooks"]["Stop"].toArray().size(), 1);
    // The 7 and the group with a string for "hooks" are kept, and Quelp's group is added: 2 + 1 =
    // 3.
    EXPECT_EQ(added["hooks"]["Notification"].toArray().size(), 3);
    EXPECT_TRUE(ClaudeHooks::isInstalled(added));
}

TEST(ClaudeHooks, RecognitionOfInstalledAndLegacyHooks) {
    // installed needs a quelp-hook command under both Stop and Notification. legacy needs just one
    // ai-wimble-hook command, even under an event Quelp doesn't install, such as PreToolUse.
    struct Case {
        const char *json;
        bool installed;
        bool legacy;
    };
    // The marker may stand anywhere in the command, but its case counts: "q quelp-hook" matches
    // and "Quelp-Hook" doesn't. A number as the command, the marker under another key such as
    // "cmd", or a list in place of the "hooks" object matches nothing.
    const Case cases[] = {
        {R"({})", false, false},
        {R"({"hooks": {"Stop": [{"hooks": [{"command": "'/x/quelp-hook.sh' stop"}]}]}})", false,
         false},
        {R"({"hooks": {"Stop": [{"hooks": [{"command": "q quelp-hook"}]}],
            "Notification": [{"matcher": "", "hooks": [{"command": "x"}, {"command": "ai-wimble-hook"}]}]}})",
         true, true},
        {R"({"hooks": {"Stop": [{"hooks": [{"command": "Quelp-Hook"}]}],
            "Notification": [{"hooks": [{"command": "quelp-hook"}]}]}})",
         false, false},
        {R"({"hooks": {"Stop": [{"hooks": [{"command": 1}, {"cmd": "quelp-hook"}]}],
            "Notification": [{"hooks": [{"command": "quelp-hook"}]}]}})",
         false, false},
        {R"({"hooks": {"PreToolUse": [{"hooks": [{"command": "/a/ai-wimble-hook.sh"}]}]}})", false,
         true},
        {R"({"hooks": [{"Stop": "ai-wimble-hook"}]})", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const QJsonObject settings = parse(c.json);
        EXPECT_EQ(ClaudeHooks::isInstalled(settings), c.installed);
        EXPECT_EQ(ClaudeHooks::hasLegacyHooks(settings), c.legacy);
    }
}

TEST_F(ClaudeHooksFiles, ReadIsTolerantOfMissingAndBlankFilesAndRefusesOthers) {
    // A file that doesn't exist reads as empty settings, which lets connect work for a user who
    // has none yet.
    EXPECT_EQ(ClaudeHooks::read(settingsPath()), QJsonObject{});
    writeBytes(settingsPath(), " \t\r\n");
    EXPECT_EQ(ClaudeHooks::read(settingsPath()), QJsonObject{});

    struct Bad {
        QByteArray bytes;
        QString detail;
    };
    // "[]" is valid JSON, so its detail is ClaudeHooks' own wording. The other details are the
    // messages of Qt's parser and depend on how Qt phrases them.
    const Bad bad[] = {{"[]", "top level is not an object"},
                       {"42", "illegal value"},
                       {"{\"a\": 1,}", "object is missing after a comma"},
                       {"{\"a\": 1} // note", "garbage at the end of the document"}};
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.bytes.toStdString());
        writeBytes(settingsPath(), b.bytes);
        try {
            ClaudeHooks::read(settingsPath());
            // Without this line, a read that returned normally would let the case pass unnoticed.
            ADD_FAILURE() << "read accepted it";
        } catch (const ClaudeHooks::HookError &error) {
            EXPECT_EQ(error.detail(), b.detail);
            EXPECT_EQ(error.description(), "Claude Code's settings file isn't valid JSON, so it "
                                           "was left untouched. (" +
                                               b.detail + ")");
        }
    }
}

TEST_F(ClaudeHooksFiles, ConnectAndDisconnectKeepEverythingElse) {
    writeBytes(settingsPath(), userSettings);
    const std::optional<QString> first = ClaudeHooks::connect(settingsPath(), script, at);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(QFileInfo(*first).fileName(), "settings.json.quelp-backup-20250131-170409");
    // The backup holds the bytes from before the change, not a JSON value written out again.
    EXPECT_EQ(readBytes(*first), userSettings);
    EXPECT_TRUE(ClaudeHooks::isInstalled(ClaudeHooks::read(settingsPath())));

    // A second connect finds nothing to change: no write, no second backup.
    const QByteArray afterFirst = readBytes(settingsPath());
    EXPECT_EQ(ClaudeHooks::connect(settingsPath(), script, at), std::nullopt);
    EXPECT_EQ(readBytes(settingsPath()), afterFirst);

    // A change in the same second gets the next free name.
    const std::optional<QString> third = ClaudeHooks::disconnect(settingsPath(), at);
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(QFileInfo(*third).fileName(), "settings.json.quelp-backup-20250131-170409-2");
    QJsonObject expected = parse(userSettings);
    QJsonObject hooks = expected["hooks"].toObject();
    hooks["Stop"] = QJsonArray{
        parse(R"({"matcher": "", "hooks": [{"type": "command", "command": "say done"}]})")};
    expected["hooks"] = hooks;
    EXPECT_EQ(ClaudeHooks::read(settingsPath()), expected);
    // One from the first connect and one from disconnect; the connect in between made none.
    EXPECT_EQ(backups().size(), 2);
}

TEST_F(ClaudeHooksFiles, WriteUsesTheCanonicalForm) {
    const QJsonObject settings = parse(R"({"z": {"b": [1, "a/b"], "a": {}}, "a": [], "m": 1.5})");
    // The reset home has no .claude folder yet, so write has to create it too.
    ClaudeHooks::write(settings, settingsPath());
    // write lays the whole file out anew: keys sorted, two spaces per level, empty containers on
    // one line, slashes not escaped and a line feed at the end. connect and disconnect keep the
    // user's own layout instead.
    EXPECT_EQ(readBytes(settingsPath()), QByteArray("{\n"
                                                    "  \"a\": [],\n"
                                                    "  \"m\": 1.5,\n"
                                                    "  \"z\": {\n"
                                                    "    \"a\": {},\n"
                                                    "    \"b\": [\n"
                                                    "      1,\n"
                                                    "      \"a/b\"\n"
                                                    "    ]\n"
                                                    "  }\n"
                                                    "}\n"));
    EXPECT_EQ(ClaudeHooks::read(settingsPath()), settings);
}

TEST_F(ClaudeHooksFiles, NoFileMeansNoBackupAndDisconnectDoesNothing) {
    EXPECT_EQ(ClaudeHooks::disconnect(settingsPath(), at), std::nullopt);
    // With nothing to remove, not even the folder may be created.
    EXPECT_FALSE(QFileInfo::exists(TestEnv::home() + "/.claude"));

    // nullopt means here that there was no file to copy, though one was written. In the repeated
    // connect it means that nothing changed, so a caller can't use it to tell whether a write took
    // place.
    EXPECT_EQ(ClaudeHooks::connect(settingsPath(), script, at), std::nullopt);
    const QJsonObject written = ClaudeHooks::read(settingsPath());
    EXPECT_EQ(written.keys(), QStringList{"hooks"});
    EXPECT_EQ(written["hooks"].toObject().keys(), (QStringList{"Notification", "Stop"}));
    EXPECT_TRUE(backups().isEmpty());

    // Disconnecting again leaves a file with only Quelp's hooks without a "hooks" member.
    ASSERT_TRUE(ClaudeHooks::disconnect(settingsPath(), at).has_value());
    EXPECT_EQ(readBytes(settingsPath()), QByteArray("{}\n"));
}

TEST_F(ClaudeHooksFiles, AnUnparseableFileIsNeitherBackedUpNorRewritten) {
    const QByteArray broken = "{\"hooks\": {\"Stop\": [}\n";
    writeBytes(settingsPath(), broken);
    // Parsing has to come before the backup as well as before the write, or a copy of the broken
    // file would turn up in the last check.
    EXPECT_THROW(ClaudeHooks::connect(settingsPath(), script, at), ClaudeHooks::HookError);
    EXPECT_THROW(ClaudeHooks::disconnect(settingsPath(), at), ClaudeHooks::HookError);
    EXPECT_EQ(readBytes(settingsPath()), broken);
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(ClaudeHooksFiles, ASymbolicLinkIsWrittenThroughToItsTarget) {
    // Users who keep their dot files in a repository link settings.json there.
    const QString target = TestEnv::home() + "/dotfiles/claude/settings.json";
    writeBytes(target, userSettings);
    // A narrow mode, so that the check below can tell a mode that was kept from the default of a
    // new file.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir().mkpath(TestEnv::home() + "/.claude");
    // A relative link is resolved from the folder it lies in, here .claude, and not from the
    // working directory.
    ASSERT_TRUE(QFile::link("../dotfiles/claude/settings.json", settingsPath()));

    const std::optional<QString> copy = ClaudeHooks::connect(settingsPath(), script, at);
    // Putting a new file in the link's place would turn the link into a plain file and leave the
    // target as it was. This check and the next catch both.
    EXPECT_TRUE(QFileInfo(settingsPath()).isSymLink());
    EXPECT_TRUE(ClaudeHooks::isInstalled(ClaudeHooks::read(target)));
    // Qt also reports the current user's rights, in the bits 0x0700. The mask drops them, as they
    // would spoil the comparison with the owner's bits alone.
    const QFileDevice::Permissions modeBits(0x7077); // owner, group, other
    EXPECT_EQ(QFileInfo(target).permissions() & modeBits,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The backup is a plain copy of what the target held, beside the link.
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(QFileInfo(*copy).absolutePath(), TestEnv::home() + "/.claude");
    // A backup that was itself a link to the target would show the new content, not the old.
    EXPECT_FALSE(QFileInfo(*copy).isSymLink());
    EXPECT_EQ(readBytes(*copy), userSettings);

    ClaudeHooks::disconnect(settingsPath(), at);
    EXPECT_TRUE(QFileInfo(settingsPath()).isSymLink());
    EXPECT_FALSE(ClaudeHooks::isInstalled(ClaudeHooks::read(target)));
}

TEST_F(ClaudeHooksFiles, FileSystemFailuresAreReportedAndLeaveTheFileWhole) {
    // A folder where the settings file should be cannot be read.
    QDir().mkpath(settingsPath());
    EXPECT_THROW(ClaudeHooks::connect(settingsPath(), script, at), ClaudeHooks::FileError);
    // The next step puts a plain file at this very path, so the folder has to go first.
    QDir(TestEnv::home() + "/.claude").removeRecursively();

    // The folder cannot be created when a plain file stands in its way.
    writeBytes(TestEnv::home() + "/.claude", "x");
    try {
        ClaudeHooks::write(QJsonObject{}, settingsPath());
        ADD_FAILURE() << "write succeeded";
    } catch (const ClaudeHooks::FileError &error) {
        // The message must name the path, so that the user can find what stands in the way.
        EXPECT_TRUE(error.description().contains(".claude"));
    }
}
