#!/bin/bash
# list --all on stand-in disks: a stick mounted read-write, one mounted
# read-only, a device's disk attached but not mounted, and another maker's
# stick: one block each with its verdict, and plain list from the same scan.
# As an ordinary user the read-write stick whose root folder is root's is
# "not writable by this user" (access(W_OK), the real check).
source "$(dirname "$0")/cli_e2e.sh"

in_private_mounts "$@"
make_root
chmod 755 "$root"
work="$root/work"
mkdir -p "$work"
chmod 777 "$work"
good="$root/1-good" readonly="$root/2-readonly"
add_stick "$good"
add_stick "$readonly"
mount -o remount,ro "$readonly" || fail "cannot remount $readonly read-only"
chmod 755 "$good"
disk_of() { echo "sd$(printf '%s' "$1" | md5sum | cut -c1-6)"; }
# Attached, nothing mounted from it; another maker's stick, not mounted either.
for disk in sdunmounted sdother; do
    mkdir -p "$root/sys/block/$disk/device"
    ln -sfn ../../bus/usb "$root/sys/block/$disk/subsystem"
done
echo "8:250" >"$root/sys/block/sdunmounted/dev"
printf 'QLM     \n' >"$root/sys/block/sdunmounted/device/vendor"
echo "8:251" >"$root/sys/block/sdother/dev"
printf 'SanDisk \n' >"$root/sys/block/sdother/device/vendor"
show_sticks

# The block of disk $1 in the last output (from its name to the blank line).
block_of() { awk -v name="/dev/$1" '$0 == name { on = 1 } on && $0 == "" { exit } on { print }' <<<"$out"; }
expect_block() { # disk, expected block
    [ "$(block_of "$1")" = "$2" ] || fail "block of $1:
$(block_of "$1")
expected:
$2
all output:
$out"
}

cli_in "$work" list --all
expect_status 0 "list --all"
expect_block "$(disk_of "$good")" "/dev/$(disk_of "$good")
  bus: usb
  vendor: 'QLM     '
  /dev/$(disk_of "$good"): mounted on $good, read-write, this user may write its root folder
  verdict: a device"
expect_block "$(disk_of "$readonly")" "/dev/$(disk_of "$readonly")
  bus: usb
  vendor: 'QLM     '
  /dev/$(disk_of "$readonly"): mounted on $readonly, read-only, this user may not write its root folder
  verdict: a device, mounted read-only: config.cfg cannot be written"
expect_block sdunmounted "/dev/sdunmounted
  bus: usb
  vendor: 'QLM     '
  not mounted
  verdict: a device, but not mounted: open it in the file manager or mount it"
expect_block sdother "/dev/sdother
  bus: usb
  vendor: 'SanDisk '
  not mounted
  verdict: not a device: vendor 'SanDisk '"
[ "$(grep -c '^/dev/' <<<"$out")" -eq 4 ] || fail "not one block per disk: $out"

cli_in "$work" list
expect_status 0 "list"
[ "$out" = "$good: no config.cfg
$readonly: no config.cfg" ] || fail "plain list: $out"

# As an ordinary user: the read-write stick's root folder is root's alone.
command -v setpriv >/dev/null || fail "setpriv is missing"
status=0
(cd "$work" && setpriv --reuid=nobody --regid=nogroup --clear-groups env -u DISPLAY LANG=C.UTF-8 \
    "$PLINTAR_CLI" list --all) >"$root/cli.out" 2>"$root/cli.err" || status=$?
out=$(cat "$root/cli.out") err=$(cat "$root/cli.err")
expect_status 0 "list --all as nobody"
expect_line "  /dev/$(disk_of "$good"): mounted on $good, read-write, this user may not write its root folder"
expect_line "  verdict: a device, but this user may not write to it: config.cfg cannot be written"
echo "ok"
