#!/bin/bash
# plintar started in an empty folder with no device connected: it asks for
# the device ("Please connect the Zorbix!", OK and Cancel), Cancel (Escape)
# ends it with status 0, and config.ini has been created empty.
source "$(dirname "$0")/plintar_e2e.sh"

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

cd "$work"
env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 "$PLINTAR" &
pid=$!

box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zorbix not connected!$' | head -n 1)
[ -n "$box" ] || fail "the box 'Zorbix not connected!' did not appear"
expect_box "Please connect the Zorbix!
buttons: Cancel | OK"

# OK scans again: the same question comes back.
xdotool windowfocus --sync "$box" key Return
sleep 1
kill -0 "$pid" 2>/dev/null || fail "plintar ended after OK"
box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zorbix not connected!$' | head -n 1)
[ -n "$box" ] || fail "the box did not come back after OK"
expect_box "Please connect the Zorbix!
buttons: Cancel | OK"

xdotool windowfocus --sync "$box" key Escape

expect_exit "$pid" 0 "Cancel"
[ -f "$work/config.ini" ] || fail "config.ini was not created"
[ ! -s "$work/config.ini" ] || fail "config.ini is not empty: $(cat "$work/config.ini")"
[ "$(ls -A "$work")" = "config.ini" ] || fail "unexpected files: $(ls -A "$work")"
echo "ok"
