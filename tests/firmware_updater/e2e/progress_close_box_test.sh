#!/usr/bin/env bash
# The progress dialog's close box in the middle of an update: the dialog
# refuses to go (still shown after the request), the update runs to its end
# (the device holds the file's image), no box is shown, and the dialog goes
# by itself at the end. The request is the one a window manager sends for a
# click on the close box (WM_DELETE_WINDOW; see tests/support/x11_close_request.py).
source "$(dirname "$0")/drevlin_e2e.sh"
CLOSE_REQUEST="$SOURCE_DIR/tests/support/x11_close_request.py"
PROGRESS_TITLE='^Update Zorbix/Quenta program$'

FIRMWARE="$WORK/firmware.hex"
cp "$SOURCE_DIR/tests/firmware_updater/e2e/firmware.hex" "$FIRMWARE"
objcopy -I ihex -O binary --gap-fill 0xff "$FIRMWARE" "$WORK/expected.bin"
head -c $((32768 + 256)) /dev/urandom >"$WORK/state.bin"

# Slow enough (1776 commands at 5 ms each way) to be asked mid-update.
export MPUSB_SIM_STATE="$WORK/state.bin" MPUSB_SIM_LOG="$WORK/sim.log" MPUSB_SIM_LATENCY_MS=5
start_drevlin
xdotool windowfocus --sync "$MAIN_WINDOW"
xdotool type --delay 5 "$FIRMWARE"
xdotool key Tab Tab space   # past the picker's browse button to "Program..."

PROGRESS=$(timeout 20 xdotool search --sync --onlyvisible --name "$PROGRESS_TITLE" | head -1) ||
    fail "the progress dialog did not appear"
wait_until '[ "$(grep -c "^Write write" "$WORK/sim.log")" -ge 100 ]' 60 || fail "the write pass did not start"
commands_at_request=$(grep -c '^Write' "$WORK/sim.log")
/usr/bin/python3 "$CLOSE_REQUEST" "$PROGRESS" || fail "the close request could not be sent"
# Some ten progress steps later the request has been handled.
wait_until '[ "$(grep -c "^Write" "$WORK/sim.log")" -ge $((commands_at_request + 400)) ]' 60 ||
    fail "the update stopped after the close request"
grep -q "^Write read 0x7FF0 53$" "$WORK/sim.log" && fail "the update ended before the close request could be checked"
xdotool search --onlyvisible --name "$PROGRESS_TITLE" | grep -qx "$PROGRESS" ||
    fail "the progress dialog went at the close request, mid-update"
screenshot drevlin-progress-after-close-box.png
expect_no_box

wait_until 'grep -q "^Write read 0x7FF0 53$" "$WORK/sim.log"' 120 || fail "the update did not run to its end"
wait_until '! xdotool search --name "$PROGRESS_TITLE" >/dev/null' 20 || fail "the progress dialog stayed after the update"
expect_no_box
cmp <(head -c 32768 "$WORK/state.bin" | tail -c +$((0x0700 + 1))) "$WORK/expected.bin" ||
    fail "device program memory 0x0700-0x7FFF does not hold the file's image"
[ "$(grep -c '^Write read' "$WORK/sim.log")" -eq 646 ] || fail "not 646 read commands"

click_button close
expect_exit_255
echo "PASS"
