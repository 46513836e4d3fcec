#!/bin/sh
# The local server beside nginx on loopback: both answer GET /ping with the same 25 bytes and
# POST /claude-code/stop with {"ok":true}, one request per connection, measured by the same
# client (bench_server). Prints both figures and the ratio. Installs nginx-light when missing;
# nginx runs as this user in the foreground with a config of its own in a temporary folder.
# Usage: bench/server.sh [BUILD_DIR]
set -eu
build=${1:-build}
cd "$(dirname "$0")/.."
bench="$build/bench/bench_server"
[ -x "$bench" ] || { echo "server.sh: $bench is not built"; exit 0; }

nginx=$(command -v nginx || true)
[ -n "$nginx" ] || [ ! -x /usr/sbin/nginx ] || nginx=/usr/sbin/nginx
if [ -z "$nginx" ]; then
    sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    # Keep the package from starting a system nginx on port 80 while it installs.
    blocker=
    if [ ! -e /usr/sbin/policy-rc.d ] && [ "$(id -u)" -eq 0 ]; then
        printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d && chmod +x /usr/sbin/policy-rc.d
        blocker=/usr/sbin/policy-rc.d
    fi
    echo "server.sh: installing nginx-light"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends nginx-light >/dev/null ||
        { DEBIAN_FRONTEND=noninteractive $sudo apt-get update -qq &&
          DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends nginx-light >/dev/null; } || true
    [ -z "$blocker" ] || rm -f "$blocker"
    nginx=$(command -v nginx || echo /usr/sbin/nginx)
    [ -x "$nginx" ] || { echo "server.sh: nginx could not be installed; no comparison"; exit 0; }
fi

work=$(mktemp -d)
pid=
cleanup() { [ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT INT TERM

port=$((20000 + $$ % 20000))
mkdir -p "$work/logs"
cat >"$work/nginx.conf" <<CONF
daemon off;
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
        listen 127.0.0.1:$port;
        default_type application/json;
        location = /ping { return 200 '{"app":"Quelp","ok":true}'; }
        location = /claude-code/stop { return 200 '{"ok":true}'; }
    }
}
CONF
"$nginx" -p "$work" -c "$work/nginx.conf" -e "$work/logs/error.log" &
pid=$!
for _ in 1 2 3 4 5 6 7 8 9 10; do
    curl -s -o /dev/null "http://127.0.0.1:$port/ping" && break
    sleep 0.2
done

filter='BM_(Ping|ClaudeCodeStop)'
"$bench" --benchmark_filter="$filter" --benchmark_format=csv 2>/dev/null >"$work/quelp.csv"
QUELP_BENCH_PORT=$port "$bench" --benchmark_filter="$filter" --benchmark_format=csv 2>/dev/null >"$work/nginx.csv"

# CSV columns: name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,...
awk -F, '
    FNR == 1 { file++ }
    /^"BM_/ { gsub(/"/, "", $1); rate[file, $1] = $7; time[file, $1] = $3; unit = $5; names[$1] = 1 }
    END {
        printf "%-40s %14s %14s %12s %12s %8s\n", "benchmark", "quelp req/s", "nginx req/s",
               "quelp " unit, "nginx " unit, "ratio"
        for (n in names)
            if (rate[2, n] > 0)
                printf "%-40s %14.0f %14.0f %12.0f %12.0f %8.2f\n", n, rate[1, n], rate[2, n],
                       time[1, n], time[2, n], rate[1, n] / rate[2, n]
    }' "$work/quelp.csv" "$work/nginx.csv"
echo "(ratio: Quelp's requests per second over nginx's; latency is the real time per request)"
