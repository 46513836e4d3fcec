#!/bin/sh
# GET /ping with one request per connection (as the hook sends), Quelp's server beside nginx
# serving the same 25 bytes as a static file with one worker: requests per second at 1 and 16
# connections, p99 latency, and CPU per request (the server process's user and system time over
# the run, divided by the requests). wrk is the client; both servers run in a network namespace
# of their own with a fresh home, each measured for DURATION seconds. Figures only.
# Usage: bench/serverload.sh [BUILD_DIR] [DURATION]; QUELP=path measures another build.
build=${1:-build}
duration=${2:-5}
cd "$(dirname "$0")/.."
quelp=${QUELP:-"$(pwd)/$build/bin/quelp"}
[ -x "$quelp" ] || { echo "serverload.sh: $quelp is not built"; exit 0; }
command -v wrk >/dev/null 2>&1 || { echo "serverload.sh: wrk is missing (apt-get install wrk)"; exit 0; }
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx" ] || { echo "serverload.sh: nginx is missing (bench/server.sh installs it)"; exit 0; }
unshare -rn true 2>/dev/null || { echo "serverload.sh: no network namespace here"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$work/home/.config/Quelp" "$work/run" "$work/www" "$work/logs" && chmod 700 "$work/run"
printf "[General]\nonboardingDone=true\n" >"$work/home/.config/Quelp/Quelp.ini"
printf '{"app":"Quelp","ok":true}' >"$work/www/ping"
cat >"$work/nginx.conf" <<CONF
daemon off;
user root root;
master_process off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/logs/error.log warn;
events { worker_connections 1024; }
http {
    access_log off;
    keepalive_timeout 0;
    client_body_temp_path $work/body;
    proxy_temp_path $work/proxy;
    fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi;
    scgi_temp_path $work/scgi;
    server {
        listen 127.0.0.1:8089;
        default_type application/json;
        root $work/www;
    }
}
CONF
HOME=$work/home XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen DISPLAY= WAYLAND_DISPLAY= \
unshare -rn sh -c '
    ip link set lo up
    work=$1 quelp=$2 nginx=$3 duration=$4
    "$nginx" -p "$work" -c "$work/nginx.conf" -e "$work/logs/error.log" &
    npid=$!
    "$quelp" >/dev/null 2>&1 &
    qpid=$!
    for _ in $(seq 100); do
        curl -s http://127.0.0.1:51789/ping >/dev/null 2>&1 && curl -s http://127.0.0.1:8089/ping >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 1
    ticks() { awk "{ print \$14 + \$15 }" /proc/$1/stat; }
    hz=$(getconf CLK_TCK)
    printf "%-8s %5s %12s %10s %12s\n" server conns "requests/s" "p99 ms" "CPU us/req"
    for conns in 1 16; do
        threads=1; [ $conns -gt 1 ] && threads=4
        for who in nginx quelp; do
            if [ $who = nginx ]; then port=8089; pid=$npid; else port=51789; pid=$qpid; fi
            before=$(ticks $pid)
            out=$(timeout $((duration + 20)) wrk -t$threads -c$conns -d${duration}s --latency \
                -H "Connection: close" http://127.0.0.1:$port/ping)
            after=$(ticks $pid)
            requests=$(echo "$out" | awk "/requests in/ { print \$1 }")
            rate=$(echo "$out" | awk "/Requests\\/sec/ { print \$2 }")
            p99=$(echo "$out" | awk "/ 99%/ { v=\$2; if (v ~ /us\$/) { sub(/us/,\"\",v); v/=1000 } else if (v ~ /ms\$/) sub(/ms/,\"\",v); else if (v ~ /s\$/) { sub(/s/,\"\",v); v*=1000 } print v }")
            cpu=$(awk "BEGIN { if ($requests > 0) printf \"%.1f\", ($after - $before) * 1e6 / $hz / $requests }")
            printf "%-8s %5s %12s %10s %12s\n" $who $conns "$rate" "$p99" "$cpu"
        done
    done
    kill $qpid $npid 2>/dev/null
    wait $qpid $npid 2>/dev/null
' serverload "$work" "$quelp" "$nginx" "$duration"
exit 0
