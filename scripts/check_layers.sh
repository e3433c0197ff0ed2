#!/usr/bin/env bash
# Fails when the layer rule of CONTRIBUTING.md is broken in the sources:
#   - a file in a program's logic/ folder (not the tests') includes from platform/ or ui/ (or ../ out of logic/);
#   - a file of one program (config_tool/, firmware_updater/) includes a file of the other, or of
#     anything but itself, file_writer/ and wx_common/ (by a path through the other's folder, or
#     ../ out of its own); a file of wx_common/ or file_writer/ includes from either program;
#   - a file of wx_common/base/ (the window-free part) includes the toolkit's GUI: wx_common/gui/,
#     GTK, or a toolkit header outside its base library;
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

# What a quoted include names, as a path from the top: found from the
# including file's folder, else from one of the include folders the build
# gives (the program's own folder, file_writer/ and wx_common/, which hold
# what may be shared). Where neither holds it but the other program does, an
# include folder was added to reach the other program's files.
room_of() {  # sets $room_found
    case $1 in
        config_tool/* | firmware_updater/* | wx_common/* | file_writer/*) room_found=${1%%/*} ;;
        *) room_found=other ;;
    esac
}
while IFS=: read -r file line text; do
    file=${file#./}
    room_of "$file"
    room=$room_found
    included=${text#*\"}
    included=${included%%\"*}
    reached=other
    if [ -e "${file%/*}/$included" ]; then
        reached=${file%/*}/$included
        case $included in *..*) reached=$(realpath -m --relative-to=. "$reached") ;; esac
    else
        for folder in "$room" wx_common file_writer file_writer/linux file_writer/windows config_tool firmware_updater; do
            if [ -e "$folder/$included" ]; then
                reached=$folder/$included
                break
            fi
        done
    fi
    room_of "$reached"
    case $room:$room_found in
        config_tool:firmware_updater | firmware_updater:config_tool | wx_common:config_tool | \
            wx_common:firmware_updater | file_writer:config_tool | file_writer:firmware_updater)
            fail "$file:$line includes $included ($reached): the programs share file_writer/ and wx_common/, never their own code" ;;
    esac
done < <(grep -rnE --include='*.cpp' --include='*.h' '^\s*#\s*include\s*"' \
         ./config_tool ./firmware_updater ./wx_common ./file_writer || true)

# The toolkit's base library: what a window-free file may include of it.
base_headers='app|arrstr|buffer|chartype|cmdline|convauto|crt|datetime|defs|dir|dynarray|dynlib|ffile|file|fileconf|filefn|filename|hashmap|init|intl|list|log|longlong|module|msgout|mstream|object|platform|regex|sstream|stdpaths|strconv|stream|string|stringimpl|textfile|thread|tokenzr|translation|uilocale|unichar|utils|vector|wfstream|wxcrt'
while IFS= read -r hit; do
    fail "the window-free part of wx_common includes the toolkit's GUI: $hit"
done < <(find ./wx_common/base -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
         xargs -0 grep -nE '^\s*#\s*include\s*[<"]' |
         grep -E '[<"](gui/|\.\./gui/|gtk/|gdk/|pango/|windows\.h|wx/)' |
         grep -vE "[<\"]wx/($base_headers)\.h[>\"]" || true)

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
echo "ok: logic/ includes nothing of platform/ or ui/, neither program anything of the other, wx_common/base/ nothing of the GUI; ${#lists[@]} CMakeLists.txt name their sources and state their rule"
