// Requests per second and latency of the local server on loopback: GET /ping and a
// POST /claude-code/stop with a typical hook payload, each on a fresh connection as the hook
// script and the add-ons make them. The client is plain blocking sockets, so the same client
// can measure another server: with QUELP_BENCH_PORT set, no server is started and that port on
// 127.0.0.1 is measured instead (bench/server.sh points it at nginx).
#include "Quelp/alerts/AlertSignals.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/server/HTTPRequest.h"
#include "WimbleCore/server/ServerRoutes.h"
#include "tests/support/ProgramPrefs.h"

#include <QCoreApplication>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray stopPayload =
    R"({"session_id":"2f9c1d7e-5b4a-4c1e-9f0a-7d3e8b6c5a21","transcript_path":)"
    R"("/home/user/.claude/projects/-home-user-app/2f9c1d7e-5b4a-4c1e-9f0a-7d3e8b6c5a21.jsonl",)"
    R"("cwd":"/home/user/app","hook_event_name":"Stop","stop_hook_active":false})";

QByteArray pingRequest(quint16 port) {
    return "GET /ping HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
           "\r\nUser-Agent: curl/7.88.1\r\nAccept: */*\r\n\r\n";
}

QByteArray stopRequest(quint16 port) {
    return "POST /claude-code/stop HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
           "\r\nUser-Agent: curl/7.88.1\r\nAccept: */*\r\nContent-Type: application/json\r\n"
           "X-Quelp: 1\r\nX-Claude-PID: 48213\r\nX-Term-Program: iTerm.app\r\nContent-Length: " +
           QByteArray::number(stopPayload.size()) + "\r\n\r\n" + stopPayload;
}

// One request on a fresh connection, read to the server's close; the reply's byte count.
qsizetype exchange(quint16 port, const QByteArray &request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    qsizetype received = -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
        ::send(fd, request.constData(), size_t(request.size()), 0) == request.size()) {
        char buffer[4096];
        received = 0;
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            received += n;
    }
    ::close(fd);
    return received;
}

struct CountingSink : AlertSignals {
    std::atomic<int> calls{0};
    void handleClaudeCode(const ClaudeCodeSignal &) override { ++calls; }
    void handleBrowser(const BrowserEvent &) override { ++calls; }
    void handleDesktop(const DesktopObservation &) override {}
};

// The server under test, with its routes on a thread of their own standing in for the main
// thread (the benchmark's threads are the clients).
struct Target {
    quint16 port = 0;
    QThread routes;
    CountingSink sink;
    LocalServer *server = nullptr;

    Target() {
        if (const int external = qEnvironmentVariableIntValue("QUELP_BENCH_PORT")) {
            port = quint16(external);
            return;
        }
        port = quint16(qEnvironmentVariableIntValue("QUELP_BENCH_HTTP_PORT"));
        if (!port)
            port = 51889;
        LocalServer::Services services;
        services.alerts = &sink;
        services.prefs = &programPrefs();
        server = new LocalServer(port, quint16(port + 1), services);
        server->moveToThread(&routes);
        routes.start();
        QMetaObject::invokeMethod(
            server, [this] { server->start(); }, Qt::BlockingQueuedConnection);
        if (!server->httpListening())
            qFatal("bench_server: cannot listen on 127.0.0.1:%d", port);
    }
};

Target &target() {
    static Target *instance = new Target; // kept until exit, like the app's server
    return *instance;
}

void run(benchmark::State &state, const QByteArray &request) {
    const quint16 port = target().port;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const qsizetype received = exchange(port, request);
        if (received <= 0) {
            state.SkipWithError("no reply");
            break;
        }
        bytes += received;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}

void BM_Ping(benchmark::State &state) {
    run(state, pingRequest(target().port));
}
void BM_ClaudeCodeStop(benchmark::State &state) {
    run(state, stopRequest(target().port));
}

void BM_ParseStopRequest(benchmark::State &state) {
    const QByteArray request = stopRequest(51789);
    for (auto _ : state)
        benchmark::DoNotOptimize(HTTPRequest::parse(request));
}

// The decision alone, without sockets: the parsed Stop to its reply and signal.
void BM_RouteStopRequest(benchmark::State &state) {
    const HTTPRequest request = *HTTPRequest::parse(stopRequest(51789));
    RouteState routes;
    routes.httpPort = 51789;
    for (auto _ : state)
        benchmark::DoNotOptimize(ServerRoutes::route(request, routes));
}

BENCHMARK(BM_Ping)->UseRealTime();
BENCHMARK(BM_Ping)->UseRealTime()->Threads(4);
BENCHMARK(BM_ClaudeCodeStop)->UseRealTime();
BENCHMARK(BM_ClaudeCodeStop)->UseRealTime()->Threads(4);
BENCHMARK(BM_ParseStopRequest);
BENCHMARK(BM_RouteStopRequest);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
