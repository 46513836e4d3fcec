#!/bin/sh
# Builds the request parser's libFuzzer target with clang (address and undefined-behaviour
# sanitizers) and runs it for a bounded time. Exits 77 (a skip for CTest) without clang.
# Usage: run-http-request-fuzz.sh BUILD_DIR [SECONDS]
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?build folder}/fuzz
seconds=${2:-20}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ is not installed (Debian package clang); skipping"
    exit 77
fi
if ! qt=$(pkg-config --cflags --libs Qt6Core 2>/dev/null); then
    echo "fuzz: Qt6Core is not found through pkg-config; skipping"
    exit 77
fi

mkdir -p "$out/corpus"
# shellcheck disable=SC2086 # the Qt flags are several words
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$src" "$src/fuzz/HTTPRequestFuzz.cpp" "$src/WimbleCore/server/HTTPRequest.cpp" \
    "$src/WimbleCore/server/HTTPReply.cpp" "$src/WimbleCore/base/TextTrim.cpp" $qt \
    -o "$out/http_request_fuzz"

cp "$src"/fuzz/corpus/http_request/* "$out/corpus/"
# Qt's own leaks at exit (its static data) are not ours to report.
ASAN_OPTIONS=detect_leaks=0 "$out/http_request_fuzz" -max_total_time="$seconds" -max_len=4096 \
    -dict="$src/fuzz/http.dict" -print_final_stats=1 "$out/corpus"
