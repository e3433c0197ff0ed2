#!/bin/bash
# The C locale asks for no language: plintar starts in English even where
# no English locale can be set up (LOCPATH naming an empty folder takes
# every installed locale away, as on a minimal system). It asks for the
# device instead of ending with "Locale not supported by the system!".
source "$(dirname "$0")/plintar_e2e.sh"

work=$(mktemp -d)
mkdir "$work/no-locales" "$work/run"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

cd "$work/run"
env -u LC_ALL -u LC_MESSAGES LANG=C LOCPATH="$work/no-locales" "$PLINTAR" &
pid=$!

box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zorbix not connected!$' | head -n 1)
[ -n "$box" ] || fail "plintar did not start: no device question"
expect_box "Please connect the Zorbix!
buttons: Cancel | OK"
[ -z "$(xdotool search --onlyvisible --name '^Plintar Error$')" ] || fail "an error box was shown"
xdotool windowfocus --sync "$box" key Escape

expect_exit "$pid" 0 "Cancel"
echo "ok"
