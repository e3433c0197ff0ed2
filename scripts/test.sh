#!/usr/bin/env bash
# Sets up, builds and runs every test on a virtual display, then the same
# suites built with AddressSanitizer and UndefinedBehaviorSanitizer, then each
# fuzzer for a bounded time. Fails when a test fails or a sanitizer or fuzzer
# reports anything.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
(cd build && NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure "$@")
bash scripts/test-sanitizers.sh "$@"
bash scripts/fuzz.sh
