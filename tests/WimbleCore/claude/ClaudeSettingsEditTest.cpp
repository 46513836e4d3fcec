// Claude Code's settings belong to the user: connecting and disconnecting change only Quelp's
// own entries, byte for byte, and a file Quelp cannot edit safely stays exactly as it was.
#include "WimbleCore/claude/ClaudeHooks.h"
#include "WimbleCore/claude/JsonSpans.h"

#include "tests/support/FaultyDisk.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString script = QStringLiteral("/home/u/.local/share/Quelp/quelp-hook.sh");

// name labels a failure. bytes is compared exactly, so its spacing and line ends are part of the
// test.
struct Sample {
    const char *name;
    QByteArray bytes;
};

// Files as people write them: numbers no reader keeps as written, keys out of order, tabs,
// a compact line, CRLF line ends, escapes, hooks of their own.
const std::vector<Sample> &corpus() {
    // None of these holds a Quelp entry: disconnecting would remove it, and the starting bytes
    // couldn't come back. Tests below take the first sample through front(), so a new first one
    // must also be changed by connecting and restored by disconnecting. Writing the parsed values
    // out again would turn 1.10 into 1.1, so only an edit of the text itself can pass.
    static const std::vector<Sample> samples = {
        {"numbers as written",
         "{\n    \"big\": 12345678901234567890,\n    \"ratio\": 1.10,\n    \"tiny\": 1e-7,\n"
         "    \"zero\": -0,\n    \"exp\": 2E+10\n}\n"},
        {"keys out of order, tabs",
         "{\n\t\"zeta\": true,\n\t\"alpha\": [1, 2,   3],\n\t\"model\": \"opus\"\n}"},
        {"one compact line", "{\"b\":1,\"a\":{\"x\":null},\"c\":[]}"},
        {"CRLF line ends", "{\r\n  \"model\": \"sonnet\",\r\n  \"n\": 3.000\r\n}\r\n"},
        {"escapes kept", "{\n  \"t\\u00e9xt\": \"caf\\u00e9 \\ud83d\\ude00 \\/ \\\"q\\\"\",\n"
                         "  \"raw\": \"é\"\n}\n"},
        {"hooks of the user's own",
         "{\n  \"hooks\": {\n    \"PreToolUse\": [\n      {\"matcher\": \"Bash\", \"hooks\": "
         "[{\"type\": \"command\", \"command\": \"~/bin/check.sh\"}]}\n    ],\n"
         "    \"Stop\": [\n      {\n        \"hooks\": [\n          {\"type\": \"command\", "
         "\"command\": \"say done\", \"timeout\": 5.0}\n        ]\n      }\n    ]\n  },\n"
         "  \"env\": {\"RATIO\": 0.250}\n}\n"},
        {"an empty object", "{}"},
        {"an empty object with a line feed", "{}\n"},
        {"hooks before other members",
         "{\"hooks\": {\"Notification\": [{\"hooks\": [{\"command\": \"notify-send hi\"}]}]}, "
         "\"x\": 1.50}"},
    };
    return samples;
}

// Works on text alone, without the disk. The script path is fixed, so connecting twice can be
// compared byte for byte.
QByteArray connectedText(const QByteArray &bytes) {
    return ClaudeHooks::installText(bytes, script);
}

TEST(ClaudeSettingsEdit, ConnectThenDisconnectGivesBackEveryByte) {
    for (const Sample &sample : corpus()) {
        SCOPED_TRACE(sample.name);
        const QByteArray connected = connectedText(sample.bytes);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(connected, &error);
        // The round trip alone would also succeed if installText did nothing, so the text in
        // between must be valid JSON with Quelp's hooks in it.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << connected.toStdString();
        EXPECT_TRUE(ClaudeHooks::isInstalled(document.object()));
        // Connecting again finds nothing to change.
        EXPECT_EQ(connectedText(connected), connected);
        // For "{}" this means that the "hooks" member added by connecting has to vanish along with
        // its entries.
        EXPECT_EQ(ClaudeHooks::uninstallText(connected), sample.bytes) << connected.toStdString();
    }
}

