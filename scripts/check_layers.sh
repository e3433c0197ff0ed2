#!/usr/bin/env bash
# Fails when the layer rule of CONTRIBUTING.md is broken in the sources:
#   - a file in a program's logic/ folder (not the tests') includes from platform/ or ui/ (or ../ out of logic/);
#   - a CMakeLists.txt picks files by a glob or a regular-expression filter
#     (only plintar's catalogues, *.po, are found by a glob: data, not sources);
#   - a CMakeLists.txt does not open with its "# Layer rule:" line.
# With a build folder it also checks what the build made of it (scripts/layer_targets.sh),
# and that every C and C++ source file is built: compiled by that build, or
# (for Windows' files) named in a CMakeLists.txt. A file nothing builds, such
# as a test left out of its target's list, would never run.
#   check_layers.sh [SOURCE_DIR [BUILD_DIR]]
set -euo pipefail
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)
build=${2:-}
cd "$top"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

prune=(-type d \( -path ./.git -o -path './build*' -o -path ./run \) -prune -o)

while IFS= read -r hit; do
    fail "logic includes outside logic: $hit"
done < <(find . "${prune[@]}" -path ./tests -prune -o -type f -path '*/logic/*' \( -name '*.cpp' -o -name '*.h' \) -print0 |
         xargs -0 grep -nE '^\s*#\s*include\s*"(\.\./|[^"]*\b(platform|ui)/)' || true)

mapfile -t lists < <(find . "${prune[@]}" -type f -name CMakeLists.txt -print | sort)
for list in "${lists[@]}"; do
    head -n1 "$list" | grep -q '^# Layer rule: ' || fail "$list does not open with its '# Layer rule:' line"
    while IFS= read -r hit; do
        fail "$list picks files by pattern: $hit"
    done < <(grep -nE '^\s*(file\s*\(\s*GLOB|list\s*\(\s*FILTER)' "$list" | grep -vE '/\*\.po\)' || true)
done

if [ -n "$build" ]; then
    bash "$top/scripts/layer_targets.sh" --check "$build" || failed=1
    if compiled=$(bash "$top/scripts/lib/compiled_sources.sh" "$top" "$build"); then
        while IFS= read -r source; do
            grep -qxF "$source" <<<"$compiled" && continue
            # Not compiled here (a Windows file): the CMakeLists.txt of a folder
            # above it must name it by its path from there.
            named=0 folder=$(dirname "$source")
            while :; do
                list="$folder/CMakeLists.txt"
                [ "$folder" != . ] || list=CMakeLists.txt
                relative=${source#"$folder"/}
                [ "$folder" != . ] || relative=$source
                # (or by its name after a variable folder: ${DREVLIN_SYSTEM_DIR}/terminal.cpp)
                if [ -f "$list" ] && grep -qE "(^|[ (\"])${relative//./\\.}([ )\"]|$)|\}/$(basename "${source//./\\.}")([ )\"]|$)" "$list"; then
                    named=1
                    break
                fi
                [ "$folder" != . ] || break
                folder=$(dirname "$folder")
            done
            [ $named = 1 ] || fail "$source is built by nothing: no target names it"
        done < <(git -C "$top" ls-files '*.c' '*.cpp' 2>/dev/null || find . "${prune[@]}" -type f \( -name '*.c' -o -name '*.cpp' \) -print | sed 's|^\./||')
    else
        failed=1
    fi
fi
[ $failed -eq 0 ] || exit 1
echo "ok: logic/ includes nothing of platform/ or ui/; ${#lists[@]} CMakeLists.txt name their sources and state their rule"
