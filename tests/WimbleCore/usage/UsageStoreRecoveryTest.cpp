/*
 * These tests follow the store through a file's life: first start, rotation of backups, recovery,
 * reset, merging and a failed write. Save copies the previous file before writing the new one, so
 * backups run one save behind, and many expected values rest on that. Time comes from the
 * fixture's clock, which makes backup names predictable and lets a test cross days at will.
 */
#include "tests/WimbleCore/usage/UsageStoreFixture.h"

#include <csignal>
#include <sys/resource.h>

using RecoveryTest = UsageStoreFixture;
using LoadResult = UsageStore::LoadResult;

TEST_F(RecoveryTest, FirstStartThenCopiesTrailTheFile) {
    UsageStore s = store();
    const auto loaded = s.load();
    EXPECT_TRUE(loaded.records.isEmpty());
    EXPECT_EQ(loaded.result, LoadResult::newStart());
    EXPECT_EQ(s.save(records(1)), records(1));
    EXPECT_TRUE(s.backupFiles().isEmpty());
    const QByteArray first = read(path);
    clock = clock.addSecs(60);
    s.save(records(2));
    // The stamp is the time of the save that made the copy, 12:01, while the content is the file
    // from the save before. The first copy of a day is stored both as recent and as daily.
    EXPECT_EQ(names("recent-"), QStringList{"recent-20260310-120100-000.json"});
    EXPECT_EQ(names("daily-"), QStringList{"daily-20260310-120100-000.json"});
    EXPECT_EQ(read(s.backupFiles().first()), first);
    EXPECT_EQ(s.load().result, LoadResult::fine());
}

TEST_F(RecoveryTest, SameMillisecondRotationAndDailyCopies) {
    UsageStore s = store();
    s.save(records(1));
    s.save(records(2));
    s.save(records(3));
    // The clock stood still, so the second copy would have had the same name; it takes the next
    // millisecond instead of overwriting the first.
    EXPECT_EQ(names("recent-"),
              (QStringList{"recent-20260310-120000-000.json", "recent-20260310-120000-001.json"}));
    for (int i = 0; i < 6; ++i) {
        clock = clock.addSecs(1);
        s.save(records(4 + i));
    }
    EXPECT_EQ(names("recent-").size(), UsageStore::keepRecent);
    // Eight copies were made: two at 12:00:00 and one at each of the seconds 1 to 6. Dropping the
    // oldest three leaves seconds 2 to 6.
    EXPECT_EQ(names("recent-").first(), "recent-20260310-120002-000.json");
    EXPECT_EQ(names("daily-").size(), 1);
    for (int day = 1; day <= 5; ++day) {
        clock = clock.addDays(1);
        s.save(records(1));
    }
    EXPECT_EQ(names("daily-").size(), UsageStore::keepDaily);
    // Daily copies were made on 10 to 15 March, one a day, and the oldest two are gone. The time
    // 12:00:06 is left over from the loop above.
    EXPECT_EQ(names("daily-").first(), "daily-20260312-120006-000.json");
}

TEST_F(RecoveryTest, DamagedFilesAreSetAsideAndTheTwoNewestKept) {
    UsageStore s = store();
    const auto first = records(1);
    s.save(first);
    s.save(records(2)); // a good copy of the first
    for (int i = 0; i < 3; ++i) {
        clock = clock.addSecs(1);
        // This is well-formed JSON with a known format, so the checksum is what marks it as
        // damaged.
        writeRaw(path, "{\"format\":2,\"checksum\":\"00\",\"records\":\"{}\"}");
        const auto loaded = s.load();
        EXPECT_EQ(loaded.result, LoadResult::restored("damaged"));
        EXPECT_EQ(loaded.records, first);
        EXPECT_EQ(loaded.result.text(), "restored(\"damaged\")");
    }
    // The files set aside at seconds 1, 2 and 3 exceed the limit by one, and the oldest goes.
    EXPECT_EQ(names("damaged-"), (QStringList{"damaged-20260310-120002-000.json",
                                              "damaged-20260310-120003-000.json"}));
    // No save happened since the last recovery, so load itself must have written the restored
    // counts back.
    EXPECT_EQ(s.load().result, LoadResult::fine());
}

TEST_F(RecoveryTest, EmptyFileBringsBackYesterday) {
    UsageStore s = store();
    s.save(records(5));
    s.save(records(5)); // copy of the first
    clock = clock.addDays(1);
    // The file is valid but has no counts and no reset mark. While a good backup has counts, that
    // is taken as a loss, not as the user's wish.
    writeRaw(path, UsageStore::encode({}, false));
    const auto loaded = s.load();
    EXPECT_EQ(loaded.result, LoadResult::restored("empty"));
    EXPECT_EQ(loaded.records.value(UsageServiceID::claude).messages.size(), 5);
}

TEST_F(RecoveryTest, MissingFileAndLoadOutcomes) {
    UsageStore s = store();
    s.save(records(2));
    s.save(records(2));
    QFile::remove(path);
    EXPECT_EQ(s.load().result, LoadResult::restored("missing"));
    EXPECT_EQ(s.load().result, LoadResult::fine());

    // Copies that are all bad: lost.
    for (const QString &copy : s.backupFiles())
        writeRaw(copy, "garbage");
    QFile::remove(path);
    // The backups exist but none can be decoded, so the result is lost rather than a new start.
    EXPECT_EQ(s.load().result, LoadResult::lost("missing"));
    writeRaw(path, UsageStore::encode({}, false));
    // An empty valid file with no good backup to set against it counts as a new start.
    EXPECT_EQ(s.load().result, LoadResult::newStart());
}

