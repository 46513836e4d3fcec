// Time from starting the quelp process to its event loop running, and to the end of its start-up
// order ("Quelp: started"), without a display, in a fresh home, as a self-test (nothing
// persistent is written). Goal: the event loop runs within 150 ms.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <csignal>

namespace {

// QUELP_BINARY_DIR names a build folder, not the binary's own folder: /tmp/b gives
// /tmp/b/bin/quelp. If it is unset or empty, the parent of this program's folder is used, which
// needs the QCoreApplication made in main().
QString quelpBinary() {
    const QString fromEnv = qEnvironmentVariable("QUELP_BINARY_DIR");
    const QString build = fromEnv.isEmpty()
                              ? QCoreApplication::applicationDirPath() + QStringLiteral("/..")
                              : fromEnv;
    return build + QStringLiteral("/bin/quelp");
}

// The overrides follow the inherited entries because QProcess keeps the last value given for a
// name, so the child gets this HOME and not the user's.
QStringList environmentIn(const QString &root) {
    QStringList env = QProcess::systemEnvironment();
    const QString home = root + QStringLiteral("/home");
    env << QStringLiteral("HOME=") + home
        << QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config")
        << QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/.local/share")
        << QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/.cache")
        << QStringLiteral("XDG_RUNTIME_DIR=") + root << QStringLiteral("QT_QPA_PLATFORM=offscreen")
        << QStringLiteral("QUELP_STARTUP_PROBE=1");
    return env;
}

// Reads standard error until `line` appears; the elapsed time then, or -1.
double waitForLine(QProcess &process, QByteArray &seen, const QByteArray &line,
                   const QElapsedTimer &clock) {
    // `seen` outlives the call: if both awaited lines arrive in one chunk, the second call finds
    // its line without waiting.
    while (!seen.contains(line)) {
        // The ten seconds limit each wait for new output, not the whole search. The wait also
        // fails when the process exits.
        if (!process.waitForReadyRead(10000))
            return -1;
        seen += process.readAllStandardError();
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void BM_ProcessStartToEventLoop(benchmark::State &state) {
    if (!QFile::exists(quelpBinary())) {
        state.SkipWithError("build the quelp target first");
        return;
    }
    double startedTotal = 0;
    for (auto _ : state) {
        QTemporaryDir root;
        QProcess quelp;
        quelp.setProcessChannelMode(QProcess::SeparateChannels);
        // waitForReadyRead() watches the current read channel, which is standard output unless
        // changed.
        quelp.setReadChannel(QProcess::StandardError);
        quelp.setEnvironment(environmentIn(root.path()));
        QByteArray seen;
        QElapsedTimer clock;
        // Started before the process, so creating it counts in both times.
        clock.start();
        quelp.start(quelpBinary(), {QStringLiteral("--self-test-startup-bench")});
        const double loop = waitForLine(quelp, seen, "Quelp: event loop running", clock);
        const double started = waitForLine(quelp, seen, "Quelp: started", clock);
        ::kill(static_cast<pid_t>(quelp.processId()), SIGTERM);
        // `root` is removed when the iteration ends, so the process first gets up to ten seconds
        // to leave its home.
        quelp.waitForFinished(10000);
        if (loop < 0 || started < 0) {
            state.SkipWithError("quelp did not start");
            return;
        }
        state.SetIterationTime(loop);
        startedTotal += started;
    }
    // A mean in milliseconds: ten runs adding up to 4 s show as 400.
    state.counters["started_ms"] =
        benchmark::Counter(startedTotal * 1000.0 / static_cast<double>(state.iterations()));
}
// With manual time the result is the value given to SetIterationTime(), so stopping the process is
// not counted.
BENCHMARK(BM_ProcessStartToEventLoop)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
