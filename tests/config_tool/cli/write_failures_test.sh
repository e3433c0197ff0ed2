#!/bin/bash
# write to three stand-in sticks, one of them no longer the device the scan
# found (another filesystem mounted over it) and one full: each drive's line
# says what happened, the good stick is written, nothing lands on the
# filesystem over the stale one, and the status is 5.
source "$(dirname "$0")/cli_e2e.sh"

in_private_mounts "$@"
make_root
work="$root/work"
mkdir -p "$work"
good="$root/1-good" stale="$root/2-stale" full="$root/3-full"
add_stick "$good"
add_stick "$stale"
add_stick "$full" 64k
show_sticks
# Found by the scan (its mount is still listed), but its folder now shows another filesystem.
mount -t tmpfs tmpfs "$stale" || fail "cannot mount over the stale stick"
# No free block left on the full one.
dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null
[ "$(df --output=avail "$full" | tail -1 | tr -d ' ')" = 0 ] || fail "the full stick has room left"

cli_in "$work" list
expect_status 0 "list"
expect_line "$stale: no config.cfg"

cli_in "$work" write
expect_status 5 "write with a stale drive and a full one"
expect_line "$good: config.cfg written"
expect_line "$stale: not written: The Zorbix at '$stale' is no longer connected: config.cfg was not written."
grep -qxE "$full: not written: Could not write the file '$full/config.cfg' \(error 28: .*\)\." <<<"$out" ||
    fail "no failure line for the full stick: $out"
[ "$(stat -c %s "$good/config.cfg")" = 80 ] || fail "the good stick has no record"
[ -z "$(ls -A "$stale")" ] || fail "written over the stale stick: $(ls -A "$stale")"
[ "$(ls -A "$full")" = filler ] || fail "left behind on the full stick: $(ls -A "$full")"
echo "ok"
