#!/usr/bin/env bash
# plintar for the demo (scripts/start.sh --demo), run in a private mount
# namespace: folder STICK (made if missing) becomes a stand-in "QLM" stick
# while plintar runs, so plintar finds a device and shows its settings
# window; what plintar saves there (config.cfg) is left in STICK afterwards,
# as on a real stick.
#   demo_plintar.sh PLINTAR STICK
set -euo pipefail
plintar=$1
mkdir -p "$2"
stick=$(cd "$2" && pwd)
source "$(dirname "$0")/stand_in_stick.sh"

# The stand-in is a fresh filesystem mounted over the folder: what the folder
# held goes onto it first, and what is on it at the end back into the folder.
copy_contents() { # from, to: the files and folders inside, not the folder itself
    local entries
    entries=("$1"/* "$1"/.[!.]*)
    for entry in "${entries[@]}"; do
        [ ! -e "$entry" ] || cp -a "$entry" "$2/"
    done
}
held=$(mktemp -d)
sys=$(mktemp -d)
trap 'rm -rf "$held" "$sys"' EXIT
copy_contents "$stick" "$held"
make_stand_in_stick "$stick" "$sys"
copy_contents "$held" "$stick"
status=0
"$plintar" || status=$?
rm -rf "$held" && mkdir "$held"
copy_contents "$stick" "$held"
umount /sys
umount "$stick"
find "$stick" -mindepth 1 -delete
copy_contents "$held" "$stick"
[ ! -f "$stick/config.cfg" ] || echo "demo: plintar's saved config.cfg is in $stick/"
exit $status
