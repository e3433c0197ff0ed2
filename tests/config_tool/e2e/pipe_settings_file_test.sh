#!/bin/bash
# A named pipe called config.ini (no one writes to it) does not hold plintar
# up at start: the toolkit's error box says it is not a regular file, the
# defaults apply and the start-up goes on to the device question; the pipe
# stays a pipe.
source "$(dirname "$0")/plintar_e2e.sh"

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

cd "$work"
mkfifo config.ini
env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 "$PLINTAR" 2>"$work/stderr" &
pid=$!

box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Plintar Error$' | head -n 1)
[ -n "$box" ] || fail "no error box for the pipe (plintar waits on it?)"
expect_box "Could not read the file 'config.ini': it is not a regular file.
buttons: OK"
atspi_read press "$pid" OK || fail "OK of the error box could not be pressed"
question=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zorbix not connected!$' | head -n 1)
[ -n "$question" ] || fail "the start-up did not go on to the device question"
xdotool windowfocus --sync "$question" key Escape
expect_exit "$pid" 0 "Cancel"
[ -p config.ini ] || fail "config.ini is no longer the pipe"
echo "ok"
