// Test helper: loads the counts file, then counts one Claude message after another and saves
// after each, forever, printing "saved <n>" once save <n> has returned. The kill test stops it
// with SIGKILL at random moments.
//   usage_save_loop <counts file> <first message time, ms since 1970>
#include "WimbleCore/usage/UsageCounter.h"
#include "WimbleCore/usage/UsageDate.h"
#include "WimbleCore/usage/UsageStore.h"

#include <QString>
#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 3)
        return 2;
    UsageStore store(QString::fromLocal8Bit(argv[1]));
    const qint64 base = QByteArray(argv[2]).toLongLong();
    const UsageStore::Loaded loaded = store.load();
    UsageStore::Records records = loaded.records;
    const auto first = records.value(UsageServiceID::claude).messages.size() + 1;
    std::printf("loaded %s\n", qPrintable(loaded.result.text()));
    std::fflush(stdout);
    for (qsizetype n = first;; ++n) {
        ServiceUsageRecord record = records.value(UsageServiceID::claude);
        UsageCounter::record(record, UsageDate::fromMSecs(base + n * 1000), UsageServiceID::claude);
        records.insert(UsageServiceID::claude, record);
        records = store.save(records);
        std::printf("saved %lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}
