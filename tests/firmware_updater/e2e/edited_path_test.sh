#!/usr/bin/env bash
# The file in the picker's field is the one programmed: a path typed in and
# then edited to a name that does not exist must not run the file named
# before (the picker still holds it); it is "no file". A path edited to
# another existing file runs that one.
source "$(dirname "$0")/drevlin_e2e.sh"

FIRST="$WORK/first.hex"
SECOND="$WORK/second.hex"
cp "$SOURCE_DIR/tests/firmware_updater/e2e/firmware.hex" "$FIRST"
printf ':0107000055A3\r\n:00000001FF\r\n' >"$SECOND"

head -c $((32768 + 256)) /dev/urandom >"$WORK/state.bin"
cp "$WORK/state.bin" "$WORK/initial.bin"

# drevlin's visible windows other than the main window. (A box captioned
# "Message" has no title of its own on GTK, so it is found this way.)
other_windows() { xdotool search --onlyvisible --pid "$DREVLIN_PID" 2>/dev/null | grep -vx "$MAIN_WINDOW" || true; }
new_window() {
    wait_until '[ -n "$(other_windows)" ]' 20 || return 1
    other_windows | head -1
}

export MPUSB_SIM_STATE="$WORK/state.bin" MPUSB_SIM_LOG="$WORK/sim.log" MPUSB_SIM_LATENCY_MS=1
start_drevlin
xdotool windowfocus --sync "$MAIN_WINDOW"
xdotool type --delay 5 "$FIRST"
sleep 0.3
xdotool key BackSpace           # the field now reads ".../first.he"
sleep 0.3
xdotool key Tab Tab space       # "Program..."

BOX=$(new_window) || fail "no message box appeared"
expect_box "No file to update Zorbix or Quenta!
buttons: OK"
screenshot drevlin-edited-path.png
sleep 0.5
[ ! -e "$WORK/sim.log" ] || fail "the device was contacted for an edited path"
[ ! -e "$WORK/eeprom.dat" ] || fail "an EEPROM backup was made for an edited path"
cmp -s "$WORK/state.bin" "$WORK/initial.bin" || fail "the device changed: the earlier file was programmed"
xdotool windowfocus --sync "$BOX" key Return
wait_until '[ -z "$(other_windows)" ]' 10 || fail "the message box stayed open"

# Back to the field, replace its text by the second file, and program.
xdotool windowfocus --sync "$MAIN_WINDOW"
xdotool key shift+Tab shift+Tab ctrl+a
xdotool type --delay 5 "$SECOND"
sleep 0.3
xdotool key Tab Tab space
wait_until '[ -e "$WORK/sim.log" ] && grep -q "^Write read 0x7FF0 53$" "$WORK/sim.log"' 120 ||
    fail "the update of the second file never ended"
wait_until '! xdotool search --name "^Update Zorbix/Quenta program$" >/dev/null' 20 ||
    fail "the progress dialog stayed open"

{ printf '\125'; head -c $((0x7900 - 1)) /dev/zero | tr '\0' '\377'; } >"$WORK/expected.bin"
cmp <(head -c 32768 "$WORK/state.bin" | tail -c +$((0x0700 + 1))) "$WORK/expected.bin" ||
    fail "device program memory does not hold the second file"
[ -z "$(other_windows)" ] || fail "a message box came with the second file"
expect_no_box

click_button close
expect_exit_255
echo "PASS"
