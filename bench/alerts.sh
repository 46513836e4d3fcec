#!/bin/sh
# The Stop-to-notification latency on a private desktop with a real notification server
# (dunst), fresh and with a week of counts on file, so the end-to-end figure is measured even
# where no desktop session is running; beside it the peer, a hook that runs notify-send against
# the same server (the median of 20 runs, each a new process as a hook would start).
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
bench="$build/bench/bench_alerts"
[ -x "$bench" ] || { echo "alerts.sh: $bench is not built"; exit 0; }
"$here/tests/support/run-desktop" sh -c '
    "$1" --benchmark_filter="StopRequestTo|RequestReadToNotify"
    if command -v notify-send >/dev/null 2>&1; then
        for i in $(seq 20); do
            start=$(date +%s%N)
            notify-send "Claude Code finished" "peer $i" >/dev/null 2>&1
            end=$(date +%s%N)
            echo $(( (end - start) / 1000 ))
            command -v dunstctl >/dev/null 2>&1 && dunstctl close-all >/dev/null 2>&1
        done | sort -n | awk "{ t[NR] = \$1 } END { printf \"peer: notify-send under the same server, median of %d runs: %.2f ms\\n\", NR, t[int((NR + 1) / 2)] / 1000 }"
    else
        echo "peer: notify-send is not installed"
    fi
' sh "$bench"
