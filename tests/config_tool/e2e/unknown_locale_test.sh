#!/bin/bash
# plintar under a system language whose locale is not installed shows only
# the error "Locale not supported by the system!", ends with status 255 (-1)
# and creates no config.ini.
set -u

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -n "${PLINTAR:-}" ] && [ -x "$PLINTAR" ] || fail "PLINTAR must name the plintar program"
[ -n "${DISPLAY:-}" ] || fail "no display (run under xvfb-run)"
command -v xdotool >/dev/null || fail "xdotool is missing"

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

cd "$work"
env -u LC_ALL -u LC_MESSAGES LANG=xx_XX.UTF-8 NO_AT_BRIDGE=1 "$PLINTAR" &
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

# (The text of the box, "Locale not supported by the system!", is not
# readable through X; the window tests assert the logged text.)
xdotool windowfocus --sync "$box" key Return

status=""
for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        break
    fi
    sleep 0.1
done
[ -n "$status" ] || fail "plintar did not end after the error box"
[ "$status" -eq 255 ] || fail "exit status $status, expected 255"
[ ! -e "$work/config.ini" ] || fail "config.ini was created"
[ -z "$(ls -A "$work")" ] || fail "unexpected files: $(ls -A "$work")"
echo "ok"
