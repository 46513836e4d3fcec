#!/bin/sh
# What `make run` installs and builds, against a stand-in package system: scripts/setup run
# installs only what running needs and never the npm modules, scripts/setup test adds what the
# tests need, an unreachable archive or registry ends with a message saying so; and the program
# configures without the test and benchmark frameworks.
# Usage: setup-split.sh SOURCE-DIR CMAKE
set -u
src=$1
cmake=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quelp-setup-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/bin"
# dpkg-query -W -f='${Status}' PACKAGE: installed unless named in $FAKE_MISSING.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
for m in $FAKE_MISSING; do [ "$m" = "$3" ] && exit 1; done
printf 'install ok installed'
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "$*" >>"$FAKE_LOG/apt"
[ "$1" = update ] && [ "${FAKE_APT_OFFLINE:-0}" = 1 ] && exit 100
exit 0
STUB
cat >"$work/bin/npm" <<'STUB'
#!/bin/sh
echo "$*" >>"$FAKE_LOG/npm"
[ "${FAKE_NPM_OFFLINE:-0}" = 1 ] && exit 1
mkdir -p node_modules
STUB
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

# Runs a copy of scripts/setup in a fresh tree: setup MODE MISSING [VAR=value...]
setup() {
    mode=$1 missing=$2
    shift 2
    rm -rf "$work/tree" "$work/log"
    mkdir -p "$work/tree/scripts" "$work/tree/tests/node" "$work/log"
    cp "$src/scripts/setup" "$work/tree/scripts/setup"
    cp "$src/tests/node/package.json" "$work/tree/tests/node/"
    env PATH="$work/bin:$PATH" FAKE_MISSING="$missing" FAKE_LOG="$work/log" "$@" \
        "$work/tree/scripts/setup" "$mode" >"$work/out" 2>"$work/err"
    status=$?
}
installed() { grep "^install" "$work/log/apt" 2>/dev/null | tr ' ' '\n' | grep -v -e '^-' -e '^Acquire::' | sed 1d | sort | tr '\n' ' '; }

test_only="libgtest-dev libbenchmark-dev xvfb dunst openbox"

# Everything for running is there: nothing is installed, npm is not asked.
setup run "$test_only"
[ $status -eq 0 ] || fail "run with the test tools absent: status $status: $(cat "$work/err")"
[ ! -e "$work/log/apt" ] || fail "run with the test tools absent called apt-get: $(cat "$work/log/apt")"
[ ! -e "$work/log/npm" ] || fail "run called npm: $(cat "$work/log/npm")"
[ ! -s "$work/out" ] || fail "run said something with nothing to do: $(cat "$work/out")"

# A package running needs is missing: only it is installed, with word of it first.
setup run "qt6-svg-dev sound-theme-freedesktop $test_only"
[ $status -eq 0 ] || fail "run with a run package missing: status $status"
[ "$(installed)" = "qt6-svg-dev sound-theme-freedesktop " ] ||
    fail "run installed '$(installed)', not only qt6-svg-dev sound-theme-freedesktop"
grep -q "^setup: installing qt6-svg-dev sound-theme-freedesktop$" "$work/out" ||
    fail "run did not say what it installs: $(cat "$work/out")"

# The tests' set-up installs the test tools and the npm modules.
setup test "$test_only"
[ $status -eq 0 ] || fail "test: status $status: $(cat "$work/err")"
[ "$(installed)" = "dunst libbenchmark-dev libgtest-dev openbox xvfb " ] ||
    fail "test installed '$(installed)'"
[ -s "$work/log/npm" ] || fail "test did not install the npm modules"

# No package archive: a message, not silence, and a failure.
setup run "curl" FAKE_APT_OFFLINE=1
[ $status -ne 0 ] || fail "run without the package archive succeeded"
grep -q "cannot reach the Debian package archive" "$work/err" ||
    fail "run without the package archive said: $(cat "$work/err")"
grep -q "^install" "$work/log/apt" && fail "run tried to install without the package archive"

# No npm registry.
setup test "" FAKE_NPM_OFFLINE=1
[ $status -ne 0 ] || fail "test without the npm registry succeeded"
grep -q "cannot install the npm modules" "$work/err" ||
    fail "test without the npm registry said: $(cat "$work/err")"

# The program configures and can be built without GoogleTest and Google Benchmark.
if ! "$cmake" -S "$src" -B "$work/build" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/configure" 2>&1; then
    fail "configuring without the test frameworks failed: $(tail -20 "$work/configure")"
else
    targets=$(ninja -C "$work/build" -t targets all)
    echo "$targets" | grep -q "^bin/quelp:" || fail "no quelp target without the test frameworks"
    echo "$targets" | grep -q "test_" && fail "test targets without GoogleTest"
fi

[ $failures -eq 0 ] && echo "setup split: all cases passed"
exit $failures
