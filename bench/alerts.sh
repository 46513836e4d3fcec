#!/bin/sh
# The Stop-to-notification latency on a private desktop with a real notification server
# (dunst), so the end-to-end figure is measured even where no desktop session is running.
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
bench="$build/bench/bench_alerts"
[ -x "$bench" ] || { echo "alerts.sh: $bench is not built"; exit 0; }
"$here/tests/support/run-desktop" "$bench" --benchmark_filter=StopRequestToNotifyReturned
