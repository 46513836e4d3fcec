#!/bin/sh
# The burst against the real program: 20,000 add-on events from 20 WebSockets in 20 s while
# /ping is asked every 50 ms and the hook posts a Stop every 500 ms; RSS throughout. Then the
# chatgpt count on disk. The program runs headless in a network namespace of its own (its fixed
# ports meet no other program) with a fresh home. Figures only.
# Usage: bench/burst.sh [BUILD_DIR] [CLIENTS EVENTS SECONDS]; QUELP=path measures another build.
build=${1:-build}
cd "$(dirname "$0")/.."
quelp=${QUELP:-"$(pwd)/$build/bin/quelp"}
[ -x "$quelp" ] || { echo "burst.sh: $quelp is not built"; exit 0; }
unshare -rn true 2>/dev/null || { echo "burst.sh: no network namespace here"; exit 0; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT INT TERM
mkdir -p "$home/.config/Quelp" "$home/run" && chmod 700 "$home/run"
printf "[General]\nonboardingDone=true\n" >"$home/.config/Quelp/Quelp.ini"
HOME=$home XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=offscreen DISPLAY= WAYLAND_DISPLAY= \
unshare -rn sh -c '
    ip link set lo up
    "$1" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        curl -s http://127.0.0.1:51789/ping >/dev/null 2>&1 && break
        sleep 0.1
    done
    timeout 120 node bench/burst/burst.js $pid $2 $3 $4
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
' burst "$quelp" "${2:-20}" "${3:-20000}" "${4:-20}"
python3 - "$home/.local/share/Quelp/usage-counts.json" <<'PY'
import json, os, sys
path = sys.argv[1]
envelope = json.load(open(path))
records = json.loads(envelope["records"])
count = len(records.get("chatgpt", {}).get("messages", []))
journal = path[:-5] + ".journal"
if os.path.exists(journal):
    for line in open(journal).read().split("\n")[1:]:
        if " " in line:
            change = json.loads(line.split(" ", 1)[1])
            if change.get("service") == "chatgpt" and "limit" not in change and not change.get("copy"):
                count += 1
print("chatgpt messages on disk after the burst: %d" % count)
PY
exit 0
