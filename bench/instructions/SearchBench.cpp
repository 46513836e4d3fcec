// Quick-paste search (the store's filtered list: match, then order by folder and title) over
// 1,000 and 10,000 saved instructions, for an empty query, one word and two words: the plain
// filter, and the index the store searches through (made once, then kept in step with each
// change, so what a keystroke costs is its search alone), searching afresh and as a word is
// typed. What one edited, added or removed
// instruction costs the index (goal: under 2 ms over 10,000), beside making it afresh, which is
// what the first search after any change cost before. `--write-texts FILE` writes the 10,000 texts
// one a line for a peer (bench/instructions.sh runs fzf --filter on them).
#include "WimbleCore/instructions/InstructionFilter.h"
#include "WimbleCore/instructions/InstructionIndex.h"
#include "WimbleCore/instructions/StarterInstructions.h"
#include "bench/instructions/BenchLibrary.h"

#include <QList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

QList<Instruction> library(int count) {
    return BenchLibrary::make(count);
}

void search(benchmark::State &state, const QString &query) {
    const QList<Instruction> items = library(static_cast<int>(state.range(0)));
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<Instruction> result = InstructionFilter::filtered(items, query);
        found = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetComplexityN(state.range(0));
}

// Each search made afresh: the one before it looked for a word the query does not hold, so the
// query cannot just narrow what that one found.
void indexed(benchmark::State &state, const QString &query) {
    const QList<Instruction> items = library(static_cast<int>(state.range(0)));
    const InstructionIndex index(items);
    const QString unrelated(QChar(1));
    qsizetype found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        index.filtered(unrelated);
        state.ResumeTiming();
        const InstructionMatches result = index.filtered(query);
        found = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["found"] = static_cast<double>(found);
}

void BM_IndexOneWord(benchmark::State &state) {
    indexed(state, QStringLiteral("trip"));
}
void BM_IndexTwoWords(benchmark::State &state) {
    indexed(state, QStringLiteral("home plan"));
}
void BM_IndexNoHit(benchmark::State &state) {
    indexed(state, QStringLiteral("zzzz"));
}
// A word typed letter by letter, then deleted: each letter typed narrows what the one before
// found, each one deleted searches afresh.
void BM_IndexTypingOn(benchmark::State &state) {
    const QList<Instruction> items = library(static_cast<int>(state.range(0)));
    const InstructionIndex index(items);
    const QStringList typed{"t", "tr", "tri", "trip", "tri", "tr", "t", ""};
    qsizetype i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(index.filtered(typed[i++ % typed.size()]));
}
// Making the index, once per change of the list.
void BM_IndexBuild(benchmark::State &state) {
    const QList<Instruction> items = library(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(InstructionIndex(items));
}

// One instruction edited (a new title, so it moves in the order), one added, one removed.
void BM_IndexOneEdit(benchmark::State &state) {
    const QList<Instruction> items = library(static_cast<int>(state.range(0)));
    InstructionIndex index(items);
    qsizetype i = 0;
    for (auto _ : state) {
        Instruction edited = items[(i * 7919) % items.size()];
        edited.title = QStringLiteral("Edited %1").arg(i++);
        index.upsert(edited);
    }
}
void BM_IndexOneAdded(benchmark::State &state) {
    const QList<Instruction> items = library(static_cast<int>(state.range(0)));
    InstructionIndex index(items);
    for (auto _ : state) {
        state.PauseTiming();
        Instruction added = items.first();
        added.id = QUuid::createUuid();
        state.ResumeTiming();
        index.upsert(added);
        state.PauseTiming();
        index.remove(added.id);
        state.ResumeTiming();
    }
}
void BM_IndexOneRemoved(benchmark::State &state) {
    const QList<Instruction> items = library(static_cast<int>(state.range(0)));
    InstructionIndex index(items);
    qsizetype i = 0;
    for (auto _ : state) {
        const Instruction &gone = items[(i++ * 7919) % items.size()];
        index.remove(gone.id);
        state.PauseTiming();
        index.upsert(gone);
        state.ResumeTiming();
    }
}

void BM_SearchEmpty(benchmark::State &state) {
    search(state, QString());
}
void BM_SearchOneWord(benchmark::State &state) {
    search(state, QStringLiteral("trip"));
}
void BM_SearchTwoWords(benchmark::State &state) {
    search(state, QStringLiteral("home plan"));
}
void BM_SearchNoHit(benchmark::State &state) {
    search(state, QStringLiteral("zzzz"));
}

} // namespace

BENCHMARK(BM_SearchEmpty)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SearchOneWord)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SearchTwoWords)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SearchNoHit)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_IndexOneWord)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexTwoWords)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexNoHit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexTypingOn)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexBuild)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexOneEdit)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexOneAdded)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexOneRemoved)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-texts") == 0) {
        std::FILE *out = std::fopen(argv[2], "w");
        if (!out)
            return 1;
        for (const Instruction &item : library(10000)) {
            QString line = item.title + u' ' + item.folder.value_or(QString()) + u' ' + item.text;
            line.replace(u'\n', u' ');
            std::fprintf(out, "%s\n", line.toUtf8().constData());
        }
        std::fclose(out);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
