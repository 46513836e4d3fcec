#!/bin/sh
# The whole road of a Claude Code Stop as a hook runs it, against its peer: the real program on
# a private desktop (Xvfb, D-Bus session, dunst), a hook's curl POST to /claude-code/stop, beside a
# hook that runs notify-send against the same dunst. Two moments are taken from the hook fired:
# the notification server receiving the Notify call (seen by a monitor on the session bus, as the
# bus hands it to dunst: the moment it can be shown), and the hook done (curl's reply, which waits
# for the Stop's count to be saved; notify-send's exit). Quelp's own share of the road is taken
# from its own marks (QUELP_ROAD_TRACE): from the request read to the Notify call sent, and to
# the reply sent. Median and worst of 20 runs each, fresh and with a year of counts on file; the
# pointer moves a moment before each Stop, as a user at the computer would.
# Figures only. Usage: bench/hookroad.sh [BUILD_DIR]; QUELP=path measures another build of the
# program.
build=${1:-build}
cd "$(dirname "$0")/.."
quelp=${QUELP:-"$(pwd)/$build/bin/quelp"}
[ -x "$quelp" ] || { echo "hookroad.sh: $quelp is not built"; exit 0; }
command -v curl >/dev/null 2>&1 || { echo "hookroad.sh: curl is missing"; exit 0; }
command -v dbus-monitor >/dev/null 2>&1 || { echo "hookroad.sh: dbus-monitor is missing"; exit 0; }

run='
    quelp=$1 year=$2
    now_us() { echo $(( $(date +%s%N) / 1000 )); }
    if [ "$year" = 1 ]; then
        # 60 messages a day for each service over the last 365 days, in the file format itself.
        dir="$HOME/.local/share/Quelp"
        mkdir -p "$dir"
        python3 - "$dir/usage-counts.json" <<PY
import hashlib, json, sys, time
now = time.time()
messages = [round(now - i * 86400 / 60) for i in range(365 * 60, 0, -1)]
records = {s: {"messages": messages, "observations": []} for s in ("claude", "chatgpt", "gemini")}
text = json.dumps(records, separators=(",", ":"))
envelope = {"format": 2, "checksum": hashlib.sha256(text.encode()).hexdigest(), "records": text}
open(sys.argv[1], "w").write(json.dumps(envelope, separators=(",", ":")))
PY
    fi
    if curl -s http://127.0.0.1:51789/ping >/dev/null 2>&1; then
        echo "hookroad.sh: another program answers on port 51789 (run this in a network"
        echo "namespace of its own: unshare -n sh -c \"ip link set lo up && sh bench/hookroad.sh\")"
        exit 0
    fi
    # A user who has finished the welcome tour: no window is open while the hooks run.
    mkdir -p "$HOME/.config/Quelp"
    printf "[General]\nonboardingDone=true\n" > "$HOME/.config/Quelp/Quelp.ini"
    QUELP_ROAD_TRACE=1 "$quelp" >/dev/null 2>"$HOME/road.log" &
    pid=$!
    for _ in $(seq 100); do
        curl -s http://127.0.0.1:51789/ping >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 2
    # Every Notify call on the bus, with the time the bus handed it on.
    dbus-monitor --session --profile \
        "type=method_call,interface=org.freedesktop.Notifications,member=Notify" \
        >"$HOME/notify.log" 2>/dev/null &
    monitor=$!
    sleep 0.5
    for i in $(seq 20); do
        # The user is at the computer: some input a moment before the agent finishes.
        xdotool mousemove_relative -- 1 0 >/dev/null 2>&1
        sleep 0.05
        start=$(now_us)
        curl -s -X POST -H "X-Quelp: 1" -H "Content-Type: application/json" \
            -d "{\"session_id\":\"bench\",\"cwd\":\"/w/p$i\"}" \
            http://127.0.0.1:51789/claude-code/stop >/dev/null
        echo "quelp $start $(now_us)" >>"$HOME/hooks.log"
        sleep 0.3
        dunstctl close-all >/dev/null 2>&1
    done
    # The hook client alone: curl asking for /ping, which Quelp answers at once.
    for i in $(seq 20); do
        start=$(now_us)
        curl -s http://127.0.0.1:51789/ping >/dev/null
        echo "ping $start $(now_us)" >>"$HOME/hooks.log"
        sleep 0.1
    done
    for i in $(seq 20); do
        start=$(now_us)
        notify-send "Claude Code finished" "peer $i" >/dev/null 2>&1
        echo "notify-send $start $(now_us)" >>"$HOME/hooks.log"
        sleep 0.3
        dunstctl close-all >/dev/null 2>&1
    done
    sleep 0.3
    kill $monitor 2>/dev/null
    wait $monitor 2>/dev/null
    label=fresh; [ "$year" = 1 ] && label="a year on file"
    python3 - "$HOME/hooks.log" "$HOME/notify.log" "$label" "$HOME/road.log" <<PY
