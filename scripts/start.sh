#!/usr/bin/env bash
# Sets up (scripts/setup.sh, without the test packages), builds the programs
# (no tests, no benchmarks) and starts both from a working folder of their
# own, ./run.
#   scripts/start.sh          plintar and drevlin, drevlin with the real USB library
#   scripts/start.sh --demo   no device needed: drevlin talks to the simulated
#                             device, and plintar finds a stand-in "QLM" stick,
#                             the folder run/demo-stick, where its save leaves
#                             config.cfg (needs root or user namespaces: unshare -rm)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
demo=0
case "${1:-}" in
  "") ;;
  --demo) demo=1 ;;
  *) echo "usage: $0 [--demo]" >&2; exit 2 ;;
esac
bash scripts/setup.sh
bash scripts/build.sh --no-tests

lib="$root/build/lib/usb"
if [ $demo = 1 ]; then
  lib="$root/build/lib/sim"
  export MPUSB_SIM_STATE="$root/run/sim-state.bin"
fi
mkdir -p run
ln -sfn "$root/build/lng" run/lng # plintar's catalogues, found under ./lng/
cd run
if [ $demo = 1 ]; then
  source "$root/scripts/lib/stand_in_stick.sh"
  in_private_mount_namespace bash "$root/scripts/lib/demo_plintar.sh" "$root/build/config_tool/plintar" "$root/run/demo-stick" &
else
  "$root/build/config_tool/plintar" &
fi
LD_LIBRARY_PATH="$lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$root/build/firmware_updater/drevlin" &
wait
