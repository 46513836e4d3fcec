#!/bin/sh
# Quick-paste search over the same 10,000 instruction texts: Quelp's index (what one keystroke
# costs) and fzf --filter (a whole run of the program, reading the texts included), side by
# side. Figures only: without fzf its column is left out; exit code 0.
#   sh bench/instructions.sh [build folder]
build=${1:-build}
bin="$build/bench/bench_instructions"
if [ ! -x "$bin" ]; then
    echo "search comparison: $bin is not built; skipped"
    exit 0
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quelp-search-bench.XXXXXX") || exit 0
trap 'rm -rf "$tmp"' EXIT
trap 'exit 0' INT TERM
"$bin" --write-texts "$tmp/texts.txt" || { echo "search comparison: could not write the texts"; exit 0; }

ours=$("$bin" --benchmark_filter='BM_Index(OneWord|TwoWords|NoHit)/10000' --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"BM_Index/ { gsub(/"/, "", $1); print $1, $3 }')
printf '%-22s %12s %12s\n' query "quelp (ms)" "fzf (ms)"
for pair in "OneWord:trip" "TwoWords:home plan" "NoHit:zzzz"; do
    name=${pair%%:*}
    query=${pair#*:}
    mine=$(echo "$ours" | awk -v n="BM_Index$name/10000" '$1 == n { printf "%.3f", $2 }')
    theirs="-"
    if command -v fzf >/dev/null 2>&1; then
        # The best of five runs, in milliseconds.
        theirs=$(for _ in 1 2 3 4 5; do
            start=$(date +%s%N)
            fzf --filter "$query" <"$tmp/texts.txt" >/dev/null
            end=$(date +%s%N)
            echo $(( (end - start) / 1000 ))
        done | sort -n | head -n 1 | awk '{ printf "%.3f", $1 / 1000 }')
    fi
    printf '%-22s %12s %12s\n' "$query" "$mine" "$theirs"
done
