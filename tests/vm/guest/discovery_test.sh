#!/usr/bin/env bash
# plintar's drive discovery and save against real disks, inside the bench:
# the "QLM" disk of the storage gadget must be found, and neither the "QLMX"
# disk beside it nor a disk on no USB bus that also says "QLM" (scsi_debug).
# The real plintar saves; config.cfg must be on the device's disk only, and
# still be there, all 80 bytes, after the device is unplugged and plugged in.
# Run by tests/vm/vm_run.sh (which sets BUILD_DIR, STORAGE_GADGET, ...).
set -euo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
: "${BUILD_DIR:?run inside the bench (tests/vm/vm_run.sh)}"
source "$(dirname "$0")/display.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "[$SECONDS s] $*"; }

# Waits up to $2 seconds until command $1 succeeds.
wait_until() {
    local deadline=$((SECONDS + $2))
    until eval "$1"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

# The disk (sdX) whose SCSI vendor is $1, on the USB bus ("usb") or not ("other").
find_disk() {
    local d vendor bus
    for d in /sys/block/sd*; do
        [ -r "$d/device/vendor" ] || continue
        vendor=$(<"$d/device/vendor")
        [ "${vendor%"${vendor##*[! ]}"}" = "$1" ] || continue
        case "$(readlink -f "$d")" in */usb*) bus=usb ;; *) bus=other ;; esac
        [ "$bus" = "$2" ] && { echo "${d##*/}"; return 0; }
    done
    return 1
}

mnt=/run/bench/mnt
work=/tmp/plintar-work
mkdir -p "$mnt/qlm" "$mnt/qlmx" "$mnt/scsi" "$work"

qlm=$(find_disk QLM usb) || fail "no USB disk with vendor QLM"
qlmx=$(find_disk QLMX usb) || fail "no USB disk with vendor QLMX"
scsi=$(find_disk QLM other) || fail "no scsi_debug disk with vendor QLM"
mkfs.vfat "/dev/$scsi" >/dev/null
mount "/dev/$qlm" "$mnt/qlm"
mount "/dev/$qlmx" "$mnt/qlmx"
mount "/dev/$scsi" "$mnt/scsi"
echo "disks: QLM on USB $qlm, QLMX on USB $qlmx, QLM not on USB $scsi"

cd "$work"
started=$SECONDS
env LANG=C.UTF-8 NO_AT_BRIDGE=1 "$BUILD_DIR/config_tool/plintar" &
pid=$!
# Under emulation on a busy host GTK can take minutes to show a window.
win=$(timeout 360 xdotool search --sync --onlyvisible --name "^Vaskor Configuration Utility" | head -n 1) ||
    fail "the settings window did not appear within 360 s"
step "plintar's window appeared after $((SECONDS - started)) s"
title=$(xdotool getwindowname "$win")
[ "$title" = "Vaskor Configuration Utility ($mnt/qlm)" ] || fail "title '$title': the drives found are not just $mnt/qlm"

# A window found may not take the focus yet while the program is busy starting.
wait_until 'xdotool windowfocus --sync "$win" 2>/dev/null' 120 || fail "plintar's window takes no focus"
xdotool key Return # "&Save" is the default button
# Under emulation the box can take as long to be mapped as the window.
box=$(timeout 300 xdotool search --sync --onlyvisible --name '^Vaskor Config TOOL$' | head -n 1) ||
    fail "no confirmation box within 300 s"
[ "$(stat -c %s "$mnt/qlm/config.cfg" 2>/dev/null)" = 80 ] || fail "config.cfg on the device is not 80 bytes"
for other in qlmx scsi; do
    [ ! -e "$mnt/$other/config.cfg" ] || fail "config.cfg was written to the $other disk"
done
cp "$mnt/qlm/config.cfg" "$work/saved.cfg"
step "saved"
wait_until 'xdotool windowfocus --sync "$box" 2>/dev/null' 120 || fail "the confirmation box takes no focus"
xdotool key Return
wait_until "! kill -0 $pid 2>/dev/null" 60 || fail "plintar did not end after the confirmation"
status=0
wait "$pid" || status=$?
[ "$status" -eq 255 ] || fail "plintar's exit status $status, expected 255"

step "plintar ended"
# Pulled out as a user would after the confirmation: still mounted.
udc=$(<"$STORAGE_GADGET/UDC")
echo "" >"$STORAGE_GADGET/UDC"
wait_until "[ ! -e /sys/block/$qlm ]" 60 || fail "the device's disk did not go away"
umount -l "$mnt/qlm" "$mnt/qlmx"
step "unplugged"
echo "$udc" >"$STORAGE_GADGET/UDC"
wait_until 'qlm=$(find_disk QLM usb)' 60 || fail "the device's disk did not come back"
mount "/dev/$qlm" "$mnt/qlm"
step "plugged in again"
cmp "$mnt/qlm/config.cfg" "$work/saved.cfg" || fail "config.cfg differs after the device was plugged in again"
echo "PASS"
