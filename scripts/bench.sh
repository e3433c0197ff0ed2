#!/usr/bin/env bash
# Builds everything and runs the benchmarks on a virtual display (Xvfb), then
# shows the ratios that matter, each beside its goal (scripts/bench_ratios.awk).
# Not part of the tests: the figures depend on the machine and its load, so
# the load average is shown with them. Extra arguments go to both benchmark
# programs (e.g. --benchmark_filter=Update or --benchmark_repetitions=5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
export NO_AT_BRIDGE=1
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  results=$1
  shift
  build/bench/drevlin_bench --benchmark_out="$results/drevlin.json" --benchmark_out_format=json "$@" &&
    build/bench/start_to_window_bench --benchmark_out="$results/start.json" --benchmark_out_format=json "$@"' \
  bench "$results" "$@"
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' build/CMakeCache.txt)
echo
echo "Ratios ($build_type build; load average before $load_before, after $(cut -d' ' -f1-3 /proc/loadavg)):"
awk -f scripts/bench_ratios.awk "$results/drevlin.json" "$results/start.json"