TEST_F(RecoveryTest, ResetClearsForGood) {
    UsageStore s = store();
    s.save(records(3));
    s.save(records(4));
    // A set-aside file can hold old counts too, so reset has to clear it along with the backups.
    writeRaw(folder + "/Usage backups/damaged-20260101-000000-000.json", "x");
    EXPECT_TRUE(s.reset());
    EXPECT_FALSE(QFileInfo::exists(s.backups()));
    const auto loaded = s.load();
    EXPECT_TRUE(loaded.records.isEmpty());
    // The file is as empty as in the tests above, but its reset mark makes the emptiness intended:
    // the result is fine, not a new start.
    EXPECT_EQ(loaded.result, LoadResult::fine());
    EXPECT_EQ(s.save(records(1)), records(1));
    EXPECT_TRUE(s.backupFiles().isEmpty()); // the empty reset file is not copied
    // The mark must go with the next save, or a later loss of counts would pass for a reset.
    EXPECT_FALSE(UsageStore::decode(read(path))->reset);
}

TEST_F(RecoveryTest, FailedResetWriteKeepsTheBackups) {
    UsageStore s = store();
    s.save(records(3));
    s.save(records(4));
    QFile::remove(path);
    QDir().mkpath(path); // a folder where the file should be: the reset file cannot be written
    EXPECT_FALSE(s.reset());
    // One recent and one daily copy, both of the first save. Reset may delete them only once the
    // empty file is written, or a failure would lose everything.
    EXPECT_EQ(s.backupFiles().size(), 2);
    QDir(path).removeRecursively();
    // With the folder gone the file is missing, so load restores the backup: three messages, since
    // the save of four was never copied.
    EXPECT_EQ(s.load().records, records(3));
}

TEST_F(RecoveryTest, MergeBringsBackWhatMemoryLacks) {
    UsageStore s = store();
    ServiceUsageRecord disk;
    disk.messages = {clock.addDays(-3), clock.addDays(-9), clock.addSecs(-10)};
    disk.windowStart = clock.addSecs(-10);
    disk.observations = {LimitObservation(clock.addDays(-2), LimitScope::weekly, 3, 40)};
    ServiceUsageRecord geminiDisk;
    geminiDisk.observations = {LimitObservation(clock.addDays(-20), LimitScope::weekly, 0, 50)};
    s.save({{UsageServiceID::claude, disk}, {UsageServiceID::gemini, geminiDisk}});

    ServiceUsageRecord memory;
    memory.messages = {clock.addSecs(-10)}; // the same millisecond as a disk message
    const UsageStore::Records merged = s.save({{UsageServiceID::claude, memory}});
    const ServiceUsageRecord &claude = merged.value(UsageServiceID::claude);
    // The nine-day-old message is too old to return, the shared millisecond counts once, and the
    // result is in time order.
    EXPECT_EQ(claude.messages, (QList<QDateTime>{clock.addDays(-3), clock.addSecs(-10)}));
    EXPECT_EQ(claude.windowStart, clock.addSecs(-10)); // taken from the disk along with its message
    EXPECT_EQ(claude.observations.size(), 1);
    const ServiceUsageRecord &gemini = merged.value(UsageServiceID::gemini);
    // A service absent from memory comes back whole, and its 20-day-old observation is not dropped
    // by the age limit that applies to messages.
    EXPECT_EQ(gemini.observations, geminiDisk.observations);
    EXPECT_FALSE(gemini.windowStart);

    // Items the caller may have removed stay removed.
    const auto kept = s.save({{UsageServiceID::claude, ServiceUsageRecord()}}, clock.addDays(-1),
                             {UsageStore::ms(clock.addDays(-3))});
    EXPECT_TRUE(kept.value(UsageServiceID::claude).messages.isEmpty());
}

TEST_F(RecoveryTest, FiveOwnObservationsWin) {
    UsageStore s = store();
    ServiceUsageRecord disk;
    disk.observations = {LimitObservation(clock.addSecs(-1), LimitScope::window, 9, 9)};
    s.save({{UsageServiceID::claude, disk}});
    ServiceUsageRecord memory;
    for (int i = 1; i <= 5; ++i)
        memory.observations.append(
            LimitObservation(clock.addSecs(-100 * i), LimitScope::window, i, i));
    // The disk observation is newer than the five in memory, yet it is not added: a full set of
    // five is kept as it is, in its own order.
    EXPECT_EQ(s.save({{UsageServiceID::claude, memory}}).value(UsageServiceID::claude), memory);
}

TEST_F(RecoveryTest, FailedWritePutsBackTheNewestCopy) {
    UsageStore s = store();
    s.save(records(1));
    s.save(records(1));
    const QByteArray before = read(path);
    // A file-size limit just above the current file lets the copy of it be written and makes
    // the write of the larger new records fail.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the test
    // process.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again. The 39 extra messages
    // need far more than 16 bytes.
    small.rlim_cur = static_cast<rlim_t>(before.size() + 16);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Nothing between the two setrlimit calls may leave the test early, or the limit would stay on
    // for the tests that follow.
    const auto merged = s.save(records(40));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The caller still gets the merged counts although they did not reach the disk, so a later
    // save can write them.
    EXPECT_EQ(merged, records(40));
    EXPECT_EQ(read(path), before);
    EXPECT_EQ(read(s.backupFiles().first()), before);
    EXPECT_EQ(s.load().result, LoadResult::fine());
}
