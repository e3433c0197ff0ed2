#!/usr/bin/env bash
# Builds everything and runs the benchmarks on a virtual display (Xvfb), then
# shows the ratios that matter, each beside its goal (scripts/lib/bench_ratios.awk).
# Not part of the tests: the figures depend on the machine and its load, so
# the load average is shown with them. Extra arguments go to both benchmark
# programs (e.g. --benchmark_filter=Update or --benchmark_repetitions=5).
set -euo pipefail
cd "$(dirname "$0")/.."
# A Release build of its own (build-bench/), so the figures are those of an
# optimised program without debug information, and ./build keeps its type.
bench_build=build-bench
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$bench_build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DZORBIX_BUILD_TESTS=OFF -DZORBIX_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$bench_build" -j"$(nproc)" >/dev/null
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
export NO_AT_BRIDGE=1
# A --benchmark_filter may match the benchmarks of one program only: the
# other is left out (said once) instead of failing on "no match".
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  results=$1 bench_build=$2
  shift 2
  for program in drevlin_bench plintar_bench start_to_window_bench; do
    if [ -z "$($bench_build/bench/$program --benchmark_list_tests "$@" 2>/dev/null)" ]; then
      echo "$program: no benchmark matches the filter; left out"
      continue
    fi
    $bench_build/bench/$program --benchmark_out="$results/$program.json" --benchmark_out_format=json "$@" || exit 1
  done' \
  bench "$results" "$bench_build" "$@"
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$bench_build/CMakeCache.txt")
echo
echo "Ratios ($build_type build; load average before $load_before, after $(cut -d' ' -f1-3 /proc/loadavg)):"
set -- "$results"/*.json
[ -e "$1" ] || { echo "no benchmark ran" >&2; exit 1; }
awk -f scripts/lib/bench_ratios.awk "$@"
