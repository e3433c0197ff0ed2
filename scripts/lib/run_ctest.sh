#!/usr/bin/env bash
# Runs ctest in the current folder (a build folder) with the arguments given
# and then names every test that did not really run, with its reason
# (scripts/lib/ctest_skips.sh): a test CTest skipped or did not run, a
# "[  SKIPPED ]" test inside a suite. A skip is not a pass: with CI set, any
# skip fails the run; otherwise the skips are added to the file ZORBIX_SKIPS
# names (scripts/test.sh lists them at the end). Exits with ctest's status,
# or 1 for skips in CI.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
console=$(mktemp)
trap 'rm -f "$console"' EXIT
rm -f Testing/Temporary/LastTest.log
ctest "$@" 2>&1 | tee "$console"
status=${PIPESTATUS[0]}
skips=$(bash "$here/ctest_skips.sh" "$console" Testing/Temporary/LastTest.log) || {
    echo "run_ctest: could not read the test log" >&2
    exit 1
}
[ -z "$skips" ] || {
    [ -z "${ZORBIX_SKIPS:-}" ] || echo "$skips" >>"$ZORBIX_SKIPS"
    if [ -n "${CI:-}" ]; then
        echo "FAIL: tests did not run (a skip fails CI):" >&2
        echo "$skips" | sed 's/^/  /' >&2
        [ "$status" -ne 0 ] || status=1
    else
        echo "Not run (skipped):"
        echo "$skips" | sed 's/^/  /'
    fi
}
exit "$status"
