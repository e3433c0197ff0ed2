#!/usr/bin/env bash
# Sets up, builds and runs every test on a virtual display, then the USB test
# bench, the same suites built with AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzzer for a bounded time, and the Windows
# build with its tests under wine. Fails when a test fails or a sanitizer or
# fuzzer reports anything. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export NO_AT_BRIDGE=1
(cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -LE vm "$@")
# The USB test bench boots a virtual machine per test under software
# emulation, where a busy host can stretch a window's first appearance past a
# wait: a failed bench test gets one more run.
(cd build && ctest --output-on-failure -L vm --repeat until-pass:2 "$@")
# The install layout checks where files go, not memory: it runs once, above.
bash scripts/test-sanitizers.sh -LE "vm|install" "$@"
bash scripts/fuzz.sh
# ZORBIX_WINDOWS_TESTS=0 leaves out the Windows stage (its first run builds
# the Windows libraries, which takes long).
if [ "${ZORBIX_WINDOWS_TESTS:-1}" != 0 ]; then bash scripts/test-windows.sh; fi
