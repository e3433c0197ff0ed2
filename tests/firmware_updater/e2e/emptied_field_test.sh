#!/usr/bin/env bash
# A field the user has emptied names no file: with a path typed in and then
# taken away (select all, BackSpace), a click on "Program..." says there is no
# file, the field stays empty, and the device is not contacted. (The picker
# puts its path back into an empty field when the field loses focus, as it
# does on that click.)
source "$(dirname "$0")/drevlin_e2e.sh"

FIRMWARE="$WORK/firmware.hex"
cp "$SOURCE_DIR/tests/firmware_updater/e2e/firmware.hex" "$FIRMWARE"
head -c $((32768 + 256)) /dev/urandom >"$WORK/state.bin"
cp "$WORK/state.bin" "$WORK/initial.bin"

# The text of the field labelled "File to program:", as a screen reader reads it.
field_text() {
    atspi_read tree "$DREVLIN_PID" | sed -n "s/^ *text '[^']*' text='\(.*\)' labelled-by='File to program:'.*/\1/p"
}
field_is_empty() {
    local tree
    tree=$(atspi_read tree "$DREVLIN_PID")
    grep -q "labelled-by='File to program:'" <<<"$tree" || fail "no field labelled 'File to program:' in: $tree"
    ! grep -q "text='.*' labelled-by='File to program:'" <<<"$tree"
}

export MPUSB_SIM_STATE="$WORK/state.bin" MPUSB_SIM_LOG="$WORK/sim.log" MPUSB_SIM_LATENCY_MS=1
start_drevlin
xdotool windowfocus --sync "$MAIN_WINDOW"
xdotool type --delay 5 "$FIRMWARE"
wait_until '[ "$(field_text)" = "$FIRMWARE" ]' 10 || fail "the field reads '$(field_text)', not the typed path"
xdotool key ctrl+a BackSpace
wait_until field_is_empty 10 || fail "the field was not emptied: '$(field_text)'"
screenshot drevlin-emptied-field.png
click_button program

expect_box "No file to update Zorbix or Quenta!
buttons: OK"
field_is_empty || fail "the field reads '$(field_text)' after the click: the picker put a path back"
screenshot drevlin-emptied-field-box.png
sleep 0.5
[ ! -e "$WORK/sim.log" ] || fail "the device was contacted for an empty field"
[ ! -e "$WORK/eeprom.dat" ] || fail "an EEPROM backup was made for an empty field"
cmp -s "$WORK/state.bin" "$WORK/initial.bin" || fail "the device changed: the earlier file was programmed"
atspi_read press "$DREVLIN_PID" OK || fail "the box's OK could not be pressed"
wait_until 'atspi_read no-box "$DREVLIN_PID" >/dev/null 2>&1' 10 || fail "the message box stayed open"
field_is_empty || fail "the field reads '$(field_text)' after the box"

click_button close
expect_exit_255
echo "PASS"
