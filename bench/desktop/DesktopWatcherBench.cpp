// The cost of one desktop-watcher tick on a chat window of 500 and of 6000 elements: the time
// the main thread spends (the tick and the handling of the results) against the time of the
// worker thread (the look at /proc and the scan). BM_TickOnElements reads the in-memory tree,
// so its scan is the scan's own work; BM_TickOnTheAccessibilityBus (only with
// QUELP_BENCH_ATSPI=1, inside run-desktop with the accessibility bus: bench/desktop.sh) reads a
// chat window through the real AT-SPI bus: a Qt one (Qt's bridge can only be walked) and a GTK
// one (GTK's bridge answers questions for elements by role).
#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/desktop/DesktopWatcher.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/platform/accessibility/AtspiTree.h"
#include "Quelp/platform/accessibility/FakeAccessibilityTree.h"
#include "Quelp/platform/frontapp/FrontApp.h"
#include "Quelp/platform/idle/IdleTime.h"
#include "Quelp/platform/notifications/FakeNotifier.h"
#include "Quelp/platform/processes/ProcProcessTable.h"
#include "Quelp/platform/sound/FakeSoundOutput.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using Tree = FakeAccessibilityTree;
constexpr qint32 fakePid = 1 << 30;

// The machine's real process table with one ChatGPT process added.
class WithChatApp : public ProcessTable {
public:
    std::optional<QByteArray> arguments(qint32 pid) const override {
        if (pid == fakePid)
            return QByteArray("/opt/ChatGPT/chatgpt\0", 21);
        return real.arguments(pid);
    }
    std::optional<ProcessRecord> record(qint32 pid) const override {
        if (pid == fakePid)
            return ProcessRecord{fakePid, 1, std::nullopt};
        return real.record(pid);
    }
    QList<ProcessRecord> all() const override {
        QList<ProcessRecord> list = real.all();
        list.append(ProcessRecord{fakePid, 1, std::nullopt});
        return list;
    }
    ProcProcessTable real;
};

// A chat of `elements` elements: groups of messages with short texts, some buttons, and the
// composer with its send or stop button at the end.
AxElement buildChat(Tree &tree, int elements) {
    const int body = elements - 4;
    const AxElement window = tree.add(tree.addApplication(fakePid),
                                      Tree::window(QStringLiteral("Trip plans | ChatGPT")));
    const AxElement web = tree.add(window, Tree::webArea(QStringLiteral("Trip plans")));
    int count = 2;
    for (int group = 0; count < body; ++group) {
        const AxElement message = tree.add(web, Tree::Node{});
        ++count;
        for (int line = 0; line < 6 && count < body; ++line, ++count)
            tree.add(message, Tree::staticText(QStringLiteral("Day %1: walk along the river, "
                                                              "lunch at the market (%2)")
                                                   .arg(group)
                                                   .arg(line)));
        if (count < body) {
            tree.add(message, Tree::button(QStringLiteral("Copy")));
            ++count;
        }
    }
    const AxElement composer = tree.add(web, Tree::Node{});
    tree.add(composer, Tree::staticText(QStringLiteral("Message ChatGPT")));
    return tree.add(composer, Tree::button(QStringLiteral("Send")));
}

struct Pipeline {
    explicit Pipeline(AccessibilityTree *bus = nullptr, const ProcessTable *table = nullptr,
                      int elements = 500) {
        settings = std::make_unique<QSettings>(folder.filePath(QStringLiteral("prefs.ini")),
                                               QSettings::IniFormat);
        prefs = std::make_unique<Prefs>(*settings);
        moods = std::make_unique<MoodCenter>();
        AlertCenter::Services services;
        services.notifier = &notifier;
        services.sound = &sound;
        services.idle = &idle;
        services.frontApp = &front;
        services.moods = moods.get();
        services.prefs = prefs.get();
        services.legacyPushOn = [] { return false; };
        services.selfTest = [] { return false; };
        services.phoneSuite = [] { return false; };
        alerts = std::make_unique<AlertCenter>(std::move(services));
        if (!bus)
            button = buildChat(tree, elements);
        DesktopWatcher::Services watching;
        watching.tree = bus ? bus : &tree;
        watching.processes = table ? table : &processes;
        watching.moods = moods.get();
        watching.alerts = alerts.get();
        watching.enabled = [] { return true; };
        watcher = std::make_unique<DesktopWatcher>(std::move(watching));
    }

    // One tick and its handled results.
    DesktopWatcher::PassTimes pass() {
        QEventLoop loop;
        QObject::connect(watcher.get(), &DesktopWatcher::passHandled, &loop, &QEventLoop::quit);
        watcher->tick();
        loop.exec();
        return watcher->lastPassTimes();
    }

