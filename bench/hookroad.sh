#!/bin/sh
# The whole road of a Claude Code Stop as a hook runs it, against its peer: the real program on
# a private desktop (Xvfb, D-Bus session, dunst), a hook's curl POST to /claude-code/stop (it
# returns once the Stop is handled and its count saved), beside a hook that runs notify-send
# against the same dunst. Median of 20 runs each, fresh and after a week of counts on file.
# Figures only. Usage: bench/hookroad.sh [BUILD_DIR]
build=${1:-build}
cd "$(dirname "$0")/.."
quelp="$(pwd)/$build/bin/quelp"
[ -x "$quelp" ] || { echo "hookroad.sh: $quelp is not built"; exit 0; }
command -v curl >/dev/null 2>&1 || { echo "hookroad.sh: curl is missing"; exit 0; }

run='
    quelp=$1 week=$2
    median() { sort -n | awk "{ t[NR] = \$1 } END { printf \"%.2f\", t[int((NR + 1) / 2)] / 1000 }"; }
    now_us() { echo $(( $(date +%s%N) / 1000 )); }
    if [ "$week" = 1 ]; then
        # 60 messages a day for each service over the last 7 days, in the file format itself.
        dir="$HOME/.local/share/Quelp"
        mkdir -p "$dir"
        python3 - "$dir/usage-counts.json" <<PY
import hashlib, json, sys, time
now = time.time()
messages = [round(now - i * 86400 / 60) for i in range(7 * 60, 0, -1)]
records = {s: {"messages": messages, "observations": []} for s in ("claude", "chatgpt", "gemini")}
text = json.dumps(records, separators=(",", ":"))
envelope = {"format": 2, "checksum": hashlib.sha256(text.encode()).hexdigest(), "records": text}
open(sys.argv[1], "w").write(json.dumps(envelope, separators=(",", ":")))
PY
    fi
    "$quelp" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        curl -s http://127.0.0.1:51789/ping >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 2
    label=fresh; [ "$week" = 1 ] && label="after a week"
    for i in $(seq 20); do
        start=$(now_us)
        curl -s -X POST -H "X-Quelp: 1" -H "Content-Type: application/json" \
            -d "{\"session_id\":\"bench\",\"cwd\":\"/w/p$i\"}" \
            http://127.0.0.1:51789/claude-code/stop >/dev/null
        echo $(( $(now_us) - start ))
        sleep 0.3
        dunstctl close-all >/dev/null 2>&1
    done | median | xargs printf "hook with curl to Quelp, %-13s %8s ms\n" "$label:"
    echo
    for i in $(seq 20); do
        start=$(now_us)
        notify-send "Claude Code finished" "peer $i" >/dev/null 2>&1
        echo $(( $(now_us) - start ))
        sleep 0.3
        dunstctl close-all >/dev/null 2>&1
    done | median | xargs printf "hook with notify-send, peer:      %8s ms\n"
    echo
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    exit 0
'
echo "The road of one Stop, from the hook fired to the hook done (median of 20)"
tests/support/run-desktop sh -c "$run" sh "$quelp" 0 2>/dev/null
tests/support/run-desktop sh -c "$run" sh "$quelp" 1 2>/dev/null
exit 0
