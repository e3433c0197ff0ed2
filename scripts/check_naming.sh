#!/usr/bin/env bash
# Fails when a name in the USB library, the simulated device, their tests or
# the updater's connector breaks the naming style of the root .clang-format
# (clang-tidy's readability-identifier-naming, configured in .clang-tidy),
# naming each file, line and name.
#   check_naming.sh [SOURCE_DIR [BUILD_DIR]]    BUILD_DIR holds compile_commands.json
set -euo pipefail
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)
build=$(cd "${2:-$top/build}" && pwd)
cd "$top"
command -v clang-tidy >/dev/null || { echo "FAIL: clang-tidy is not installed" >&2; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "FAIL: no compile_commands.json in $build (configure first)" >&2; exit 1; }

# The files this platform compiles (the Windows-only ones have no compile
# command here); headers are checked through the files that include them.
mapfile -t files < <(ls usb_layer/src/*.cpp device_sim/src/*.cpp device_sim/src/posix/*.cpp \
    firmware_updater/platform/pic_connector.cpp firmware_updater/platform/mpusb_entry_points.cpp \
    tests/usb_layer/*.cpp tests/vm/gadget/*.cpp)
headers='.*/(usb_layer/src|device_sim/src|tests/usb_layer|tests/vm/gadget|firmware_updater/platform|firmware_updater/logic/ports)/[^/]*\.h$'

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Two at a time: the machines this runs on have two cores.
printf '%s\0' "${files[@]}" | xargs -0 -P2 -I{} sh -c \
    'clang-tidy -p "$1" --quiet --header-filter="$2" "$3" >"$4/$(echo "$3" | tr / _).log" 2>&1 || true' \
    _ "$build" "$headers" {} "$out"
if grep -hE 'error: |warning: ' "$out"/*.log | sort -u | grep -q .; then
    echo "FAIL: names out of style (see the comment of .clang-format; rules in .clang-tidy):" >&2
    grep -hE 'error: |warning: ' "$out"/*.log | sort -u | sed "s|^$top/|  |" >&2
    exit 1
fi
echo "ok: ${#files[@]} files and their headers named in style"
