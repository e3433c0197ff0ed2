#!/bin/bash
# plintar started in an empty folder with no device connected: it asks for
# the device, Cancel (Escape) ends it with status 0, and config.ini has been
# created empty.
set -u

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -n "${PLINTAR:-}" ] && [ -x "$PLINTAR" ] || fail "PLINTAR must name the plintar program"
[ -n "${DISPLAY:-}" ] || fail "no display (run under xvfb-run)"
command -v xdotool >/dev/null || fail "xdotool is missing"

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

cd "$work"
env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 NO_AT_BRIDGE=1 "$PLINTAR" &
pid=$!

box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zorbix not connected!$' | head -n 1)
[ -n "$box" ] || fail "the box 'Zorbix not connected!' did not appear"

# OK scans again: the same question comes back.
xdotool windowfocus --sync "$box" key Return
sleep 1
kill -0 "$pid" 2>/dev/null || fail "plintar ended after OK"
box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zorbix not connected!$' | head -n 1)
[ -n "$box" ] || fail "the box did not come back after OK"

xdotool windowfocus --sync "$box" key Escape

status=""
for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        break
    fi
    sleep 0.1
done
[ -n "$status" ] || fail "plintar did not end after Cancel"
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
[ -f "$work/config.ini" ] || fail "config.ini was not created"
[ ! -s "$work/config.ini" ] || fail "config.ini is not empty: $(cat "$work/config.ini")"
[ "$(ls -A "$work")" = "config.ini" ] || fail "unexpected files: $(ls -A "$work")"
echo "ok"
