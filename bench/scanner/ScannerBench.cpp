// Scan time of mixed chat text and of the worst inputs, at growing sizes. The BigO rows fit the
// times to N: a low RMS means the time grows linearly with the size of the text.
//
//   bench_scanner                      run the benchmarks
//   bench_scanner --write-texts DIR    write the texts the comparison script feeds to the peers
//                                      (the worst inputs at 10 KB: some peers take quadratic time)
//   bench_scanner --time-files FILE... print "name milliseconds" for each file (median of runs)
#include "BenchTexts.h"
#include "WimbleCore/scanner/SensitiveScanner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

const QStringList kWords{QStringLiteral("Acme"), QStringLiteral("Project Falcon")};

void scanText(benchmark::State &state, const QString &text) {
    for (auto _ : state) {
        ScanResult result = SensitiveScanner::scan(text, kWords);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size() * 2);
    state.SetComplexityN(text.size());
}

void BM_ScanMixedChat(benchmark::State &state) {
    scanText(state, BenchTexts::mixedChat(state.range(0)));
}
BENCHMARK(BM_ScanMixedChat)
    ->Arg(3 << 10)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void registerWorstInputs() {
    for (const BenchTexts::Worst &worst : BenchTexts::worstInputs()) {
        const QString unit = worst.unit;
        benchmark::RegisterBenchmark((std::string("BM_ScanWorst/") + worst.name).c_str(),
                                     [unit](benchmark::State &state) {
                                         scanText(state, BenchTexts::repeat(unit, state.range(0)));
                                     })
            ->Arg(16 << 10)
            ->Arg(128 << 10)
            ->Arg(1 << 20)
            ->Unit(benchmark::kMillisecond)
            ->Complexity(benchmark::oN);
    }
}

void writeFile(const QString &path, const QString &text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}

int writeTexts(const QString &folder) {
    QDir().mkpath(folder);
    writeFile(folder + "/mixed-3k.txt", BenchTexts::mixedChat(3 << 10));
    writeFile(folder + "/mixed-100k.txt", BenchTexts::mixedChat(100 << 10));
    writeFile(folder + "/mixed-1m.txt", BenchTexts::mixedChat(1 << 20));
    for (const BenchTexts::Worst &worst : BenchTexts::worstInputs())
        writeFile(folder + "/worst-" + worst.name + "-10k.txt",
                  BenchTexts::repeat(worst.unit, 10 << 10));
    return 0;
}

// The median of five scans of each file run back to back, read the way the peers read it
// (UTF-8).
int timeFiles(int argc, char **argv) {
    for (int i = 2; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        std::vector<double> times;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            const ScanResult result = SensitiveScanner::scan(text, kWords);
            benchmark::DoNotOptimize(result);
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        std::printf("%s %.3f\n", qPrintable(QFileInfo(file).fileName()), times[times.size() / 2]);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 3 && std::string(argv[1]) == "--write-texts")
        return writeTexts(QString::fromLocal8Bit(argv[2]));
    if (argc >= 2 && std::string(argv[1]) == "--time-files")
        return timeFiles(argc, argv);
    registerWorstInputs();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
