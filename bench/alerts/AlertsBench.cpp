// How long a Claude Code Stop takes from the HTTP request to the notification server's answer
// to Notify: the real local server, the alert centre and org.freedesktop.Notifications. Run it
// inside a desktop session with a notification server (bench/alerts.sh does); without one the
// end-to-end case reports an error and only the in-memory dispatch is measured.
#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/platform/frontapp/FrontApp.h"
#include "Quelp/platform/idle/IdleTime.h"
#include "Quelp/platform/notifications/FakeNotifier.h"
#include "Quelp/platform/notifications/FreedesktopNotifier.h"
#include "Quelp/platform/sound/FakeSoundOutput.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/usage/UsageMeter.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/server/HTTPRequest.h"
#include "WimbleCore/server/ServerRoutes.h"
#include "WimbleCore/usage/UsageStore.h"
#include "tests/support/ProgramPrefs.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

// A week of use: 60 messages a day for each service, spread over the day.
void writeWeekOfCounts(const QString &countsFile) {
    UsageStore::Records records;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const UsageServiceID service : allUsageServices) {
        ServiceUsageRecord record;
        for (int i = 7 * 60; i > 0; --i)
            record.messages.append(now.addSecs(-qint64(i) * 24 * 3600 / 60));
        records.insert(service, record);
    }
    UsageStore(countsFile).save(records);
}

