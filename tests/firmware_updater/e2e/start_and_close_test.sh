#!/usr/bin/env bash
# drevlin starts with its main window, contacts no device on its own, and
# "Close" ends it with exit status -1.
source "$(dirname "$0")/drevlin_e2e.sh"

export MPUSB_SIM_STATE="$WORK/state.bin" MPUSB_SIM_LOG="$WORK/sim.log"
start_drevlin
sleep 0.5
screenshot drevlin-main.png
click_button close
expect_exit_255
[ ! -e "$WORK/sim.log" ] || fail "the device was contacted without \"Program...\""
[ ! -e "$WORK/eeprom.dat" ] || fail "eeprom.dat written without an update"
echo "PASS"
