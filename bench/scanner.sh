#!/bin/sh
# Scans the same texts with Quelp's sensitive-data scanner and with two PII libraries from npm
# (redact-pii and @openredaction/openredaction), and prints the times side by side with the
# ratio theirs / ours. The libraries go into a temporary folder that is removed afterwards.
# Figures only: a peer that cannot be installed or run is reported and left out; exit code 0.
#   sh bench/scanner.sh [build folder]
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/bench/bench_scanner"
peers="redact-pii @openredaction/openredaction"

if [ ! -x "$bin" ]; then
    echo "scanner comparison: $bin is not built; skipped"
    exit 0
fi
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    echo "scanner comparison: node and npm are needed for the peers; skipped"
    exit 0
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quelp-scanner-bench.XXXXXX") || exit 0
trap 'rm -rf "$tmp"' EXIT
trap 'exit 0' INT TERM

"$bin" --write-texts "$tmp/texts" || { echo "scanner comparison: could not write the texts"; exit 0; }
"$bin" --time-files "$tmp"/texts/*.txt >"$tmp/quelp.times"

mkdir -p "$tmp/peers"
echo '{"name":"quelp-scanner-peers","private":true}' >"$tmp/peers/package.json"
available=
for pkg in $peers; do
    if (cd "$tmp/peers" && timeout 300 npm install --no-audit --no-fund --silent "$pkg" >/dev/null 2>&1); then
        available="$available $pkg"
    else
        echo "scanner comparison: could not install $pkg with npm; it is left out"
    fi
done

columns="quelp"
for pkg in $available; do
    name=$(basename "$pkg")
    : >"$tmp/$name.times"
    for text in "$tmp"/texts/*.txt; do
        if ! timeout 60 node "$here/scanner/peers.js" "$tmp/peers/node_modules" "$pkg" "$text" \
            >>"$tmp/$name.times" 2>"$tmp/$name.err"; then
            echo "$(basename "$text") failed" >>"$tmp/$name.times"
        fi
    done
    columns="$columns $name"
done

echo "Sensitive-data scan, milliseconds (median of runs); ratio = their time / ours"
cd "$tmp" && awk -v columns="$columns" '
    BEGIN { n = split(columns, col, " ") }
    { t[FILENAME, $1] = $2; if (FILENAME == "quelp.times") order[++rows] = $1 }
    END {
        printf "%-32s %10s", "text", "quelp"
        for (i = 2; i <= n; i++) printf " %16s %9s", col[i], "ratio"
        printf "\n"
        for (r = 1; r <= rows; r++) {
            f = order[r]; ours = t["quelp.times", f]
            printf "%-32s %10.3f", f, ours
            for (i = 2; i <= n; i++) {
                theirs = t[col[i] ".times", f]
                if (theirs == "" || theirs == "failed") printf " %16s %9s", "failed", "-"
                else printf " %16.3f %8.1fx", theirs, (ours > 0 ? theirs / ours : 0)
            }
            printf "\n"
        }
    }' $(for c in $columns; do printf '%s.times ' "$c"; done)
exit 0
