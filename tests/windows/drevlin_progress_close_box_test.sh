#!/usr/bin/env bash
# drevlin.exe's progress dialog asked to close in the middle of an update, as
# a click on its close box asks (WM_DELETE_WINDOW, which wine turns into
# WM_CLOSE): the dialog is still shown after the request, the update runs to
# its end (the simulated device holds the file's image), no box is shown, and
# the dialog goes by itself at the end.
source "$(dirname "$0")/drevlin_wine.sh"
CLOSE_REQUEST="$SOURCE_DIR/tests/support/x11_close_request.py"
TITLE='Update Zorbix/Quenta program'

objcopy -I ihex -O binary --gap-fill 0xff "$FIRMWARE" "$WORK/expected.bin"
cp "$SIM_DLL" "$WORK/app/"
random_device
export MPUSB_SIM_LATENCY_MS=5   # slow enough to be asked mid-update

start_drevlin
program_firmware
progress=$(wait_window "$TITLE" 60)
[ -n "$progress" ] || fail "the progress dialog did not appear"
wait_until '[ "$(grep -c "^Write write" "$WORK/sim.log")" -ge 100 ]' 120 || fail "the write pass did not start"
commands_at_request=$(grep -c '^Write' "$WORK/sim.log")
/usr/bin/python3 "$CLOSE_REQUEST" "$progress" || fail "the close request could not be sent"
# Some ten progress steps later the request has been handled (wine takes a
# moment over it: the update stands still meanwhile).
wait_until '[ "$(grep -c "^Write" "$WORK/sim.log")" -ge $((commands_at_request + 400)) ]' 60 ||
    fail "the update stopped after the close request"
grep -q "^Write read 0x7FF0 53$" "$WORK/sim.log" && fail "the update ended before the close request could be checked"
[ "$(wait_window "$TITLE" 1)" = "$progress" ] || fail "the progress dialog went at the close request, mid-update"
screenshot drevlin-progress-after-close-box.png

wait_until 'grep -q "^Write read 0x7FF0 53$" "$WORK/sim.log"' 240 || fail "the update did not run to its end"
wait_until 'window_gone "$TITLE"' 30 || fail "the progress dialog stayed after the update"
[ "$(boxes_shown)" -eq 0 ] || fail "a message box was shown: $(box_titles)"
cmp <(head -c 32768 "$WORK/state.bin" | tail -c +$((0x0700 + 1))) "$WORK/expected.bin" ||
    fail "device program memory 0x0700-0x7FFF does not hold the file's image"
[ "$(grep -c '^Write read' "$WORK/sim.log")" -eq 646 ] || fail "not 646 read commands"
close_drevlin
echo "ok"
