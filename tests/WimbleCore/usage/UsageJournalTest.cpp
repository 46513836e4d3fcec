// The journal beside the counts file: counts appended to it come back at the next load, whatever
// happened to the file or to the journal's last line, and never twice.
#include "WimbleCore/usage/UsageCounter.h"
#include "tests/WimbleCore/usage/UsageStoreFixture.h"

namespace {

class JournalTest : public UsageStoreFixture {
protected:
    // Counts `count` Claude messages one second apart through the journal, as the meter does.
    UsageStore::Records count(UsageStore &s, UsageStore::Records records, int count) {
        for (int i = 0; i < count; ++i) {
            clock = clock.addSecs(1);
            ServiceUsageRecord record = records.value(UsageServiceID::claude);
            UsageCounter::record(record, clock, UsageServiceID::claude);
            records.insert(UsageServiceID::claude, record);
            if (auto merged = s.record({{UsageServiceID::claude, clock, std::nullopt}}, records))
                records = *merged;
        }
        return records;
    }
    static qsizetype messages(const UsageStore::Records &records) {
        return records.value(UsageServiceID::claude).messages.size();
    }
};

} // namespace

TEST_F(JournalTest, CountsComeBackAtLoadOnceEach) {
    struct Case {
        const char *name;
        std::function<void(const QString &counts, const QString &journal)> harm;
        qsizetype expected;
        UsageStore::LoadResult::Kind kind;
    };
    const QList<Case> cases{
        {"nothing happened", [](const QString &, const QString &) {}, 5,
         UsageStore::LoadResult::Kind::fine},
        {"the last line torn",
         [](const QString &, const QString &journal) {
             QByteArray bytes = read(journal);
             bytes.chop(10);
             writeRaw(journal, bytes);
         },
         4, UsageStore::LoadResult::Kind::fine},
        {"the counts file damaged, no copy yet",
         [](const QString &counts, const QString &) { writeRaw(counts, "{\"format\":2,\"che"); }, 5,
         UsageStore::LoadResult::Kind::restored},
        {"a journal that continues another file",
         [](const QString &counts, const QString &) {
             // The file folded with a name of its own: this journal was folded already.
             const auto contents = UsageStore::decode(read(counts));
             writeRaw(counts, UsageStore::encode(contents->records, false, "another"));
         },
         1, UsageStore::LoadResult::Kind::fine},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv::resetHome();
        UsageStore s = store();
        const UsageStore::Records counted = count(s, {}, 5);
        ASSERT_EQ(messages(counted), 5);
        c.harm(path, s.journal());
        const UsageStore::Loaded loaded = store().load();
        EXPECT_EQ(messages(loaded.records), c.expected);
        EXPECT_EQ(loaded.result.kind, c.kind) << loaded.result.text().toStdString();
        // Folded at load: a second load finds the same in the file alone.
        EXPECT_EQ(messages(store().load().records), c.expected);
        const auto file = UsageStore::decode(read(path));
        ASSERT_TRUE(file);
        EXPECT_EQ(messages(file->records), c.expected);
    }
}

TEST_F(JournalTest, AJournalPastItsSizeIsFoldedIntoTheFile) {
    UsageStore s = store();
    const int many = int(UsageStore::foldBytes / 40); // more lines than a journal holds
    const UsageStore::Records counted = count(s, {}, many);
    EXPECT_LT(QFileInfo(s.journal()).size(), UsageStore::foldBytes);
    // The file alone holds the counts up to the last fold, the journal the rest.
    const qsizetype inFile = messages(UsageStore::decode(read(path))->records);
    EXPECT_GT(inFile, 1);
    EXPECT_LT(inFile, many);
    EXPECT_EQ(messages(*s.onDisk()), many);
    EXPECT_EQ(messages(store().load().records), many);
}