import statistics, sys
hooks = [line.split() for line in open(sys.argv[1])]
notifies = sorted(float(f.split("\t")[1]) * 1e6 for f in open(sys.argv[2])
                  if f.startswith("mc\t"))
label = sys.argv[3]
for who, name in (("quelp", "hook with curl to Quelp, %s:" % label),
                  ("notify-send", "hook with notify-send, peer:")):
    shown, done = [], []
    for kind, start, end in hooks:
        if kind != who:
            continue
        start, end = int(start), int(end)
        after = [t for t in notifies if t >= start]
        if after:
            shown.append((after[0] - start) / 1000)
        done.append((end - start) / 1000)
    shown_text = "%8.2f ms" % statistics.median(shown) if shown else "    none"
    print("%-38s Notify at the server %s   hook done %8.2f ms" %
          (name, shown_text, statistics.median(done)))
ping = [(int(end) - int(start)) / 1000 for kind, start, end in hooks if kind == "ping"]
print("%-38s                                 reply     %8.2f ms" %
      ("the hook curl alone (GET /ping):", statistics.median(ping)))
quelp_done = [(int(e) - int(s)) / 1000 for k, s, e in hooks if k == "quelp"]
peer_done = [(int(e) - int(s)) / 1000 for k, s, e in hooks if k == "notify-send"]
print("%-38s %.2fx that of notify-send (goal: at most 1.2x)" %
      ("hook done with curl to Quelp:", statistics.median(quelp_done) / statistics.median(peer_done)))
# The marks of the program: for each Stop, the request read, the Notify call sent, the reply sent.
marks = [line.split() for line in open(sys.argv[4]) if line.startswith("quelp-road ")]
notify, reply, bus = [], [], []
for i, mark in enumerate(marks):
    if mark[1] != "request-read":
        continue
    read_mono, read_real = int(mark[2]), int(mark[3])
    later = marks[i + 1:]
    sent = next((m for m in later if m[1] == "notify-sent"), None)
    answered = next((m for m in later if m[1] == "reply-sent"), None)
    if sent:
        notify.append((int(sent[2]) - read_mono) / 1000)
        arrived = [t for t in notifies if t >= read_real]
        if arrived:
            bus.append((arrived[0] - read_real) / 1000)
    if answered:
        reply.append((int(answered[2]) - read_mono) / 1000)
def line(name, values, goal=""):
    if values:
        print("  %-52s median %6.2f ms, max %6.2f ms%s" %
              (name, statistics.median(values), max(values), goal))
print("the share of Quelp itself (its own marks, %d Stops):" % len(notify))
line("request read -> Notify call sent:", notify, " (goal: < 1 ms)")
line("request read -> Notify at the notification server:", bus)
line("request read -> reply sent (the count durable):", reply)
# The steps between: each mark from the request read to the Notify call sent, from the one
# before it, in the order the program took them.
steps, order = {}, []
for i, mark in enumerate(marks):
    if mark[1] != "request-read":
        continue
    previous = mark
    for later in marks[i + 1:]:
        if later[1] in ("request-read", "reply-sent"):
            break
        name = "%s -> %s:" % (previous[1], later[1])
        if name not in steps:
            steps[name] = []
            order.append(name)
        steps[name].append((int(later[2]) - int(previous[2])) / 1000)
        previous = later
        if later[1] == "notify-sent":
            break
if len(order) > 1:
    print("  step by step:")
    for name in order:
        line("  " + name, steps[name])
PY
    echo
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    exit 0
'
echo "The road of one Stop from the hook fired (median of 20): to the notification server's Notify,"
echo "and to the hook done; beside it the hook's curl alone. Goal: Notify no later than notify-send's."
tests/support/run-desktop sh -c "$run" sh "$quelp" 0 2>/dev/null
tests/support/run-desktop sh -c "$run" sh "$quelp" 1 2>/dev/null
exit 0
