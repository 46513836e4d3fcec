#!/bin/sh
# What Quelp costs while nothing happens: the real program started on a private desktop (Xvfb,
# D-Bus session, notification server), left alone to settle, then watched for two minutes:
# wake-ups a second (context switches of all its threads) and the share of one core it used
# (user and system time). Once without the accessibility bus, once with it running, and once with
# it running and accessibility switched on (as a screen reader leaves it); the run without it also
# tells whether the program started the accessibility bus itself (it must not). No chat app runs.
# Figures only. Usage: bench/idle.sh [BUILD_DIR] [SECONDS]; QUELP=path measures another build of
# the program (an earlier one, to compare).
build=${1:-build}
seconds=${2:-120}
cd "$(dirname "$0")/.."
quelp=${QUELP:-"$(pwd)/$build/bin/quelp"}
[ -x "$quelp" ] || { echo "idle.sh: $quelp is not built"; exit 0; }

measure='
    . "$PROCESS_COST"
    quelp=$1 seconds=$2 label=$3
    if [ "$label" = "with accessibility on" ]; then
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
            variant:boolean:true >/dev/null 2>&1
    fi
    # Idle is the tray alone: the welcome tour, which a first start opens with its moving frog,
    # counts as finished.
    mkdir -p "$HOME/.config/Quelp"
    printf "[General]\nonboardingDone=true\n" > "$HOME/.config/Quelp/Quelp.ini"
    "$quelp" >/dev/null 2>&1 &
    pid=$!
    sleep 10 # start-up work is not idle
    s0=$(switches $pid) t0=$(ticks $pid)
    sleep "$seconds"
    s1=$(switches $pid) t1=$(ticks $pid)
    hz=$(getconf CLK_TCK)
    awk -v s=$((s1 - s0)) -v t=$((t1 - t0)) -v hz="$hz" -v secs="$seconds" -v label="$label" \
        "BEGIN { printf \"%-28s %8.2f wake-ups/s %8.3f %% of a core over %d s\n\", label, s / secs, 100 * t / hz / secs, secs }"
    if [ "$label" = "without accessibility bus" ]; then
        owned=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | awk "/boolean/ { print \$2 }")
        echo "accessibility bus started by the program: ${owned:-unknown}"
    fi
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    exit 0
'
echo "Idle cost of Quelp (goal: at most 1 wake-up a second and under 0.05 % of a core)"
PROCESS_COST="$(pwd)/bench/process-cost.shlib" tests/support/run-desktop sh -c "$measure" sh "$quelp" "$seconds" "without accessibility bus" 2>/dev/null
QUELP_DESKTOP_ATSPI=1 PROCESS_COST="$(pwd)/bench/process-cost.shlib" tests/support/run-desktop sh -c "$measure" sh "$quelp" "$seconds" "with accessibility bus" 2>/dev/null
QUELP_DESKTOP_ATSPI=1 PROCESS_COST="$(pwd)/bench/process-cost.shlib" tests/support/run-desktop sh -c "$measure" sh "$quelp" "$seconds" "with accessibility on" 2>/dev/null
exit 0
