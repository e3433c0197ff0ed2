#!/usr/bin/env bash
# A whole update through the real stack, inside the bench: the real drevlin
# under Xvfb with the real USB library, the emulated bootloader on the other
# end. The device's memory must then hold the firmware file's image, its
# bootloader area be untouched, and eeprom.dat hold its EEPROM. Then one
# unplug point: the device gone in the middle of a second update's write pass.
# Run by tests/vm/vm_run.sh (which sets BUILD_DIR, SOURCE_DIR, BOOTLOADER_*).
# UPDATE_LIBRARY=sim runs the same update on the simulated device (same memory
# file) instead, to compare the time with the real stack's.
source "$(dirname "$0")/test_setup.sh"
source "$here/replug_bootloader.sh"

source "$(dirname "$0")/display.sh"
export DREVLIN="$BUILD_DIR/firmware_updater/drevlin"
export SIM_LIB_DIR="$BUILD_DIR/lib/usb"  # the folder drevlin finds libmpusbapi.so in: the real one
if [ "${UPDATE_LIBRARY:-}" = sim ]; then
    export SIM_LIB_DIR="$BUILD_DIR/lib/sim" MPUSB_SIM_STATE="$BOOTLOADER_STATE"
fi
source "$SOURCE_DIR/tests/firmware_updater/e2e/drevlin_e2e.sh"

# As start_drevlin, with the patience emulation needs (GTK starts slowly here).
start_drevlin_slowly() {
    local since=$SECONDS
    (cd "$WORK" && exec env LD_LIBRARY_PATH="$SIM_LIB_DIR" "$DREVLIN") &
    DREVLIN_PID=$!
    MAIN_WINDOW=$(timeout 360 xdotool search --sync --onlyvisible --name '^MainWindow$' | head -1) ||
        fail "no window titled MainWindow appeared within 360 s"
    echo "drevlin's window appeared after $((SECONDS - since)) s"
}

FIRMWARE="$WORK/firmware.hex"
cp "$SOURCE_DIR/tests/firmware_updater/e2e/firmware.hex" "$FIRMWARE"
objcopy -I ihex -O binary --gap-fill 0xff "$FIRMWARE" "$WORK/expected.bin"

# The device before: random program memory (bootloader included) and EEPROM.
head -c $((32768 + 256)) /dev/urandom >"$WORK/initial.bin"
cp "$WORK/initial.bin" "$BOOTLOADER_STATE"
replug_bootloader || fail "replugging the bootloader"

start_drevlin_slowly
# A window found may not take the focus yet while the program is busy starting.
wait_until 'xdotool windowfocus --sync "$MAIN_WINDOW" 2>/dev/null' 120 || fail "drevlin's window takes no focus"
xdotool type --delay 5 "$FIRMWARE"
started=$(date +%s.%N)
xdotool key Tab Tab space # past the picker's browse button to "Program..."

# Under emulation the dialog can take as long to be mapped as the main window.
timeout 300 xdotool search --sync --onlyvisible --name '^Update Zorbix/Quenta program$' >/dev/null ||
    fail "the progress dialog did not appear within 300 s"
wait_until '! xdotool search --name "^Update Zorbix/Quenta program$" >/dev/null' 600 ||
    fail "the update did not end within 10 minutes"
ended=$(date +%s.%N)
# No box after a good update: read as a screen reader reads the screen (a
# box's title is not readable through X on GTK; its texts are printed).
expect_no_box
awk -v a="$started" -v b="$ended" 'BEGIN { printf "update (" ENVIRON["SIM_LIB_DIR"] "): %.1f s (Program... pressed to progress dialog closed)\n", b - a }'

cmp <(head -c 32768 "$BOOTLOADER_STATE" | tail -c +$((0x0700 + 1))) "$WORK/expected.bin" ||
    fail "device program memory 0x0700-0x7FFF differs from the firmware file's image"
cmp <(head -c $((0x0700)) "$BOOTLOADER_STATE") <(head -c $((0x0700)) "$WORK/initial.bin") ||
    fail "the bootloader area changed"
cmp "$WORK/eeprom.dat" <(tail -c 256 "$WORK/initial.bin") || fail "eeprom.dat does not hold the device's EEPROM"

# One unplug point through the window (the bench's other points go through
# drevlin-cli): the bootloader pulls its plug after command 800 of the next
# update, in the write pass (the backup ends with command 17, the erase pass
# with 502). The window must tell the error, not success, and leave the
# bootloader area and the EEPROM as they were.
echo 800 >"$BOOTLOADER_UNPLUG_FILE"
head -c $((32768 + 256)) /dev/urandom >"$WORK/initial.bin"
cp "$WORK/initial.bin" "$BOOTLOADER_STATE"
replug_bootloader || fail "replugging the bootloader before the unplug point"
click_button program
timeout 300 xdotool search --sync --onlyvisible --name '^Update Zorbix/Quenta program$' >/dev/null ||
    fail "the progress dialog of the second update did not appear within 300 s"
expect_box "Error UPDATING! (2)
buttons: OK" 600
xdotool key Return
wait_until '! xdotool search --name "^Update Zorbix/Quenta program$" >/dev/null' 120 ||
    fail "the progress dialog stayed after the error"
echo "unplug after command 800 in the window: told 'Error UPDATING! (2)'"
echo 0 >"$BOOTLOADER_UNPLUG_FILE"
cmp <(head -c $((0x0700)) "$BOOTLOADER_STATE") <(head -c $((0x0700)) "$WORK/initial.bin") ||
    fail "the bootloader area changed at the unplug point"
cmp <(tail -c 256 "$BOOTLOADER_STATE") <(tail -c 256 "$WORK/initial.bin") || fail "the EEPROM changed at the unplug point"
cmp "$WORK/eeprom.dat" <(tail -c 256 "$WORK/initial.bin") || fail "eeprom.dat is not the EEPROM read before the unplug"

click_button close
expect_exit_255
echo "PASS"
