// The quick-paste panel over 10,000 saved instructions, one of them a whole megabyte of text,
// offscreen: what opening the panel costs (from the hot key's show to the first frame drawn; the
// first opening after the start also makes the panel's window) and
// what one keystroke costs (the search, the rows filled in again, the frame drawn), beside the same
// list without the long one. Goals: under 50 ms to open, under 5 ms a keystroke.
#include "Quelp/instructions/InstructionDialogs.h"
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/look/LookKit.h"
#include "Quelp/panels/FloatingPanel.h"
#include "Quelp/panels/QuickPanel.h"
#include "Quelp/paste/PasteNotice.h"
#include "Quelp/paste/Paster.h"
#include "Quelp/platform/appearance/FakeAppearance.h"
#include "Quelp/platform/keyboard/KeyGrabber.h"
#include "Quelp/platform/keyboard/KeyInjector.h"
#include "Quelp/platform/windows/FakeWindows.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/AppPaths.h"
#include "WimbleCore/instructions/InstructionFile.h"
#include "WimbleCore/instructions/StarterInstructions.h"
#include "bench/instructions/BenchLibrary.h"
#include "tests/support/NoDialogs.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// 10,000 instructions from the starter texts in six folders, and, when `huge`, one more of a
// megabyte of words that the first keystrokes match ("p", "pl", "pla", "plan").
QList<Instruction> library(bool huge) {
    QList<Instruction> list = BenchLibrary::make(10000);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (huge) {
        QString text;
        const QString line = QStringLiteral("Plan the next step of the trip and write it down; ");
        while (text.size() < 1024 * 1024)
            text += line;
        list.append({QUuid::createUuid(), QStringLiteral("A plan"), text, QStringLiteral("Home"),
                     now, now});
    }
    return list;
}

struct Rig {
    explicit Rig(bool huge)
        : settings(AppPaths::support() + QStringLiteral("/bench.ini"), QSettings::IniFormat),
          prefs(settings), kit(prefs, desktop), store(prepared(huge)),
          paster(Paster::Services{&board, &keys, &windows, nullptr, &notice}),
          panel(QuickPanel::Services{&kit, &store, &paster, &windows, &grabber,
                                     [] { return QDateTime::currentDateTimeUtc(); }}) {
        windows.add(42, 4242, QStringLiteral("gedit"), QStringLiteral("notes"));
        windows.active = 42;
    }
    // The store, once the file it reads holds the library.
    static std::shared_ptr<InstructionDialogs> prepared(bool huge) {
        QFile file(InstructionStore::filePath());
        if (file.open(QIODevice::WriteOnly))
            file.write(InstructionFile::encode(library(huge)));
        return std::make_shared<NoDialogs>();
    }
    // Everything the event loop has to do now: the layout, the frame.
    static void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    QSettings settings;
    Prefs prefs;
    FakeAppearance desktop;
    LookKit kit;
    InstructionStore store;
    FakePasteboard board;
    FakeKeyInjector keys;
    FakeWindows windows;
    FakePasteNotice notice;
    FakeKeyGrabber grabber;
    Paster paster;
    QuickPanel panel;
};

Rig &rig(bool huge) {
    static std::unique_ptr<Rig> made[2];
    auto &slot = made[huge ? 1 : 0];
    if (!slot) {
        slot = std::make_unique<Rig>(huge);
        // The first showing builds the panel's window: a cost of the first use only.
        slot->panel.show();
        Rig::settle();
        slot->panel.hide();
        Rig::settle();
    }
    return *slot;
}

void BM_OpenPanel(benchmark::State &state) {
    Rig &r = rig(state.range(0) == 1);
    for (auto _ : state) {
        r.panel.show();
        Rig::settle();
        state.PauseTiming();
        r.panel.hide();
        Rig::settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPanel)->ArgName("megabyte")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first opening after the program started: the panel's window is made (the search's index
// was made with the store).
void BM_FirstOpen(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<Rig>(state.range(0) == 1);
        Rig::settle();
        state.ResumeTiming();
        fresh->panel.show();
        Rig::settle();
        state.PauseTiming();
        fresh->panel.hide();
        fresh.reset();
        Rig::settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpen)
    ->ArgName("megabyte")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// "plan" typed letter by letter, over and over.
const QStringList typedPlan{QStringLiteral("p"), QStringLiteral("pl"), QStringLiteral("pla"),
                            QStringLiteral("plan")};

void BM_Keystroke(benchmark::State &state) {
    Rig &r = rig(state.range(0) == 1);
    r.panel.show();
    Rig::settle();
    qsizetype i = 0;
    for (auto _ : state) {
        r.panel.model().setQuery(typedPlan[i++ % typedPlan.size()]);
        Rig::settle();
    }
    r.panel.hide();
    Rig::settle();
}
BENCHMARK(BM_Keystroke)->ArgName("megabyte")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The part of a keystroke before the event loop runs: the search and the rows filled in, without
// the layout and the frame.
void BM_KeystrokeBeforeTheFrame(benchmark::State &state) {
    Rig &r = rig(state.range(0) == 1);
    r.panel.show();
    Rig::settle();
    qsizetype i = 0;
    for (auto _ : state) {
        r.panel.model().setQuery(typedPlan[i++ % typedPlan.size()]);
        state.PauseTiming();
        Rig::settle();
        state.ResumeTiming();
    }
    r.panel.hide();
    Rig::settle();
}
BENCHMARK(BM_KeystrokeBeforeTheFrame)
    ->ArgName("megabyte")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The part of a keystroke that is the search alone, for the same words.
void BM_KeystrokeSearchAlone(benchmark::State &state) {
    Rig &r = rig(state.range(0) == 1);
    qsizetype i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(r.store.filtered(typedPlan[i++ % typedPlan.size()]));
}
BENCHMARK(BM_KeystrokeSearchAlone)
    ->ArgName("megabyte")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
