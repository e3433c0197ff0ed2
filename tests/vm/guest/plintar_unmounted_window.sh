#!/usr/bin/env bash
# Run by nothing_found_test.sh with the "QLM" disk $1 attached but not
# mounted: plintar's box must keep "Please connect the Zorbix!" and name the
# disk on a second line, read as a screen reader reads it; Cancel ends it
# with status 0. On a D-Bus session and accessibility bus of its own.
set -euo pipefail
: "${BUILD_DIR:?}" "${SOURCE_DIR:?}" "${DISPLAY:?}"
export PLINTAR="$BUILD_DIR/config_tool/plintar"
source "$SOURCE_DIR/tests/config_tool/e2e/plintar_e2e.sh"
disk=$1

work=$(mktemp -d)
cd "$work"
env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 "$PLINTAR" &
pid=$!
since=$SECONDS
# Under emulation GTK may take minutes to show a window.
read=$(atspi_read box "$pid" --timeout 360) || fail "no box within 360 s"
echo "box read after $((SECONDS - since)) s:"
echo "$read"
[ "$read" = "Please connect the Zorbix!
A Zorbix is attached ($disk) but not mounted: open it in the file manager, then press OK.
buttons: Cancel | OK" ] || fail "the box reads '$read'"
box=$(xdotool search --onlyvisible --name '^Zorbix not connected!$' | head -n 1)
deadline=$((SECONDS + 120))
until xdotool windowfocus --sync "$box" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the box takes no focus"
    sleep 0.2
done
xdotool key Escape
expect_exit "$pid" 0 "Cancel"
rm -rf "$work"
