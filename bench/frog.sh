#!/bin/sh
# The moving frog's cost on a desktop of its own (Xvfb, openbox), side by side in one run with
# its peer: a GTK window playing the same movement as a GIF (GdkPixbufAnimation) at the same
# frames. For the breathing frog (sleepy) and the wiggling one (hey-you) at the popover's
# 104 px, each side is watched for SECONDS, twice, alternating: the share of one core (user and
# system time) and the wake-ups a second (context switches of all its threads).
# BEFORE=path/to/an/earlier/bench_frog also measures an earlier build, against a GIF of one
# frame every 30th of a second (how that build drew). Figures only.
# Usage: bench/frog.sh [BUILD_DIR] [SECONDS]
build=${1:-build}
seconds=${2:-20}
cd "$(dirname "$0")/.."
bench="$(pwd)/$build/bench/bench_frog"
[ -x "$bench" ] || { echo "frog.sh: $bench is not built"; exit 0; }
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import gi' 2>/dev/null ||
    { echo "frog.sh: python3-gi is missing; skipped"; exit 0; }

measure='
    . "$PROCESS_COST"
    bench=$1 seconds=$2 before=$3 player=$4
    tmp=$(mktemp -d)
    watch() { # label, then the command
        label=$1
        shift
        "$@" >/dev/null 2>&1 &
        pid=$!
        sleep 5 # the window comes up and one whole movement cycle has been drawn
        s0=$(switches $pid) t0=$(ticks $pid)
        sleep "$seconds"
        s1=$(switches $pid) t1=$(ticks $pid)
        kill $pid 2>/dev/null
        wait $pid 2>/dev/null
        awk -v s=$((s1 - s0)) -v t=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" -v secs="$seconds" -v label="$label" \
            "BEGIN { printf \"  %-34s %7.2f %% of a core %8.1f wake-ups/s\n\", label, 100 * t / hz / secs, s / secs }"
    }
    for picture in sleepy hey-you; do
        "$bench" --write-gif "$tmp/changes.gif" $picture 104 changes | sed "s/^/$picture GIF: /"
        "$bench" --write-gif "$tmp/steady.gif" $picture 104 steady | sed "s/^/$picture steady GIF: /"
        for round in 1 2; do
            watch "$picture GIF peer (same frames)" /usr/bin/python3 "$player" "$tmp/changes.gif"
            watch "$picture FrogView" "$bench" --show $picture 104
            if [ -n "$before" ]; then
                watch "$picture GIF peer (30 a second)" /usr/bin/python3 "$player" "$tmp/steady.gif"
                watch "$picture FrogView before" "$before" --show $picture 104
            fi
        done
    done
    rm -rf "$tmp"
    exit 0
'
echo "The moving frog against a GTK window playing its GIF (goal: at most half the peer's CPU and wake-ups)"
PROCESS_COST="$(pwd)/bench/process-cost.shlib" tests/support/run-desktop sh -c "$measure" sh "$bench" "$seconds" "${BEFORE:-}" "$(pwd)/bench/frog/gif_player.py" 2>/dev/null
exit 0
