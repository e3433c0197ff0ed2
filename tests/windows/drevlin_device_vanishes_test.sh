#!/usr/bin/env bash
# The device vanishes in the write pass: the simulated mpusbapi.dll fails the
# transfer with ERROR_INVALID_HANDLE, as the real library does. drevlin.exe
# closes its pipes at once (before telling the user), shows
# "Error UPDATING! (2)", sends nothing more and does not hang.
source "$(dirname "$0")/drevlin_wine.sh"

cp "$SIM_DLL" "$WORK/app/"
random_device
export MPUSB_SIM_FAULTS=write:100:vanish

start_drevlin
program_firmware
box=$(wait_window Error 120)
[ -n "$box" ] || fail "no error box after the device vanished"
box_shown "Error UPDATING! (2)" || fail "the box does not say \"Error UPDATING! (2)\": $(box_titles)"

# While the box is up: the pipes were closed right after the failed read of
# the 100th write command, and nothing was sent after it.
after=$(awk '/^Write write/ { n++ } n >= 100' "$WORK/sim.log")
[ "$(echo "$after" | sed -n 2,4p | tr '\n' '|')" = "Read 1|Close|Close|" ] ||
    fail "after the 100th write: $(echo "$after" | tr '\n' '|')"
[ "$(echo "$after" | grep -c '^Write')" -eq 1 ] || fail "commands were sent after the device vanished"
! grep -q "Error Code" "$WORK/stdout.log" || fail "the vanished device was taken for another error"
screenshot drevlin-device-vanished.png

press "$box" Return
wait_until 'window_gone "Update Zorbix/Quenta program"' 30 ||
    fail "the progress dialog stayed open"
[ "$(boxes_shown)" -eq 1 ] || fail "more boxes: $(box_titles)"
cmp <(head -c 32768 "$WORK/state.bin" | head -c $((0x0700))) <(head -c $((0x0700)) "$WORK/initial.bin") ||
    fail "the bootloader area changed"
close_drevlin
echo "ok"
