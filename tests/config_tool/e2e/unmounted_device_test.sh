#!/bin/bash
# plintar with a device's disk attached but not mounted (a stand-in sysfs
# over /sys holds a "QLM" disk on the USB bus whose device number nothing
# mounts): the box says "Please connect the Zorbix!" and, on a second line,
# which disk is attached but not mounted and what to do, as a screen reader
# reads it. Mounted, OK finds it and the settings window opens with it.
source "$(dirname "$0")/plintar_e2e.sh"
in_private_mounts "$@"

root=$(mktemp -d)
stick="$root/stick"
sys="$root/sys"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; umount /sys 2>/dev/null; umount "$stick" 2>/dev/null; rm -rf "$root"' EXIT
mkdir -p "$stick" "$root/work" "$sys/block/sdz/device" "$sys/bus/usb"
echo "8:250" >"$sys/block/sdz/dev"                  # nothing is mounted from it
printf 'QLM     \n' >"$sys/block/sdz/device/vendor"
ln -s ../../bus/usb "$sys/block/sdz/subsystem"
mount --bind "$sys" /sys || fail "cannot mount the stand-in sysfs"

cd "$root/work"
env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 "$PLINTAR" &
pid=$!
expect_box "Please connect the Zorbix!
A Zorbix is attached (/dev/sdz) but not mounted: open it in the file manager, then press OK.
buttons: Cancel | OK"

# Mounted now (the stand-in disk's number becomes the tmpfs's): OK finds it.
mount -t tmpfs tmpfs "$stick" || fail "cannot mount the stand-in stick"
awk -v m="$stick" '$5 == m { print $3 }' /proc/self/mountinfo >"$root/sys/block/sdz/dev"
box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zorbix not connected!$' | head -n 1)
[ -n "$box" ] || fail "the box is gone"
xdotool windowfocus --sync "$box" key Return
title="Vaskor Configuration Utility ($stick)"
timeout 30 xdotool search --sync --onlyvisible --name "^$(printf '%s' "$title" | sed 's/[][().*^$]/\\&/g')\$" >/dev/null ||
    fail "no settings window '$title' after OK"
echo "ok"
