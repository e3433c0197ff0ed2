#!/usr/bin/env bash
# The Debian package of this build (cpack, as scripts/package.sh makes it):
# lintian finds no error and no warning in it, and its manual page of
# plintar-cli shows the commands and exit statuses. Nothing is installed on
# the machine itself.
set -euo pipefail
: "${BUILD_DIR:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v lintian >/dev/null || fail "lintian is missing (scripts/setup.sh installs it)"

root=$(mktemp -d /tmp/lintian-test.XXXXXX)
trap 'rm -rf "$root"' EXIT
(cd "$root" && cpack -G DEB -B "$root/out" --config "$BUILD_DIR/CPackConfig.cmake") >"$root/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$root/cpack.log")"
deb=$(ls "$root"/out/*.deb)
[ -f "$deb" ] || fail "cpack made no package"

# Errors and warnings fail; the tags lintian shows only as information do not.
lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$root/lintian.log" 2>&1 ||
    fail "lintian: $(cat "$root/lintian.log")"
grep -E '^[EW]: ' "$root/lintian.log" && fail "lintian reported errors or warnings"

# The installed manual pages, as man shows them.
dpkg-deb -x "$deb" "$root/tree"
for program in plintar plintar-cli drevlin drevlin-cli; do
    [ -f "$root/tree/usr/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
done
# (Blanks squeezed: man lays out the columns its own way.)
page=$(MANWIDTH=100 man -l "$root/tree/usr/share/man/man1/plintar-cli.1.gz" 2>"$root/man.err" | tr -s ' ')
[ ! -s "$root/man.err" ] || fail "man: $(cat "$root/man.err")"
for text in " list list the device drives" " show [DRIVE|FILE]" " decode config.cfg on every device drive" " write write config.cfg" \
    " check compare config.cfg" " 0 done" " 1 check found a difference" " 2 bad arguments" \
    " 3 settings refused" " 4 no device drive found" " 5 a drive failed" " 6 a record plintar would never write"; do
    grep -qF -- "$text" <<<"$page" || fail "man plintar-cli does not show '$text':
$page"
done
[ -f "$root/tree/usr/share/doc/zorbix-tools/copyright" ] || fail "no copyright file"
zcat "$root/tree/usr/share/doc/zorbix-tools/changelog.gz" | head -1 | grep -q "^zorbix-tools (" ||
    fail "no changelog"
echo "ok"