TEST(ClaudeSettingsEdit, EveryByteOutsideQuelpsEntriesStays) {
    // Quelp's own earlier entries (and the earlier product's) go; the user's neighbours stay.
    const QByteArray before =
        "{\n  \"n\": 1.10,\n  \"hooks\": {\n    \"Stop\": [\n      {\"hooks\": [\n"
        "        {\"command\": \"say done\"},\n        {\"command\": \"'/old/ai-wimble-hook.sh' "
        "stop\"}\n      ]},\n      {\"hooks\": [{\"command\": \"'/x/quelp-hook.sh' stop\"}]}\n"
        "    ]\n  }\n}\n";
    // Two kinds of removal at once. The first group loses one entry but keeps "say done"; the
    // second held nothing but a Quelp entry, so the whole group goes.
    const QByteArray after = ClaudeHooks::uninstallText(before);
    // The comma before each removed piece goes with it, since one left behind would make the JSON
    // invalid.
    EXPECT_EQ(after, QByteArray("{\n  \"n\": 1.10,\n  \"hooks\": {\n    \"Stop\": [\n"
                                "      {\"hooks\": [\n        {\"command\": \"say done\"}\n"
                                "      ]}\n    ]\n  }\n}\n"));
    const QByteArray connected = connectedText(before);
    EXPECT_TRUE(connected.startsWith("{\n  \"n\": 1.10,\n"));
    EXPECT_FALSE(connected.contains("ai-wimble-hook"));
    // Connecting clears the old entries before it adds new ones, so disconnecting ends in the same
    // text whether or not a connect came first.
    EXPECT_EQ(ClaudeHooks::uninstallText(connected), after);
}

TEST(ClaudeSettingsEdit, AShapeQuelpCannotEditIsRefused) {
    struct Case {
        QByteArray bytes;
        QString says;
    };
    // The object-level install replaces a "hooks" of the wrong kind, but the text edit refuses it.
    // The last case is refused although its string contains the marker.
    const std::vector<Case> cases = {
        {R"({"hooks": "mine"})", "“hooks” isn't an object"},
        {R"({"hooks": [1, 2]})", "“hooks” isn't an object"},
        {R"({"hooks": {"Stop": {"command": "x"}}})", "“hooks.Stop” isn't a list"},
        {R"({"hooks": {"Notification": "quelp-hook"}})", "“hooks.Notification” isn't a list"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        // Disconnecting must refuse too, as it would have to edit the same unexpected shape.
        for (const bool connecting : {true, false}) {
            try {
                if (connecting)
                    connectedText(c.bytes);
                else
                    ClaudeHooks::uninstallText(c.bytes);
                ADD_FAILURE() << "edited it";
            } catch (const ClaudeHooks::HookError &error) {
                // These inputs are valid JSON, so the error must report their shape and not a
                // failure to parse.
                EXPECT_EQ(error.kind(), ClaudeHooks::HookError::Kind::shape);
                EXPECT_TRUE(error.description().contains(c.says))
                    << error.description().toStdString();
                EXPECT_TRUE(error.description().contains("left untouched"));
            }
        }
    }
}

TEST(JsonSpans, ParsesWhatQtParsesAndRefusesTheRest) {
    // Blank space around the value is accepted, but other text after it is not.
    const std::vector<std::pair<QByteArray, bool>> cases = {
        {"{\"a\": [1, -2.5e3, true, false, null, \"\\u0041\"]}", true},
        {"  [ ]  ", true},
        {"{\"a\": 1,}", false},
        {"{\"a\" 1}", false},
        {"[01]", true}, // leading zero: the reader is lenient here; Qt decides validity first
        {"\"open", false},
        {"{\"a\": tru}", false},
        {"[1] x", false},
    };
    for (const auto &[bytes, ok] : cases) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_EQ(JsonSpans::parse(bytes).has_value(), ok);
    }
    const auto node = JsonSpans::parse("{\"k\\u00e9\": \"v\"}");
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(node->keys.front(), QString::fromUtf8("ké"));
}

