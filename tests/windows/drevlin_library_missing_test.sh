#!/usr/bin/env bash
# drevlin.exe without mpusbapi.dll in its folder: "Program..." shows
# "Error loading mpusbapi.dll", and a mpusbapi.dll left in the working folder
# (where Windows' plain search would find it) is not loaded: the simulated
# device's call log stays empty.
source "$(dirname "$0")/drevlin_wine.sh"

cp "$SIM_DLL" "$WORK/run/"
random_device

start_drevlin
program_firmware
box=$(wait_window Message 60)
[ -n "$box" ] || fail "no message box"
box_shown 'Error loading mpusbapi.dll' || fail "not \"Error loading mpusbapi.dll\": $(box_titles)"
screenshot drevlin-no-library.png
press "$box" Return
sleep 1
[ "$(boxes_shown)" -eq 1 ] || fail "more boxes: $(box_titles)"

[ ! -e "$WORK/sim.log" ] || fail "the library in the working folder was loaded: $(cat "$WORK/sim.log")"
[ ! -e "$WORK/run/eeprom.dat" ] || fail "eeprom.dat written without a device"
cmp "$WORK/state.bin" "$WORK/initial.bin" || fail "the device changed"
close_drevlin
echo "ok"
