/*
 * Runs the one-time carry-over of an earlier program's settings, data files and Claude Code hooks
 * on real files in a home that is reset for each test. A test lays down the old files, calls
 * run(), then reads the result back through new QSettings objects or as raw bytes. The returned
 * list names what was carried over, and the same list is stored beside a done marker. Once that
 * marker is stored, a later run leaves everything alone, so old files must be in place before the
 * first run().
 */
#include "Quelp/migration/LegacyMigration.h"

#include "Quelp/claude/ClaudeCodeConnector.h"
#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/claude/ClaudeHooks.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

// In a raw literal the backslashes reach the file as written, so the JSON holds escaped quotes
// around a script path that contains a space. The "model" member has nothing to do with hooks: it
// shows that replacing them keeps the user's other settings.
const QByteArray legacyHooks = R"({"hooks": {
    "Stop": [{"hooks": [{"type": "command", "command": "\"/x/AI Wimble/ai-wimble-hook.sh\" stop"}]}],
    "Notification": [{"hooks": [{"type": "command", "command": "\"/x/AI Wimble/ai-wimble-hook.sh\" notification"}]}]},
  "model": "opus"})";

class Migration : public ::testing::Test {
protected:
    // The home is reset first because the settings path and the default sources are both built
    // from it.
    void SetUp() override {
        TestEnv::resetHome();
        // A settings file of its own per test, so that no cached copy of an earlier one answers.
        static int counter = 0;
        // The counter is static, so it goes on across the tests of one process: Quelp-1.ini, then
        // Quelp-2.ini.
        appPath = TestEnv::home() + QStringLiteral("/.config/Quelp/Quelp-%1.ini").arg(++counter);
        app = std::make_unique<QSettings>(appPath, QSettings::IniFormat);
        sources = LegacyMigration::defaultSources();
    }

    QStringList run() { return LegacyMigration::runIfNeeded(*app, sources, connector); }
    QString settingsJson() const { return TestEnv::home() + "/.claude/settings.json"; }
    // The stored item list as a fresh reader of the file sees it.
    QStringList storedItems() const {
        // QSettings objects on the same path in one process share their data, so this sees what
        // was set through app without an explicit sync().
        return QSettings(appPath, QSettings::IniFormat)
            .value(LegacyMigration::itemsKey)
            .toStringList();
    }

    QString appPath;
    std::unique_ptr<QSettings> app;
    LegacyMigration::Sources sources;
    ClaudeCodeConnector connector;
};

} // namespace

TEST_F(Migration, AFreshMachineOnlyStoresTheMarker) {
    EXPECT_EQ(run(), QStringList{});
    const QSettings stored(appPath, QSettings::IniFormat);
    EXPECT_TRUE(stored.value(LegacyMigration::doneKey).toBool());
    // An absent key also reads as an empty list, so only contains() tells a stored empty list from
    // nothing stored.
    EXPECT_TRUE(stored.contains(LegacyMigration::itemsKey));
    EXPECT_EQ(storedItems(), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(settingsJson()));
}

