#!/bin/sh
# The desktop watcher's tick on chat windows of 500 and 6000 elements read through the real
# AT-SPI bus (a Qt window, walked, and a GTK one, asked by role), inside a desktop of its own
# (Xvfb, D-Bus session, accessibility bus). The in-memory figure
# comes from bench_desktop's own run. Usage: bench/desktop.sh [BUILD_DIR]
set -eu
build=${1:-build}
cd "$(dirname "$0")/.."
bench="$build/bench/bench_desktop"
[ -x "$bench" ] || { echo "desktop.sh: $bench is not built"; exit 0; }
QUELP_DESKTOP_ATSPI=1 QUELP_BENCH_ATSPI=1 tests/support/run-desktop "$bench" \
    --benchmark_filter=AccessibilityBus 2>&1 | grep -v '^dbus-daemon' || true
