// The cost of one save and one load of the counts file holding a year of counts for three
// services (60 messages a day each, a limit event a week), in a temporary folder.
#include "WimbleCore/usage/UsageStore.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int days = 365;
constexpr int messagesPerDay = 60;

// Gives each service 365 * 60 = 21900 messages, oldest first. A day's messages span 59 * 97 = 5723
// s, so days never overlap and the list stays in time order.
UsageStore::Records yearOfCounts(const QDateTime &now) {
    UsageStore::Records records;
    for (const UsageServiceID service : allUsageServices) {
        ServiceUsageRecord record;
        for (int day = days; day > 0; --day) {
            for (int i = 0; i < messagesPerDay; ++i)
                record.messages.append(
                    now.addSecs(-day * 86400LL + i * 97LL + static_cast<int>(service)));
            // Days 364, 357 and so on down to 7 qualify, 52 in all, each observation falling after
            // that day's last message (7000 s against 5723 s).
            if (day % 7 == 0)
                record.observations.append(LimitObservation(now.addSecs(-day * 86400LL + 7000),
                                                            LimitScope::window, 45, 300));
        }
        // Keeps the five newest observations, those of days 35, 28, 21, 14 and 7.
        record.observations = record.observations.mid(record.observations.size() - 5);
        records.insert(service, record);
    }
    return records;
}

void BM_SaveYear(benchmark::State &state) {
    QTemporaryDir folder;
    UsageStore store(folder.path() + QStringLiteral("/usage-counts.json"));
    const UsageStore::Records records = yearOfCounts(QDateTime::currentDateTimeUtc());
    // One save before timing starts, so the measured saves do not include the first write into an
    // empty folder.
    store.save(records);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.save(records));
    state.counters["bytes"] = static_cast<double>(UsageStore::encode(records, false).size());
}
BENCHMARK(BM_SaveYear)->Unit(benchmark::kMillisecond);

void BM_LoadYear(benchmark::State &state) {
    QTemporaryDir folder;
    UsageStore store(folder.path() + QStringLiteral("/usage-counts.json"));
    // The file has to be there before the loop, which times loading alone.
    store.save(yearOfCounts(QDateTime::currentDateTimeUtc()));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.load());
}
BENCHMARK(BM_LoadYear)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
