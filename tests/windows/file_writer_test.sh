#!/usr/bin/env bash
# The shared file writer's Windows replacement with each of Windows' failures
# injected (a swap stopped half way with 1176 or 1177, a sharing violation
# that clears and one that does not, a failed flush): the program checks that
# the target holds the old or the new bytes and that the result says which.
set -euo pipefail
: "${WIN_BUILD:?the Windows build folder (build-win32)}"
exe="$WIN_BUILD/tests/windows/file_writer_wine_test.exe"
[ -f "$exe" ] || { echo "FAIL: $exe was not built" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
wine "$exe" >"$out" 2>&1 || status=$?
tr -d '\r' <"$out"
[ "$status" -eq 0 ] || { echo "FAIL: the program ended with status $status" >&2; exit 1; }
grep -q '^PASS ' "$out" || { echo "FAIL: no case ran" >&2; exit 1; }
! grep -q '^FAIL ' "$out"
