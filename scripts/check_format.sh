#!/usr/bin/env bash
# Fails when a C or C++ file of the project is out of the style of the root
# .clang-format (clang-format --dry-run), naming each file and line.
#   check_format.sh [SOURCE_DIR]        fix with: clang-format -i FILE...
set -euo pipefail
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$top"
command -v clang-format >/dev/null || { echo "FAIL: clang-format is not installed" >&2; exit 1; }
# Not searched: git's folder, build folders and scripts/start.sh's run folder.
mapfile -d '' files < <(find . -type d \( -path ./.git -o -path './build*' -o -path ./run \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no C or C++ file found under $top" >&2; exit 1; }
if ! out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
    echo "FAIL: files out of style (clang-format -i FILE... puts them right):" >&2
    echo "$out" | grep -E '^[^ ].*: (warning|error):' | cut -d: -f1,2 | sort -u | sed 's/^/  /' >&2
    exit 1
fi
echo "ok: ${#files[@]} files in style"
