// Test helper: loads the counts file, then counts one Claude message after another and saves
// after each, forever, printing "saved <n>" once save <n> has returned. The kill test stops it
// with SIGKILL at random moments. With "journal", each count goes through the journal (and a
// full save only when that is due), as the meter saves.
//   usage_save_loop <counts file> <first message time, ms since 1970> [journal]
#include "WimbleCore/usage/UsageCounter.h"
#include "WimbleCore/usage/UsageDate.h"
#include "WimbleCore/usage/UsageStore.h"

#include <QString>
#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 3 && argc != 4)
        return 2;
    const bool journal = argc == 4 && QByteArray(argv[3]) == "journal";
    UsageStore store(QString::fromLocal8Bit(argv[1]));
    const qint64 base = QByteArray(argv[2]).toLongLong();
    const UsageStore::Loaded loaded = store.load();
    UsageStore::Records records = loaded.records;
    const auto first = records.value(UsageServiceID::claude).messages.size() + 1;
    std::printf("loaded %s\n", qPrintable(loaded.result.text()));
    std::fflush(stdout);
    for (qsizetype n = first;; ++n) {
        ServiceUsageRecord record = records.value(UsageServiceID::claude);
        const QDateTime at = UsageDate::fromMSecs(base + n * 1000);
        UsageCounter::record(record, at, UsageServiceID::claude);
        records.insert(UsageServiceID::claude, record);
        if (!journal)
            records = store.save(records);
        else if (auto merged = store.record({{UsageServiceID::claude, at, std::nullopt}}, records))
            records = *merged;
        std::printf("saved %lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}
