#!/usr/bin/env bash
# drevlin.exe with a path typed into the picker's field and the field then
# emptied (select all, BackSpace): a click on "Program..." shows "No file to
# update Zorbix or Quenta!" and leaves the simulated device alone (its state
# unchanged, its call log never made, no eeprom.dat), although the picker
# puts its path back into an empty field when the field loses focus.
source "$(dirname "$0")/drevlin_wine.sh"

cp "$SIM_DLL" "$WORK/app/"
random_device

start_drevlin
xdotool windowfocus --sync "$MAIN_WINDOW"
xdotool type --delay 10 "$(windows_path "$FIRMWARE")"
sleep 0.5
xdotool key ctrl+a BackSpace
sleep 0.5
screenshot drevlin-emptied-field.png
eval "$(xdotool getwindowgeometry --shell "$MAIN_WINDOW")"
xdotool mousemove --window "$MAIN_WINDOW" $((WIDTH / 4)) $((HEIGHT - 22)) click 1

box=$(wait_window Message 60)
[ -n "$box" ] || fail "no message box (the progress dialog came: $(wait_window 'Update Zorbix/Quenta program' 1))"
box_shown 'No file to update Zorbix or Quenta!' || fail "not \"No file to update Zorbix or Quenta!\": $(box_titles)"
screenshot drevlin-emptied-field-box.png
press "$box" Return
sleep 1
[ "$(boxes_shown)" -eq 1 ] || fail "more boxes: $(box_titles)"

[ ! -e "$WORK/sim.log" ] || fail "the device was contacted for an empty field: $(head -3 "$WORK/sim.log")"
[ ! -e "$WORK/run/eeprom.dat" ] || fail "eeprom.dat written for an empty field"
cmp "$WORK/state.bin" "$WORK/initial.bin" || fail "the device changed: the earlier file was programmed"
close_drevlin
echo "ok"