struct Pipeline {
    // `weekOfUse`: the counts file holds a week of messages before the first Stop.
    explicit Pipeline(Notifier &notifier, bool weekOfUse = false)
        : settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat),
          prefs(settings) {
        const QString countsFile = dir.filePath(QStringLiteral("usage/usage-counts.json"));
        if (weekOfUse)
            writeWeekOfCounts(countsFile);
        UsageMeter::Setup setup;
        setup.recordsURL = countsFile;
        setup.prefs = &prefs;
        setup.saveInBackground = true; // as the program builds it
        usage = std::make_unique<UsageMeter>(std::move(setup));
        AlertCenter::Services services;
        services.usage = usage.get();
        services.notifier = &notifier;
        services.sound = &sound;
        services.idle = &idle;
        services.frontApp = &front;
        services.moods = &moods;
        services.prefs = &prefs;
        services.selfTest = [] { return false; };
        services.phoneSuite = [] { return false; };
        center = std::make_unique<AlertCenter>(std::move(services));
    }
    QTemporaryDir dir;
    QSettings settings;
    Prefs prefs;
    FakeSoundOutput sound;
    FakeIdleTime idle;
    FakeFrontApp front;
    MoodCenter moods;
    std::unique_ptr<UsageMeter> usage;
    std::unique_ptr<AlertCenter> center;
};

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool notificationServerPresent() {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation")));
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Runs the event loop until `done` holds or two seconds pass.
bool spinUntil(const std::function<bool()> &done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return done();
}

// `closeAll` (untimed) clears the screen between requests, as a user would.
// Argument 0 of the benchmark: 1 for a week of counts on file, 0 for a fresh start.
void runStopRequests(benchmark::State &state, Notifier &notifier,
                     const std::function<void()> &closeAll = {}) {
    Pipeline pipeline(notifier, state.range(0) != 0);
    const quint16 port = freePort();
    LocalServer::Services serverServices;
    serverServices.alerts = pipeline.center.get();
    serverServices.prefs = &programPrefs();
    LocalServer server(port, freePort(), serverServices);
    server.start();
    if (!spinUntil([&] { return server.httpListening(); })) {
        state.SkipWithError("the local server did not start");
        return;
    }
    int deliveries = 0;
    QObject::connect(pipeline.center.get(), &AlertCenter::lastDesktopDeliveryChanged,
                     [&] { ++deliveries; });
    int n = 0;
    for (auto _ : state) {
        // A new project each time, so the repeat filter lets every request through.
        const QByteArray body =
            QJsonDocument(
                QJsonObject{{"session_id", "bench"}, {"cwd", QStringLiteral("/w/p%1").arg(++n)}})
                .toJson(QJsonDocument::Compact);
        const QByteArray request =
            "POST /claude-code/stop HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
            "\r\nX-Quelp: 1\r\nContent-Type: application/json\r\n"
            "Connection: close\r\nContent-Length: " +
            QByteArray::number(body.size()) + "\r\n\r\n" + body;
        const int before = deliveries;
        const auto start = std::chrono::steady_clock::now();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.write(request);
        if (!spinUntil([&] { return deliveries > before; })) {
            state.SkipWithError("no answer from Notify within 2 s");
            return;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (pipeline.center->lastDesktopDelivery() != QStringLiteral("delivered")) {
            state.SkipWithError(pipeline.center->lastDesktopDelivery().toUtf8().constData());
            return;
        }
        if (closeAll)
            closeAll();
    }
}
void BM_StopRequestToNotifyReturned(benchmark::State &state) {
    if (!notificationServerPresent()) {
        state.SkipWithError("no notification server on the session bus");
        return;
    }
    FreedesktopNotifier notifier;
    runStopRequests(state, notifier, [] {
        // dunst's own command; other servers keep their popups.
        QProcess::execute(QStringLiteral("dunstctl"), {QStringLiteral("close-all")});
    });
}
BENCHMARK(BM_StopRequestToNotifyReturned)
    ->ArgName("week")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// The same road ending at a recording notifier: Quelp's own share, from the request to the
// call of Notify (the counts are saved meanwhile on their own thread).
void BM_StopRequestToHandOver(benchmark::State &state) {
    FakeNotifier notifier;
    runStopRequests(state, notifier);
}
BENCHMARK(BM_StopRequestToHandOver)
    ->ArgName("week")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// The in-memory part alone: handler, policy, log line, record and the hand-over to a recording
// notifier.
void BM_HandleStopInMemory(benchmark::State &state) {
    FakeNotifier notifier;
    Pipeline pipeline(notifier, state.range(0) != 0);
    int n = 0;
    for (auto _ : state) {
        const QJsonObject payload{{"session_id", "bench"},
                                  {"cwd", QStringLiteral("/w/p%1").arg(++n)}};
        pipeline.center->handleClaudeCode(
            ClaudeCodeSignal{AlertKind::done, ClaudeCodeHook::fromJson(payload), 0, QString()});
        if (notifier.posted.size() > 1000)
            notifier.posted.clear();
    }
}
BENCHMARK(BM_HandleStopInMemory)->ArgName("week")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A recording notifier that notes when Notify was called.
struct TimedNotifier : FakeNotifier {
    std::chrono::steady_clock::time_point calledAt;
    void post(const NotificationRequest &request,
              std::function<void(const QString &error)> done) override {
        calledAt = std::chrono::steady_clock::now();
        FakeNotifier::post(request, std::move(done));
    }
};

// Quelp's own share on the main thread, from the request as read to Notify called: parsing,
// routing and the alert centre with its usage meter (whose save runs on its own thread).
// Argument 0: a week of counts on file.
void BM_RequestReadToNotifyCalled(benchmark::State &state) {
    TimedNotifier notifier;
    Pipeline pipeline(notifier, state.range(0) != 0);
    RouteState routes;
    routes.httpPort = 51789;
    int n = 0;
    for (auto _ : state) {
        const QByteArray body =
            QJsonDocument(
                QJsonObject{{"session_id", "bench"}, {"cwd", QStringLiteral("/w/p%1").arg(++n)}})
                .toJson(QJsonDocument::Compact);
        const QByteArray bytes = "POST /claude-code/stop HTTP/1.1\r\nHost: 127.0.0.1:51789\r\n"
                                 "X-Quelp: 1\r\nContent-Type: application/json\r\n"
                                 "Content-Length: " +
                                 QByteArray::number(body.size()) + "\r\n\r\n" + body;
        const auto posted = notifier.posted.size();
        const auto start = std::chrono::steady_clock::now();
        const auto request = HTTPRequest::parse(bytes);
        const HTTPRouteResult result = ServerRoutes::route(*request, routes);
        if (const auto *signal = std::get_if<ClaudeCodeSignal>(&result.signal))
            pipeline.center->handleClaudeCode(*signal);
        if (notifier.posted.size() == posted) {
            state.SkipWithError("no notification");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(notifier.calledAt - start).count());
        // The saves run on; let them land between requests, as they would between Stops.
        pipeline.usage->waitForSaves();
        QCoreApplication::processEvents();
        if (notifier.posted.size() > 1000)
            notifier.posted.clear();
    }
}
BENCHMARK(BM_RequestReadToNotifyCalled)
    ->ArgName("week")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString &) {}); // keep the figures readable
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
