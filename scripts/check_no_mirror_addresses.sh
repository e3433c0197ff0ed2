#!/usr/bin/env bash
# Fails when a file of the project writes a network address to fetch from
# (a URL of any scheme): package mirrors and the like come from the machine's own
# apt configuration (scripts/lib/apt_sources.sh), never from a written address.
# Not counted: XML namespace names (xmlns="..." in the icons name a format,
# nothing is fetched from them), the format name on the first line of the
# package's copyright file (like a namespace, it names the file's format) and
# the Markdown documentation, and the maker's placeholder links in the
# Windows package's source (.wxs), under the reserved top-level domain
# .example: no such host exists. Scripts and tests never write one: they read
# it from that source.
#   check_no_mirror_addresses.sh [SOURCE_DIR]
set -euo pipefail
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$top"
# The pattern is put together so that this file does not match it.
scheme='[A-Za-z][A-Za-z0-9+.-]*'
address="$scheme:"'//[^[:space:]"'"'"'<>)]+'
placeholder="$scheme:"'//[^/[:space:]]*[.]example(/[^[:space:]]*)?$'
# Not searched: git's folder, build folders and scripts/start.sh's run folder.
found=$(find . -type d \( -path ./.git -o -path './build*' -o -path ./run \) -prune -o -type f ! -name '*.md' -print0 |
    xargs -0 grep -I -n -o -E "(xmlns(:[A-Za-z]+)?=\"|)$address" 2>/dev/null |
    grep -v -E ':xmlns(:[A-Za-z]+)?="' |
    grep -v -E "^\./packaging/[^:]*\.wxs:[0-9]+:$placeholder" |
    grep -v -E '^\./packaging/debian/copyright:1:https:[/][/]www\.debian\.org/doc/packaging-manuals/copyright-format/1\.0/$' || true)
if [ -n "$found" ]; then
    echo "FAIL: written network addresses (take them from the machine's apt configuration instead):" >&2
    echo "$found" | sed 's/^/  /' >&2
    exit 1
fi
echo "ok: no written network address"
