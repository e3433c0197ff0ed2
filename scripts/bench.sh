#!/usr/bin/env bash
# Builds everything and runs the benchmarks on a virtual display (Xvfb).
# Not part of the tests: the figures depend on the machine and its load.
# Extra arguments go to both benchmark programs (e.g. --benchmark_filter=Update).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
export NO_AT_BRIDGE=1
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c \
  'build/bench/drevlin_bench "$@" && build/bench/start_to_window_bench "$@"' bench "$@"
