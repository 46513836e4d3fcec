// What one phone alert costs before it leaves: deriving the pairing's keys, sealing the alert
// and signing the request; and the phone's side, opening it.
#include "WimbleCore/phone/RelayRequest.h"

#include <benchmark/benchmark.h>

namespace {

const PairingLink link = PairingLink::make(QUrl("https://relay.example.com"), "Mac");
const PhoneAlert alert{"All done! Claude Code has finished.", "Project: quelp", "claude_code",
                       "done", QDateTime::fromSecsSinceEpoch(1772452800, Qt::UTC)};

void deriveKeys(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(link.keys());
}
BENCHMARK(deriveKeys);

void sendBody(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(RelayRequest::send(link, alert, false, "1772452800"));
}
BENCHMARK(sendBody);

void openAlert(benchmark::State &state) {
    const RelayCrypto::Keys keys = link.keys();
    const QString sealed = *alert.sealed(keys);
    for (auto _ : state)
        benchmark::DoNotOptimize(PhoneAlert::open(sealed, keys));
}
BENCHMARK(openAlert);

} // namespace

BENCHMARK_MAIN();
