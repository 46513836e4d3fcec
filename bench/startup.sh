#!/bin/sh
# Start-up on a desktop of its own (Xvfb, D-Bus session, openbox, dunst), side by side in one
# run, alternating: Quelp from its start to "Quelp: started" (the tray icon shown, the event
# loop running, the welcome tour counted as finished), against a bare Qt 6 tray app with the same
# Qt to the same moment. Ten starts each; the median and the range, and the ratio of the
# medians (goal: at most 1.3), then the program's own steps from its start-up marks.
# QUELP=path measures another build of the program too.
# Usage: bench/startup.sh [BUILD_DIR] [STARTS]
build=${1:-build}
starts=${2:-10}
cd "$(dirname "$0")/.."
quelp="$(pwd)/$build/bin/quelp"
peer="$(pwd)/$build/bench-peers/bench_startup_tray_peer"
[ -x "$quelp" ] && [ -x "$peer" ] || { echo "startup.sh: build quelp and bench_startup_tray_peer first"; exit 0; }

measure='
    quelp=$1 peer=$2 starts=$3 other=$4
    mkdir -p "$HOME/.config/Quelp"
    printf "[General]\nonboardingDone=true\n" > "$HOME/.config/Quelp/Quelp.ini"
    # Milliseconds from the start of a program until its standard error holds a line.
    time_to() {
        line=$1
        shift
        log=$(mktemp)
        start=$(date +%s%N)
        "$@" 2>"$log" >/dev/null &
        pid=$!
        while ! grep -q "$line" "$log" 2>/dev/null; do
            kill -0 $pid 2>/dev/null || break
            sleep 0.002
        done
        end=$(date +%s%N)
        kill $pid 2>/dev/null
        wait $pid 2>/dev/null
        rm -f "$log"
        echo $(( (end - start) / 1000 ))
    }
    : >/tmp/startup-peer.$$ ; : >/tmp/startup-quelp.$$ ; : >/tmp/startup-other.$$
    for i in $(seq 1 "$starts"); do
        time_to "peer: started" "$peer" >>/tmp/startup-peer.$$
        time_to "Quelp: started" "$quelp" >>/tmp/startup-quelp.$$
        [ -n "$other" ] && time_to "Quelp: started" "$other" >>/tmp/startup-other.$$
    done
    stats() { sort -n "$1" | awk "{ v[NR] = \$1 } END { if (NR) printf \"%8.1f ms (%.1f-%.1f)\", v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000 }"; }
    median() { sort -n "$1" | awk "{ v[NR] = \$1 } END { print v[int((NR + 1) / 2)] }"; }
    echo "  bare Qt tray app   $(stats /tmp/startup-peer.$$)"
    echo "  quelp              $(stats /tmp/startup-quelp.$$)   $(awk -v a=$(median /tmp/startup-quelp.$$) -v b=$(median /tmp/startup-peer.$$) "BEGIN { printf \"%.2fx\", a / b }")"
    [ -n "$other" ] && echo "  quelp ($other)  $(stats /tmp/startup-other.$$)   $(awk -v a=$(median /tmp/startup-other.$$) -v b=$(median /tmp/startup-peer.$$) "BEGIN { printf \"%.2fx\", a / b }")"
    rm -f /tmp/startup-peer.$$ /tmp/startup-quelp.$$ /tmp/startup-other.$$
    # Where the time goes: the start-up'"'"'s own marks (QUELP_ROAD_TRACE), in starts of their own.
    marks=/tmp/startup-marks.$$
    : >"$marks"
    for i in $(seq 1 "$starts"); do
        log=$(mktemp)
        QUELP_ROAD_TRACE=1 "$quelp" 2>"$log" >/dev/null &
        pid=$!
        waited=0
        while ! grep -q "start-after-tray" "$log" 2>/dev/null; do
            kill -0 $pid 2>/dev/null || break
            # A build without the marks: give up after five seconds.
            waited=$((waited + 1))
            [ $waited -lt 2500 ] || break
            sleep 0.002
        done
        kill $pid 2>/dev/null
        wait $pid 2>/dev/null
        grep "^quelp-road start-" "$log" >>"$marks"
        echo "end" >>"$marks"
        rm -f "$log"
    done
    echo "  the start-up'"'"'s own steps (medians, from the mark before):"
    awk "
        /^end/ { prev = 0; next }
        { if (prev) { d[\$2, ++n[\$2]] = \$3 - prev; if (!(\$2 in seen)) { seen[\$2] = 1; order[++k] = \$2 } } prev = \$3 }
        END {
            for (i = 1; i <= k; i++) {
                m = order[i]; c = n[m]
                for (a = 1; a <= c; a++) v[a] = d[m, a]
                for (a = 1; a <= c; a++) for (b = a + 1; b <= c; b++) if (v[b] < v[a]) { t = v[a]; v[a] = v[b]; v[b] = t }
                printf \"    %-20s %6.1f ms\\n\", m, v[int((c + 1) / 2)] / 1000
            }
        }" "$marks"
    rm -f "$marks"
    exit 0
'
echo "Start-up to the tray icon against a bare Qt tray app (goal: at most 1.3x)"
tests/support/run-desktop sh -c "$measure" sh "$quelp" "$peer" "$starts" "${QUELP:-}" 2>/dev/null
exit 0
