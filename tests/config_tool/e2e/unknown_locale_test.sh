#!/bin/bash
# plintar under a system language whose locale is not installed shows only
# the error "Locale not supported by the system!", ends with status 255 (-1)
# and creates no config.ini.
source "$(dirname "$0")/plintar_e2e.sh"

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

cd "$work"
env -u LC_ALL -u LC_MESSAGES LANG=xx_XX.UTF-8 "$PLINTAR" &
pid=$!

# The toolkit's error box: "<program> Error".
box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Plintar Error$' | head -n 1)
[ -n "$box" ] || fail "no error box appeared"

# Only that box: no device question, no settings dialog.
for w in $(xdotool search --onlyvisible --name '.'); do
    [ "$w" = "$box" ] && continue
    name=$(xdotool getwindowname "$w")
    fail "another window is shown: '$name'"
done

expect_box "Locale not supported by the system!
buttons: OK"
xdotool windowfocus --sync "$box" key Return

expect_exit "$pid" 255 "the error box"
[ ! -e "$work/config.ini" ] || fail "config.ini was created"
[ -z "$(ls -A "$work")" ] || fail "unexpected files: $(ls -A "$work")"
echo "ok"
