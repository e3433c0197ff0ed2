#!/usr/bin/env bash
# Every control of the main window and of the progress dialog has a name a
# screen reader announces: the picker's field is named by the label above
# it, each gauge by the box around it. The tables are the ones in the
# README ("Accessibility").
source "$(dirname "$0")/drevlin_e2e.sh"

# Role and name of each control of window $1, in the order of the window,
# against the table $2.
expect_controls() {
    local controls
    controls=$(atspi_read controls "$DREVLIN_PID" "$1" --timeout 30) ||
        fail "a control of '$1' has no name, or no such window:
$controls"
    printf 'controls of %s:\n%s\n' "$1" "$controls"
    [ "$controls" = "$2" ] || fail "the controls of '$1' differ from the table:
$(diff <(echo "$2") <(echo "$controls"))"
}

FIRMWARE="$WORK/firmware.hex"
cp "$SOURCE_DIR/tests/firmware_updater/e2e/firmware.hex" "$FIRMWARE"
# Slow enough that the progress dialog stays up while it is read.
export MPUSB_SIM_STATE="$WORK/state.bin" MPUSB_SIM_LOG="$WORK/sim.log" MPUSB_SIM_LATENCY_MS=5
start_drevlin
expect_controls MainWindow "text	File to program:
push button	Browse
push button	Program...
push button	Close"

xdotool windowfocus --sync "$MAIN_WINDOW"
xdotool type --delay 5 "$FIRMWARE"
xdotool key Tab Tab space # "Program..."
expect_controls "Update Zorbix/Quenta program" "progress bar	Erase
progress bar	Program
progress bar	Verify"

wait_until 'grep -q "^Write read 0x7FF0 53$" "$WORK/sim.log"' 300 || fail "the update never ended"
wait_until '! xdotool search --name "^Update Zorbix/Quenta program$" >/dev/null' 20 ||
    fail "the progress dialog stayed open"
expect_no_box
click_button close
expect_exit_255
echo "PASS"
