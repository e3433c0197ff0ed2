#!/usr/bin/env bash
# drevlin.exe updates the simulated device (mpusbapi.dll in the program's
# folder) from a HEX file: the device's program memory then equals the file's
# image, its bootloader area is unchanged and eeprom.dat holds its EEPROM.
source "$(dirname "$0")/drevlin_wine.sh"

objcopy -I ihex -O binary --gap-fill 0xff "$FIRMWARE" "$WORK/expected.bin"
[ "$(stat -c %s "$WORK/expected.bin")" -eq $((0x7900)) ] || fail "the fixture must span 0x0700-0x7FFF"
cp "$SIM_DLL" "$WORK/app/"
random_device
export MPUSB_SIM_LATENCY_MS=2   # time enough to see the progress dialog

start_drevlin
program_firmware
progress=$(wait_window 'Update Zorbix/Quenta program' 60)
[ -n "$progress" ] || fail "the progress dialog did not appear"
if [ -n "${SCREENSHOT_DIR:-}" ]; then
    wait_until '[ "$(grep -c "^Write write" "$WORK/sim.log")" -ge 400 ]' 120 || true
    screenshot drevlin-progress.png
fi
wait_until 'grep -q "^Write read 0x7FF0 53$" "$WORK/sim.log"' 240 || fail "the last read-back command never came"
wait_until 'window_gone "Update Zorbix/Quenta program"' 30 ||
    fail "the progress dialog stayed open"
[ "$(boxes_shown)" -eq 0 ] || fail "a message box was shown: $(box_titles)"

cmp <(head -c 32768 "$WORK/state.bin" | tail -c +$((0x0700 + 1))) "$WORK/expected.bin" ||
    fail "device program memory 0x0700-0x7FFF differs from objcopy's image"
cmp <(head -c $((0x0700)) "$WORK/state.bin") <(head -c $((0x0700)) "$WORK/initial.bin") ||
    fail "the bootloader area changed"
cmp "$WORK/run/eeprom.dat" <(tail -c 256 "$WORK/initial.bin") || fail "eeprom.dat does not hold the device's EEPROM"
[ "$(grep '^Write' "$WORK/sim.log" | tail -1)" = "Write read 0x7FF0 53" ] || fail "a command came after the last read-back"

close_drevlin
echo "ok"