// Works in a temporary folder of its own, deleted after each test, and not in the test home.
class ClaudeSettingsFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString claude() const { return dir.filePath(".claude"); }
    QString settings() const { return claude() + "/settings.json"; }
    // Lists hidden files and folders too, so a forgotten temporary file or an unwanted backup
    // shows up in a comparison.
    QStringList entries() const {
        return QDir(claude()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                        QDir::Name);
    }
    // Not const, because the pruning test moves it forward to give each backup its own second.
    QDateTime at = QDateTime(QDate(2025, 3, 1), QTime(9, 0, 0));
};

TEST_F(ClaudeSettingsFiles, OnlyTheNewestTenOfQuelpsBackupsStay) {
    writeBytes(settings(), corpus().front().bytes);
    // It shares the prefix of the backups but has no time after it, so pruning by prefix alone
    // would delete the user's file.
    writeBytes(claude() + "/settings.json.quelp-backup-notes", "the user's own file");
    // Each cycle makes two backups, one second apart, so 200 are made and 190 must be pruned.
    for (int cycle = 0; cycle < 100; ++cycle) {
        ASSERT_TRUE(ClaudeHooks::connect(settings(), script, at).has_value());
        at = at.addSecs(1);
        ASSERT_TRUE(ClaudeHooks::disconnect(settings(), at).has_value());
        at = at.addSecs(1);
    }
    // The 2 in the pattern is the first digit of the year, which leaves the notes file out of the
    // count.
    const QStringList backups =
        QDir(claude()).entryList({"settings.json.quelp-backup-2*"}, QDir::Files, QDir::Name);
    ASSERT_EQ(backups.size(), 10);
    // at was moved on once more after the last disconnect, so the newest backup is one second
    // behind it.
    EXPECT_EQ(backups.last(),
              "settings.json.quelp-backup-" + at.addSecs(-1).toString("yyyyMMdd-HHmmss"));
    EXPECT_TRUE(QFileInfo::exists(claude() + "/settings.json.quelp-backup-notes"));
    EXPECT_EQ(readBytes(settings()), corpus().front().bytes);
}

TEST_F(ClaudeSettingsFiles, ThatSameSecondBackupsPruneInTheOrderMade) {
    writeBytes(settings(), "{}");
    // The first backup gets the plain name and the rest get -2 to -12. Ten may stay, so the plain
    // one and -2 must go. By name alone -10 sorts before -2, so the number has to be compared as a
    // number.
    for (int i = 0; i < 12; ++i)
        ClaudeHooks::backup(settings(), at);
    const QStringList left =
        QDir(claude()).entryList({"settings.json.quelp-backup-*"}, QDir::Files, QDir::Name);
    EXPECT_EQ(left.size(), 10);
    EXPECT_FALSE(left.contains("settings.json.quelp-backup-20250301-090000"));
    EXPECT_FALSE(left.contains("settings.json.quelp-backup-20250301-090000-2"));
    EXPECT_TRUE(left.contains("settings.json.quelp-backup-20250301-090000-12"));
}

// Faults: each leaves the file exactly as it was, makes no backup and says why.
TEST_F(ClaudeSettingsFiles, AFileUnderAFaultStaysAsItWas) {
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *says;
    };
    // The bytes ff and fe never occur in UTF-8; reading them as replacement characters and saving
    // would change the user's text. "[1, 2]" is valid JSON but gets the same message, because the
    // top level must be an object.
    const std::vector<Case> cases = {
        {"truncated", "{\n  \"model\": \"opus\",\n  \"hooks\": {\"Stop\": [", "isn't valid JSON"},
        {"invalid UTF-8", "{\"model\": \"op\xff\xfeus\"}", "isn't valid JSON"},
        {"not an object", "[1, 2]", "isn't valid JSON"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(settings(), c.bytes);
        for (const bool connecting : {true, false}) {
            try {
                if (connecting)
                    ClaudeHooks::connect(settings(), script, at);
                else
                    ClaudeHooks::disconnect(settings(), at);
                ADD_FAILURE() << "edited it";
            } catch (const ClaudeHooks::Failure &failure) {
                EXPECT_TRUE(failure.description().contains(c.says))
                    << failure.description().toStdString();
            }
        }
        EXPECT_EQ(readBytes(settings()), c.bytes);
        // Neither a backup nor a temporary file may lie beside the settings after a refusal.
        EXPECT_EQ(entries(), QStringList{"settings.json"});
    }
}

