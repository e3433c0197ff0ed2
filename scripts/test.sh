#!/usr/bin/env bash
# Sets up, checks the README's commands on a pristine Debian 12, builds and
# runs every test on a virtual display, then the USB test
# bench, the same suites built with AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzzer for a bounded time, and the Windows
# build with its tests under wine. Fails when a test fails or a sanitizer or
# fuzzer reports anything. Extra arguments go to ctest (a filter such as
# -R drevlin). A skipped test is not a pass: with CI set (CI sets CI=true)
# it fails the run, naming the test and its reason; otherwise the run ends
# with the list of what was skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
export ZORBIX_SKIPS
ZORBIX_SKIPS=$(mktemp)
stages=""
begun=$SECONDS
stage_start=$SECONDS
# Each stage's time, for the summary.
stage_done() {
    stages+="  $1: $((SECONDS - stage_start)) s"$'\n'
    stage_start=$SECONDS
}
summary() {
    local status=$?
    echo "== Stages"
    printf '%s' "$stages"
    echo "  total: $((SECONDS - begun)) s"
    if [ -s "$ZORBIX_SKIPS" ]; then
        echo "== Skipped (did not run):"
        sed 's/^/  /' "$ZORBIX_SKIPS"
        [ -z "${CI:-}" ] || status=1
    fi
    rm -f "$ZORBIX_SKIPS"
    exit $status
}
trap summary EXIT

bash scripts/setup.sh --tests
stage_done "set-up"
# The README's start command, the test set and the package, as a newcomer
# meets them on a pristine Debian 12 (scripts/fresh_machine_test.sh).
# ZORBIX_FRESH_MACHINE_TESTS=0 leaves it out.
if [ "${ZORBIX_FRESH_MACHINE_TESTS:-1}" != 0 ]; then
    bash scripts/fresh_machine_test.sh
    stage_done "fresh machine"
fi
bash scripts/build.sh
stage_done "build"
# Without a filter every stage must find tests: a stage that selects none is
# an error, not a pass.
all=()
[ $# -gt 0 ] || all=(--no-tests=error)
export NO_AT_BRIDGE=1
(cd build && xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash "$root/scripts/lib/run_ctest.sh" --output-on-failure -LE vm "${all[@]}" "$@")
stage_done "tests"
# The USB test bench boots a virtual machine per test; its tests wait for
# what they need with bounds that fit emulation, and tests/vm/vm_run.sh boots
# once more only when the machine handed back no status at all.
(cd build && bash "$root/scripts/lib/run_ctest.sh" --output-on-failure -L vm "${all[@]}" "$@")
stage_done "USB test bench"
# The install layout checks where files go, and the scripts' checks read the
# sources, not memory: they run once, above.
bash scripts/test-sanitizers.sh -LE "vm|install|scripts" "${all[@]}" "$@"
stage_done "sanitizers"
bash scripts/fuzz.sh
stage_done "fuzzers"
# ZORBIX_WINDOWS_TESTS=0 leaves out the Windows stage (its first run builds
# the Windows libraries, which takes long).
if [ "${ZORBIX_WINDOWS_TESTS:-1}" != 0 ]; then
    bash scripts/test-windows.sh
    stage_done "Windows"
fi
