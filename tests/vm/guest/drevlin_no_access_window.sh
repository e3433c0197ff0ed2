#!/usr/bin/env bash
# Run by user_access_test.sh as the ordinary user, with no ACL on the
# bootloader's node: drevlin's window, asked to program $1, must say why it
# cannot reach the device and name the udev rule, read as a screen reader
# reads the box; then it closes normally. Runs on a D-Bus session and
# accessibility bus of its own (tests/support/atspi_session.sh), as the user.
set -euo pipefail
: "${BUILD_DIR:?}" "${SOURCE_DIR:?}" "${DISPLAY:?}"
FIRMWARE=$1
export DREVLIN="$BUILD_DIR/firmware_updater/drevlin"
export SIM_LIB_DIR="$BUILD_DIR/lib/usb" # the real USB library, not the simulated device
source "$SOURCE_DIR/tests/firmware_updater/e2e/drevlin_e2e.sh"

since=$SECONDS
(cd "$WORK" && exec env LD_LIBRARY_PATH="$SIM_LIB_DIR" "$DREVLIN") &
DREVLIN_PID=$!
MAIN_WINDOW=$(timeout 360 xdotool search --sync --onlyvisible --name '^MainWindow$' | head -1) ||
    fail "no window titled MainWindow appeared within 360 s"
echo "drevlin's window (as $(id -un)) appeared after $((SECONDS - since)) s"
wait_until 'xdotool windowfocus --sync "$MAIN_WINDOW" 2>/dev/null' 120 || fail "drevlin's window takes no focus"
xdotool type --delay 5 "$FIRMWARE"
xdotool key Tab Tab space # past the picker's browse button to "Program..."
expect_box "Failed to open data pipes.
Permission denied: this user may not open the bootloader. Install the udev rule 60-zorbix-bootloader.rules in /etc/udev/rules.d, then plug the device in again.
buttons: OK" 300
xdotool key Return
wait_until '[ "$(xdotool search --onlyvisible --pid "$DREVLIN_PID" 2>/dev/null | wc -l)" -le 1 ]' 60 ||
    fail "the box stayed open"
[ ! -e "$WORK/eeprom.dat" ] || fail "an eeprom.dat was written without access to the device"
click_button close
expect_exit_255
echo "drevlin's window without access: the rule named, no eeprom.dat"