TEST_F(ClaudeSettingsFiles, AFolderInItsPlaceIsNotTouched) {
    // The inner folder makes it noticeable if the folder in the file's place were removed or
    // replaced.
    QDir().mkpath(settings() + "/inside");
    try {
        ClaudeHooks::connect(settings(), script, at);
        ADD_FAILURE() << "connected";
    } catch (const ClaudeHooks::FileError &error) {
        EXPECT_TRUE(error.description().contains("a folder is in its place"));
    }
    EXPECT_TRUE(QFileInfo(settings() + "/inside").isDir());
    EXPECT_EQ(entries(), QStringList{"settings.json"});
}

TEST_F(ClaudeSettingsFiles, AnUnreadableFileIsNotTouched) {
    const QByteArray original = "{\"model\": \"opus\"}";
    writeBytes(settings(), original);
    ::chmod(QFile::encodeName(settings()).constData(), 0);
    ::chown(QFile::encodeName(dir.path()).constData(), AsNobody::kUid, AsNobody::kGid);
    ::chown(QFile::encodeName(claude()).constData(), AsNobody::kUid, AsNobody::kGid);
    {
        // Mode 0 doesn't stop root, so both calls run as another user while this object lives.
        // That user was given the two folders, so the failure comes from the file's own mode and
        // not from a closed folder. The scope must end before readBytes, which has to get past
        // mode 0.
        AsNobody nobody;
        EXPECT_THROW(ClaudeHooks::connect(settings(), script, at), ClaudeHooks::FileError);
        EXPECT_THROW(ClaudeHooks::disconnect(settings(), at), ClaudeHooks::FileError);
    }
    EXPECT_EQ(readBytes(settings()), original);
    EXPECT_EQ(entries(), QStringList{"settings.json"});
}

TEST_F(ClaudeSettingsFiles, ALinkIsWrittenThroughAndKept) {
    const QString target = dir.filePath("dotfiles/settings.json");
    writeBytes(target, corpus().front().bytes);
    QDir().mkpath(claude());
    ASSERT_TRUE(QFile::link("../dotfiles/settings.json", settings()));
    ASSERT_TRUE(ClaudeHooks::connect(settings(), script, at).has_value());
    EXPECT_TRUE(QFileInfo(settings()).isSymLink());
    EXPECT_TRUE(readBytes(target).contains("quelp-hook"));
    ASSERT_TRUE(ClaudeHooks::disconnect(settings(), at.addSecs(1)).has_value());
    EXPECT_TRUE(QFileInfo(settings()).isSymLink());
    // The target gets back its exact bytes, so editing through the link keeps the layout just as
    // editing a plain file does.
    EXPECT_EQ(readBytes(target), corpus().front().bytes);
}

TEST_F(ClaudeSettingsFiles, AFullDiskKeepsTheFileAndLeavesNoCopies) {
    // Mounted at .claude, so the settings file and whatever is written beside it share the same
    // small space.
    SmallDisk disk(claude(), 64);
    ASSERT_TRUE(disk.mounted());
    // Has to come before fill(), which leaves no room for it.
    writeBytes(settings(), corpus().front().bytes);
    disk.fill();
    try {
        ClaudeHooks::connect(settings(), script, at);
        ADD_FAILURE() << "connected on a full disk";
    } catch (const ClaudeHooks::FileError &error) {
        EXPECT_TRUE(error.description().contains("the disk is full"))
            << error.description().toStdString();
    }
    EXPECT_EQ(readBytes(settings()), corpus().front().bytes);
    // .filler is the file that takes up the space. Nothing else may be left, so a half-written
    // backup or temporary file has to be deleted when the write fails.
    EXPECT_EQ(entries(), (QStringList{".filler", "settings.json"}));
}

} // namespace
