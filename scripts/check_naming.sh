#!/usr/bin/env bash
# Fails when a name anywhere in the tree breaks the naming style of the root
# .clang-format (clang-tidy's readability-identifier-naming, configured in
# .clang-tidy), naming each file, line and name.
#   check_naming.sh [SOURCE_DIR [BUILD_DIR]]    BUILD_DIR holds compile_commands.json
# The files are those the build compiles: every file of the source tree that
# has a compile command in BUILD_DIR (on Linux the Windows-only ones have
# none; the Windows cross build's folder, build-win32, lists them).
# Headers are checked through the files that include them, in every folder
# of the tree outside the build folders.
set -euo pipefail
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)
build=$(cd "${2:-$top/build}" && pwd)
cd "$top"
command -v clang-tidy >/dev/null || { echo "FAIL: clang-tidy is not installed" >&2; exit 1; }
command -v python3 >/dev/null || { echo "FAIL: python3 is not installed" >&2; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "FAIL: no compile_commands.json in $build (configure first)" >&2; exit 1; }

# The source tree's files in the compile database.
mapfile -t files < <(bash "$top/scripts/lib/compiled_sources.sh" "$top" "$build")
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no file of $top in $build/compile_commands.json" >&2; exit 1; }

# Every top-level folder of the tree but the build folders and hidden ones.
folders=$(find . -mindepth 1 -maxdepth 1 -type d ! -name 'build*' ! -name '.*' -printf '%f\n' | sort | paste -sd'|')
headers="^$(printf '%s' "$top" | sed 's/[].[^$*+?(){}|\\]/\\&/g')/($folders)/.*\\.h$"

# A MinGW-w64 cross build's commands: clang-tidy is told the target and the
# compiler's C++ headers, which it does not find by itself.
extra=()
compiler=$(python3 -c 'import json, shlex, sys
e = json.load(open(sys.argv[1]))[0]
print(e["arguments"][0] if "arguments" in e else shlex.split(e["command"])[0])' "$build/compile_commands.json")
case "$compiler" in
*mingw32*)
    extra+=(--extra-arg=--target="$("$compiler" -dumpmachine)")
    while read -r dir; do
        case "$dir" in */include/c++*|*/mingw32/include) extra+=(--extra-arg=-isystem"$dir") ;; esac
    done < <("$compiler" -E -x c++ -v - </dev/null 2>&1 | sed -n '/search starts here:/,/End of search list/s/^ //p')
    ;;
esac

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# One clang-tidy per core, at most four: CI machines may have two cores, and
# the test command runs other tests beside this one.
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 4 ] || jobs=4
printf '%s\0' "${files[@]}" | xargs -0 -P"$jobs" -I{} sh -c \
    'file=$1 logs=$2; shift 2; clang-tidy "$@" "$file" >"$logs/$(echo "$file" | tr / _).log" 2>&1 || true' \
    _ {} "$out" -p "$build" --quiet --header-filter="$headers" "${extra[@]}"
# A file clang-tidy could not read counts as a failure too (its log says why).
if grep -hE 'error: |warning: ' "$out"/*.log | sort -u | grep -q .; then
    echo "FAIL: names out of style (see the comment of .clang-format; rules in .clang-tidy):" >&2
    grep -hE 'error: |warning: ' "$out"/*.log | sort -u | sed "s|^$top/|  |" >&2
    exit 1
fi
echo "ok: ${#files[@]} files and their headers named in style"
