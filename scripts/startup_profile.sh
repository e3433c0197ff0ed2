#!/usr/bin/env bash
# Where each program's start-up goes, in instructions (valgrind's callgrind),
# which unlike times do not depend on the machine's load: plintar, drevlin,
# their reference programs (the same first window built with plain toolkit
# calls: bench/settings_window_reference.cpp, bench/main_window_reference.cpp)
# and the minimal toolkit dialog each run under Xvfb in an empty working
# folder until they map their first top-level window (bench/first_window_exit.c
# ends them there). Prints each total, each program's ratio to its reference
# and, for information, to the minimal dialog; the profiles stay in
# <build>/startup-profile/ for callgrind_annotate, e.g.
#   callgrind_annotate --inclusive=yes --tree=calling <build>/startup-profile/plintar.out
# Usage: scripts/startup_profile.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 2; }
for target in plintar drevlin minimal_dialog settings_window_reference main_window_reference first_window_exit; do
  cmake --build "$build" --target "$target" >/dev/null
done
out="$build/startup-profile"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NO_AT_BRIDGE=1
profile() {  # name program
  (cd "$work" && xvfb-run -a -s "-screen 0 1280x1024x24" env LD_PRELOAD="$build/bench/first_window_exit.so" \
    valgrind --tool=callgrind --callgrind-out-file="$out/$1.out" "$2" 2>&1) |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
floor=$(profile minimal_dialog "$build/bench/minimal_dialog")
echo "minimal dialog: $floor instructions"
for program in plintar drevlin; do
  path="$build/config_tool/plintar" reference=settings_window_reference
  [ "$program" = drevlin ] && path="$build/firmware_updater/drevlin" reference=main_window_reference
  reference_count=$(profile "$reference" "$build/bench/$reference")
  count=$(profile "$program" "$path")
  awk -v p="$program" -v c="$count" -v r="$reference" -v rc="$reference_count" -v f="$floor" 'BEGIN {
    printf "%s: %d instructions, %.3fx its reference (%s: %d), %.2fx the minimal dialog\n", p, c, c / rc, r, rc, c / f }'
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (instruction counts do not depend on it)"
