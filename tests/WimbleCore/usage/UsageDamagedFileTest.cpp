/*
 * Each test writes counts through a store, breaks the file on disk with damage(), then loads or
 * saves and compares the result, the file and the backup folder with what was there before. The
 * first save has no earlier file to copy, so one save means no backup and two saves mean a backup
 * of the first. The table-driven tests reset the home folder per case, because leftover backups
 * would change the outcome of the next case.
 */
#include "tests/WimbleCore/usage/UsageStoreFixture.h"

#include <QJsonDocument>
#include <QJsonObject>

// Every kind of damage to the counts file, with and without a good backup: recovered or started
// clean, never a crash, and never a good copy replaced by a bad file.

namespace {

enum class Damage { truncated, flippedByte, wrongChecksum, notJson, emptyFile, folder };

struct Case {
    const char *name;
    Damage damage;
    // Must match the text the store puts into its load result; it also decides how many set-aside
    // files are expected.
    const char *reason;
};

const Case cases[] = {
    {"truncated", Damage::truncated, "damaged"},
    {"flipped byte", Damage::flippedByte, "damaged"},
    {"wrong checksum", Damage::wrongChecksum, "damaged"},
    {"not JSON", Damage::notJson, "damaged"},
    {"empty file", Damage::emptyFile, "empty"},
};
// A folder in the file's place is not damage: see AFolderInItsPlaceIsNeitherEmptyNorRestoredOver.

QByteArray damaged(const QByteArray &good, Damage damage) {
    switch (damage) {
    case Damage::truncated:
        return good.left(good.size() / 2);
    case Damage::flippedByte: {
        QByteArray bytes = good;
        // The records are a JSON string inside JSON, so their quotes are escaped. In compact text,
        // 8 letters, a backslash, a quote, a colon and a bracket put offset 12 on the first digit
        // of the first time.
        const auto at = bytes.indexOf("messages") + 12; // inside the records text
        // Flipping the lowest bit turns one digit into another, such as '1' (0x31) into '0'
        // (0x30), so the outer JSON still parses and the checksum has to catch the change.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        return bytes;
    }
    case Damage::wrongChecksum: {
        QJsonObject object = QJsonDocument::fromJson(good).object();
        // insert replaces the existing value, so the records stay intact and just the checksum
        // disagrees with them.
        object.insert("checksum", UsageStore::checksum("something else"));
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    case Damage::notJson:
        return "this is not JSON";
    case Damage::emptyFile:
    // No bytes can stand for a folder; damage() creates it without calling this function.
    case Damage::folder:
        return {};
    }
    return {};
}

} // namespace

class DamagedFileTest : public UsageStoreFixture {
protected:
    void damage(const QByteArray &good, Damage kind) {
        // The old file has to go first, or mkpath could not create a folder under the same name.
        QFile::remove(path);
        if (kind == Damage::folder)
            ASSERT_TRUE(QDir().mkpath(path + "/inside"));
        else
            writeRaw(path, damaged(good, kind));
    }

    // Every copy in the backups folder, by name, with its bytes.
    QMap<QString, QByteArray> copies(UsageStore &s) const {
        QMap<QString, QByteArray> all;
        for (const QString &copy : s.backupFiles())
            all.insert(copy, read(copy));
        return all;
    }
};

TEST_F(DamagedFileTest, RecoveredFromTheNewestGoodCopy) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv::resetHome();
        UsageStore s = store();
        const auto expected = records(2);
        s.save(expected);
        // Saving three messages first copies the file with two, so two is what recovery can bring
        // back; the third was in the damaged file alone.
        s.save(records(3)); // the copy holds the first
        const QByteArray good = read(path);
        damage(good, c.damage);
        // Taken after the damage and before the load, so the comparison below shows that recovery
        // neither adds, drops nor rewrites a backup.
        const auto before = copies(s);

        const auto loaded = s.load();
        EXPECT_EQ(loaded.result, UsageStore::LoadResult::restored(c.reason));
        EXPECT_EQ(loaded.records, expected);
        EXPECT_EQ(copies(s), before);
        // With a good backup, an empty file is replaced without being set aside; the other kinds
        // leave one damaged- file.
        EXPECT_EQ(names("damaged-").size(), QString(c.reason) == "damaged" ? 1 : 0);

        // The next save keeps the restored counts, heals the file and copies only good files.
        clock = clock.addSecs(1);
        const auto merged = s.save(loaded.records);
        EXPECT_EQ(merged, expected);
        EXPECT_EQ(s.load().result, UsageStore::LoadResult::fine());
        for (const QString &copy : s.backupFiles())
            EXPECT_TRUE(UsageStore::decode(read(copy))) << copy.toStdString();
        // read() gives empty bytes for a missing file, so a backup that vanished fails here as
        // well as one that changed.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(read(it.key()), it.value());
    }
}

TEST_F(DamagedFileTest, WithoutCopiesStartsClean) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv::resetHome();
        UsageStore s = store();
        s.save(records(2));
        // read(path) is evaluated before damage() removes the file, so the good bytes are still
        // available to damage.
        damage(read(path), c.damage);

        const auto loaded = s.load();
        EXPECT_EQ(loaded.result, UsageStore::LoadResult::lost(c.reason));
        EXPECT_TRUE(loaded.records.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path)); // set aside, not deleted
        // Without a backup even the empty file is set aside, unlike in the recovery test above.
        EXPECT_EQ(names("damaged-").size(), 1);

        // The result equals the new records exactly, so nothing from the lost file was merged in.
        EXPECT_EQ(s.save(records(1)), records(1));
        EXPECT_EQ(s.load().result, UsageStore::LoadResult::fine());
    }
}

TEST_F(DamagedFileTest, SaveSetsADamagedFileAsideAndMergesTheCopy) {
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv::resetHome();
        UsageStore s = store();
        s.save(records(2));
        // The same counts are saved twice because the second save is what makes the backup.
        s.save(records(2));
        damage(read(path), c.damage);
        const auto before = copies(s);

        ServiceUsageRecord geminiOnly;
        geminiOnly.messages = {clock};
        // There is no load in between: save itself meets the damaged file, and the Claude counts
        // missing from memory can come from the backup.
        const auto merged = s.save({{UsageServiceID::gemini, geminiOnly}});
        EXPECT_EQ(merged.value(UsageServiceID::claude), records(2).value(UsageServiceID::claude));
        EXPECT_EQ(names("damaged-").size(), 1);
        EXPECT_EQ(s.load().records, merged);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(read(it.key()), it.value());
    }
}

TEST_F(DamagedFileTest, AFolderInItsPlaceIsNeitherEmptyNorRestoredOver) {
    UsageStore s = store();
    s.save(records(2));
    s.save(records(3));
    // The inner folder gives the test something to find afterwards, proving that the folder was
    // left in place with its contents.
    damage({}, Damage::folder);
    const auto loaded = s.load();
    EXPECT_EQ(loaded.result, UsageStore::LoadResult::unreadable("a folder is in its place"));
    EXPECT_TRUE(loaded.records.isEmpty());
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
    EXPECT_TRUE(names("damaged-").isEmpty());
}