    QTemporaryDir folder;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<MoodCenter> moods;
    FakeNotifier notifier;
    FakeSoundOutput sound;
    FakeIdleTime idle{0};
    FakeFrontApp front;
    std::unique_ptr<AlertCenter> alerts;
    Tree tree;
    WithChatApp processes;
    AxElement button;
    std::unique_ptr<DesktopWatcher> watcher;
};

void BM_TickOnElements(benchmark::State &state) {
    Pipeline pipeline(nullptr, nullptr, int(state.range(0)));
    qint64 mainNs = 0;
    qint64 walkNs = 0;
    int passes = 0;
    int n = 0;
    for (auto _ : state) {
        // Replies start and end now and then, so the handling has events to turn into moods.
        const bool writing = (++n / 4) % 2 == 1;
        pipeline.tree.update(pipeline.button, [writing](Tree::Node &node) {
            node.title = writing ? QStringLiteral("Stop generating") : QStringLiteral("Send");
        });
        const auto times = pipeline.pass();
        mainNs += times.tickNs + times.handleNs;
        walkNs += times.workerNs;
        ++passes;
        state.SetIterationTime(double(times.tickNs + times.handleNs) / 1e9);
        if (pipeline.notifier.posted.size() > 1000)
            pipeline.notifier.posted.clear();
    }
    state.counters["main_thread_us"] = double(mainNs) / passes / 1000;
    state.counters["worker_us"] = double(walkNs) / passes / 1000;
    state.counters["elements"] = double(state.range(0));
}
BENCHMARK(BM_TickOnElements)->Arg(500)->Arg(6000)->UseManualTime()->Unit(benchmark::kMicrosecond);

#ifdef QUELP_FAKE_CHATAPP
bool waitFor(const std::function<bool()> &condition, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

// A chat window started as "chatgpt" with its tree on the accessibility bus and grown to
// about range(0) elements: the Qt one (range(1) 0) or the GTK one (range(1) 1).
void BM_TickOnTheAccessibilityBus(benchmark::State &state) {
    const int elements = int(state.range(0));
    const bool gtk = state.range(1) == 1;
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                      QVariant::fromValue(QDBusVariant(true))});
    QDBusConnection::sessionBus().call(set);
    AtspiTree bus;
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("chatgpt"));
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    app.setProcessEnvironment(env);
    if (gtk) {
        // The script runs under its interpreter with the program name the watcher looks for.
        QFile::link(QStringLiteral("/usr/bin/python3"), program);
        app.start(program,
                  {QStringLiteral(QUELP_FAKE_GTK_CHATAPP), QString::number(elements - 10)});
    } else {
        QFile::link(QStringLiteral(QUELP_FAKE_CHATAPP), program);
        app.start(program, {});
    }
    if (!bus.refreshTrustNow() || !app.waitForStarted(10000) ||
        !waitFor([&] { return bus.application(app.processId()).has_value(); }, 20000)) {
        state.SkipWithError("the chat window is not on the accessibility bus");
        return;
    }
    if (!gtk) {
        app.write(QStringLiteral("rows %1\n").arg(elements - 10).toUtf8());
        app.write("writing\n");
    }
    ProcProcessTable processes;
    Pipeline pipeline(&bus, &processes);
    waitFor(
        [&] { return pipeline.pass().workerNs > 0 && pipeline.watcher->watching().size() == 1; },
        30000);
    qint64 mainNs = 0;
    qint64 workerNs = 0;
    int passes = 0;
    for (auto _ : state) {
        const auto times = pipeline.pass();
        mainNs += times.tickNs + times.handleNs;
        workerNs += times.workerNs;
        ++passes;
        state.SetIterationTime(double(times.tickNs + times.handleNs) / 1e9);
    }
    state.counters["main_thread_us"] = double(mainNs) / passes / 1000;
    state.counters["worker_ms"] = double(workerNs) / passes / 1e6;
    state.counters["elements"] = elements;
    state.counters["gtk"] = gtk ? 1 : 0;
    app.write("quit\n");
    app.waitForFinished(5000);
}
#endif

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString &) {});
#ifdef QUELP_FAKE_CHATAPP
    if (qEnvironmentVariableIntValue("QUELP_BENCH_ATSPI") == 1)
        benchmark::RegisterBenchmark("BM_TickOnTheAccessibilityBus", BM_TickOnTheAccessibilityBus)
            ->ArgNames({"elements", "gtk"})
            ->ArgsProduct({{500, 6000}, {0, 1}})
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMicrosecond);
#endif
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
