#!/usr/bin/env bash
# Sets up, builds and starts both programs from a working folder of their own.
#   scripts/start.sh          plintar and drevlin, drevlin with the real USB library
#   scripts/start.sh --demo   drevlin talks to the simulated device instead
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
bash scripts/build.sh

lib="$root/build/lib/usb"
if [ "${1:-}" = "--demo" ]; then
  lib="$root/build/lib/sim"
  export MPUSB_SIM_STATE="$root/run/sim-state.bin"
fi
mkdir -p run
ln -sfn "$root/build/lng" run/lng # plintar's catalogues, found under ./lng/
cd run
"$root/build/config_tool/plintar" &
LD_LIBRARY_PATH="$lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$root/build/firmware_updater/drevlin" &
wait