TEST_F(Migration, CarriesSettingsFilesAndHooksOverOnce) {
    EXPECT_EQ(sources.legacyDomainPath, TestEnv::home() + "/.config/com.aiwimble.mac.ini");
    EXPECT_EQ(sources.legacyFolder, TestEnv::home() + "/.local/share/AI Wimble");
    {
        // The inner scope destroys this object before run(), which writes its four keys out to the
        // file.
        QSettings legacy(sources.legacyDomainPath, QSettings::IniFormat);
        legacy.setValue("playful", false);
        legacy.setValue("hotKeyCode", 3);
        legacy.setValue("customWords", QStringList{"acme", "zebra"});
        legacy.setValue("someOldKey", "kept as it was");
    }
    // Set on both sides, 3 in the old file and 5 here. The new value wins and is not counted, so
    // four old keys give "3 settings".
    app->setValue("hotKeyCode", 5);
    writeBytes(sources.legacyFolder + "/instructions.json", "[\"old\"]");
    writeBytes(sources.legacyFolder + "/LocalSecrets.json", "{\"k\":\"v\"}");
    // Mode 0644 on purpose: the copy must come out as 0600 and not inherit the wider rights.
    QFile::setPermissions(sources.legacyFolder + "/LocalSecrets.json",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
    writeBytes(sources.legacyFolder + "/usage-counts.json", "{\"old\":1}");
    // This file exists in both folders, so the new one stays and its name is missing from the
    // expected list.
    writeBytes(sources.supportFolder + "/usage-counts.json", "{\"new\":1}");
    writeBytes(settingsJson(), legacyHooks);

    const QStringList expected{"3 settings", "instructions.json", "LocalSecrets.json",
                               "Claude Code connection"};
    EXPECT_EQ(run(), expected);
    EXPECT_EQ(storedItems(), expected);

    const QSettings stored(appPath, QSettings::IniFormat);
    EXPECT_EQ(stored.value("playful").toBool(), false);
    EXPECT_EQ(stored.value("hotKeyCode").toInt(), 5);
    EXPECT_EQ(stored.value("customWords").toStringList(), (QStringList{"acme", "zebra"}));
    EXPECT_EQ(stored.value("someOldKey").toString(), "kept as it was");

    EXPECT_EQ(readBytes(sources.supportFolder + "/instructions.json"), QByteArray("[\"old\"]"));
    EXPECT_EQ(readBytes(sources.supportFolder + "/usage-counts.json"), QByteArray("{\"new\":1}"));
    struct stat info {};
    ASSERT_EQ(
        ::stat(QFile::encodeName(sources.supportFolder + "/LocalSecrets.json").constData(), &info),
        0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The earlier hooks are replaced by Quelp's; the user's other members stay.
    const QJsonObject claude = ClaudeHooks::read(settingsJson());
    EXPECT_FALSE(ClaudeHooks::hasLegacyHooks(claude));
    EXPECT_TRUE(ClaudeHooks::isInstalled(claude));
    EXPECT_EQ(claude["model"].toString(), "opus");
    EXPECT_TRUE(connector.connected());

    // The earlier domain and folder are left as they were.
    EXPECT_TRUE(QFileInfo::exists(sources.legacyFolder + "/instructions.json"));
    // All four keys are still there: settings are copied, not moved.
    EXPECT_EQ(QSettings(sources.legacyDomainPath, QSettings::IniFormat).allKeys().size(), 4);

    // A second start reads and copies nothing, and the stored list stays.
    writeBytes(sources.legacyFolder + "/usage-plans.json", "{}");
    // Puts the old hooks back by hand. A second run that ignored the marker would replace them and
    // also copy usage-plans.json.
    writeBytes(settingsJson(), legacyHooks);
    EXPECT_EQ(run(), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(sources.supportFolder + "/usage-plans.json"));
    EXPECT_TRUE(ClaudeHooks::hasLegacyHooks(ClaudeHooks::read(settingsJson())));
    EXPECT_EQ(storedItems(), expected);
}

// The only old key is already set in the new file, so zero settings are copied and the list stays
// empty instead of saying "0 settings".
TEST_F(Migration, NoSettingsCopiedMeansNoSettingsItem) {
    {
        QSettings legacy(sources.legacyDomainPath, QSettings::IniFormat);
        legacy.setValue("playful", false);
    }
    app->setValue("playful", true);
    EXPECT_EQ(run(), QStringList{});
    EXPECT_EQ(QSettings(appPath, QSettings::IniFormat).value("playful").toBool(), true);
}

TEST_F(Migration, TheConnectionIsListedOnlyWhenConnectingSucceeded) {
    writeBytes(settingsJson(), legacyHooks);
    // Makes a folder at the very path where the script file belongs, so writing the script fails.
    QDir().mkpath(connector.scriptPath()); // the hook script cannot be written
    EXPECT_EQ(run(), QStringList{});
    EXPECT_TRUE(connector.message().has_value());
    // The earlier hooks are still there, untouched.
    EXPECT_EQ(readBytes(settingsJson()), legacyHooks);
    // The marker is stored even though connecting failed, so the carry-over counts as done all the
    // same.
    EXPECT_TRUE(QSettings(appPath, QSettings::IniFormat).value(LegacyMigration::doneKey).toBool());
}

TEST_F(Migration, AnUnreadableClaudeSettingsFileSkipsTheHooks) {
    // The text contains the old hook's name but is not valid JSON. The hooks are skipped without a
    // connector message, and the file keeps its bytes.
    writeBytes(settingsJson(), "{ ai-wimble-hook");
    EXPECT_EQ(run(), QStringList{});
    EXPECT_FALSE(connector.message().has_value());
    EXPECT_EQ(readBytes(settingsJson()), QByteArray("{ ai-wimble-hook"));
}
