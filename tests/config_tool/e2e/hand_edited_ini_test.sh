#!/bin/bash
# A hand-edited config.ini with lines the toolkit's parser cannot take (text
# after a closing quote, a group header twice, another group twice) never
# stops plintar with a toolkit assertion: the lines are reported in the
# toolkit's log window, which shows the last report (lines 2, 5 and 7 are
# reported; the logic tests assert each) and lists the rest under
# "Details", and the start-up goes on to the device question.
source "$(dirname "$0")/plintar_e2e.sh"

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

cd "$work"
printf '[VUDownload]\nfileNameC="ab"cd\n[A]\nx=1\n[A]\ny=2\n[VUDownload]\nTechnical=0\n' >config.ini
cp config.ini expected.ini
env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 "$PLINTAR" 2>"$work/stderr" &
pid=$!

box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Plintar Error$' | head -n 1)
[ -n "$box" ] || fail "the malformed lines were not reported"
expect_box "file 'config.ini', line 7: line not understood, ignored.
buttons: OK | Details" "Plintar Error"
# Answered as a screen reader user does: the OK button pressed through it.
atspi_read press "$pid" OK --window "Plintar Error" || fail "OK of the log window could not be pressed"
question=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zorbix not connected!$' | head -n 1)
[ -n "$question" ] || fail "the start-up did not go on to the device question"
expect_box "Please connect the Zorbix!
buttons: Cancel | OK"
for w in $(xdotool search --onlyvisible --name 'Debug|[Aa]ssert'); do
    fail "an assertion window is shown: '$(xdotool getwindowname "$w")'"
done
xdotool windowfocus --sync "$question" key Escape

expect_exit "$pid" 0 "Cancel"
# wxWidgets reports a failed assertion as 'assert "<condition>" failed in'
# (GLib's own criticals, "assertion '...' failed", are not wxWidgets').
! grep -qi 'assert ".*" failed' "$work/stderr" || fail "a toolkit assertion: $(cat "$work/stderr")"
cmp -s config.ini expected.ini || fail "config.ini was changed at start-up"
echo "ok"
