#!/usr/bin/env bash
# A whole update as a user does it: the firmware path typed into the picker's
# field, "Program..." pressed, the progress dialog shown while the simulated
# device is erased, written and read back; then "Close".
source "$(dirname "$0")/drevlin_e2e.sh"

FIRMWARE="$WORK/firmware.hex"
cp "$SOURCE_DIR/tests/firmware_updater/e2e/firmware.hex" "$FIRMWARE"
objcopy -I ihex -O binary --gap-fill 0xff "$FIRMWARE" "$WORK/expected.bin"
[ "$(stat -c %s "$WORK/expected.bin")" -eq $((0x7900)) ] || fail "the fixture must span 0x0700-0x7FFF"

# The device before: random program memory (bootloader included) and EEPROM.
head -c $((32768 + 256)) /dev/urandom >"$WORK/state.bin"
cp "$WORK/state.bin" "$WORK/initial.bin"

export MPUSB_SIM_STATE="$WORK/state.bin" MPUSB_SIM_LOG="$WORK/sim.log" MPUSB_SIM_LATENCY_MS=2
start_drevlin
xdotool windowfocus --sync "$MAIN_WINDOW"
xdotool type --delay 5 "$FIRMWARE"
xdotool key Tab Tab space   # past the picker's browse button to "Program..."

PROGRESS=$(timeout 20 xdotool search --sync --name '^Update Zorbix/Quenta program$' | head -1) ||
    fail "the progress dialog did not appear"
if [ -n "${SCREENSHOT_DIR:-}" ]; then
    wait_until '[ "$(grep -c "^Write write" "$WORK/sim.log")" -ge 400 ]' 60 || true
    screenshot drevlin-progress.png
fi
wait_until 'grep -q "^Write read 0x7FF0 53$" "$WORK/sim.log"' 120 || fail "the last read-back command never came"
wait_until '! xdotool search --name "^Update Zorbix/Quenta program$" >/dev/null' 20 ||
    fail "the progress dialog stayed open"
expect_no_box

cmp <(head -c 32768 "$WORK/state.bin" | tail -c +$((0x0700 + 1))) "$WORK/expected.bin" ||
    fail "device program memory 0x0700-0x7FFF differs from objcopy's image"
cmp <(head -c $((0x0700)) "$WORK/state.bin") <(head -c $((0x0700)) "$WORK/initial.bin") ||
    fail "the bootloader area changed"
cmp "$WORK/eeprom.dat" <(tail -c 256 "$WORK/initial.bin") || fail "eeprom.dat does not hold the device's EEPROM"
[ "$(grep -c '^Write erase' "$WORK/sim.log")" -eq 484 ] || fail "not 484 erase commands"
[ "$(grep -c '^Write write' "$WORK/sim.log")" -eq 646 ] || fail "not 646 write commands"
[ "$(grep -c '^Write read' "$WORK/sim.log")" -eq 646 ] || fail "not 646 read commands"
[ "$(grep '^Write' "$WORK/sim.log" | tail -1)" = "Write read 0x7FF0 53" ] || fail "a command came after the last read-back"

click_button close
expect_exit_255
echo "PASS"
