// How long a Claude Code Stop takes from the HTTP request to the notification server's answer
// to Notify: the real local server, the alert centre and org.freedesktop.Notifications. Run it
// inside a desktop session with a notification server (bench/alerts.sh does); without one the
// end-to-end case reports an error and only the in-memory dispatch is measured.
#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/platform/frontapp/FrontApp.h"
#include "Quelp/platform/idle/IdleTime.h"
#include "Quelp/platform/notifications/FreedesktopNotifier.h"
#include "Quelp/platform/notifications/RecordingNotifier.h"
#include "Quelp/platform/sound/RecordingSoundOutput.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/Prefs.h"
#include "tests/support/ProgramPrefs.h"
#include "WimbleCore/base/Log.h"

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

struct Pipeline {
    explicit Pipeline(Notifier &notifier)
        : settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat),
          prefs(settings) {
        AlertCenter::Services services;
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
    RecordingSoundOutput sound;
    FixedIdleTime idle;
    FixedFrontApp front;
    MoodCenter moods;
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
void runStopRequests(benchmark::State &state, Notifier &notifier,
                     const std::function<void()> &closeAll = {}) {
    Pipeline pipeline(notifier);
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
    QObject::connect(pipeline.center.get(), &AlertCenter::lastMacDeliveryChanged,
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
        if (pipeline.center->lastMacDelivery() != QStringLiteral("delivered")) {
            state.SkipWithError(pipeline.center->lastMacDelivery().toUtf8().constData());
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
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// The same road ending at a recording notifier: the local server's share of the latency.
void BM_StopRequestToHandOver(benchmark::State &state) {
    RecordingNotifier notifier;
    runStopRequests(state, notifier);
}
BENCHMARK(BM_StopRequestToHandOver)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// The in-memory part alone: handler, policy, log line, record and the hand-over to a recording
// notifier.
void BM_HandleStopInMemory(benchmark::State &state) {
    RecordingNotifier notifier;
    Pipeline pipeline(notifier);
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
BENCHMARK(BM_HandleStopInMemory)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString &) {}); // keep the figures readable
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
