#!/usr/bin/env bash
# Runs every tests/windows/*_test.sh against the Windows build in folder $1,
# under wine on the current (virtual) display, in one fresh wine prefix made
# for this run. Prints "N passed, N failed"; fails when a test fails.
#   tests/windows/run_wine_tests.sh build-win32 [name-filter]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export SOURCE_DIR=$(cd "$here/../.." && pwd)
export WIN_BUILD=$(cd "$1" && pwd)
filter=${2:-}
: "${DISPLAY:?an X display (run under xvfb-run)}"

root=$(mktemp -d /tmp/zorbix-wine.XXXXXX)
export WINEPREFIX="$root/prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko: nothing here needs them, and their installers would ask.
# No winemenubuilder: the installer's Start menu entries stay in the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export NO_AT_BRIDGE=1
finish() {
    wineserver -k 2>/dev/null || true
    rm -rf "$root"
}
trap finish EXIT

start=$SECONDS
if ! wine wineboot -i >"$root/wineboot.log" 2>&1; then
    cat "$root/wineboot.log" >&2
    echo "0 passed, 1 failed"
    exit 1
fi
wineserver -w
echo "wine prefix ready in $((SECONDS - start)) s"

passed=0
failed=0
for test in "$here"/*_test.sh; do
    name=$(basename "$test" .sh)
    [[ -z "$filter" || "$name" == *"$filter"* ]] || continue
    t0=$SECONDS
    if timeout 600 bash "$test"; then
        echo "PASS $name ($((SECONDS - t0)) s)"
        passed=$((passed + 1))
    else
        echo "FAIL $name ($((SECONDS - t0)) s)"
        failed=$((failed + 1))
    fi
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
done
echo "wine tests: $((SECONDS - start)) s"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
