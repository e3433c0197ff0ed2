#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer
# into ./build-sanitize and runs every test suite under Xvfb. Any sanitizer
# report fails the run: the first report ends the process with an error, and
# the logs are searched for reports a test might have swallowed.
# Extra arguments go to ctest (for example -R drevlin); without any, a run that
# finds no tests is an error. Skipped tests are named (scripts/lib/run_ctest.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DZORBIX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize -j"$(nproc)"

logs="$root/build-sanitize/sanitizer-logs"
rm -rf "$logs" && mkdir -p "$logs"
supp="$root/scripts/lib"
common="abort_on_error=0:halt_on_error=1:log_path=$logs/report:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$logs/report"
export NO_AT_BRIDGE=1

# The suites without windows (the mingw check compiles only) run with leak
# detection; the window suites and the end-to-end programs without it, since
# GTK and its libraries keep caches alive until the process ends.
windowless='^(plintar_logic_tests|drevlin_logic_tests|usb_layer_tests|device_sim_tests)$'
[ $# -gt 0 ] || set -- --no-tests=error
status=0
cd build-sanitize
ASAN_OPTIONS="$common:detect_leaks=1" LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0" \
  bash "$root/scripts/lib/run_ctest.sh" --output-on-failure -R "$windowless" "$@" || status=1
ASAN_OPTIONS="$common:detect_leaks=0" \
  xvfb-run -a -s "-screen 0 1280x1024x24" bash "$root/scripts/lib/run_ctest.sh" --output-on-failure -E "$windowless" "$@" ||
  status=1

if compgen -G "$logs/report*" >/dev/null; then
  echo "Sanitizer reports:" >&2
  cat "$logs"/report* >&2
  status=1
fi
exit $status
