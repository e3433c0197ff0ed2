#!/usr/bin/env bash
# When nothing is found, inside the bench:
# - the "QLM" disk left unmounted: plintar-cli list --all names it with the
#   verdict "a device, but not mounted", and tells the other two disks apart
#   ("QLMX": another vendor; the scsi_debug "QLM" disk: not on USB);
#   plintar's window says on the box's second line that it is attached but
#   not mounted, read as a screen reader reads it;
# - the bootloader: drevlin-cli probe as the ordinary user, without the ACL
#   that the login manager grants for the rule's "uaccess" tag, names the
#   udev rule; with it, prints the device's answer to Identify, and nothing
#   on the device changes.
# Run by tests/vm/vm_run.sh (which sets BUILD_DIR, SOURCE_DIR, ...).
source "$(dirname "$0")/test_setup.sh"
source "$here/replug_bootloader.sh"
source "$here/disks.sh"
source "$here/ordinary_user.sh"

# --- The storage device's disk, not mounted.
qlm=$(find_disk QLM usb) || fail "no USB disk with vendor QLM"
qlmx=$(find_disk QLMX usb) || fail "no USB disk with vendor QLMX"
other=$(find_disk QLM other) || fail "no QLM disk off the USB bus"
! grep -q "^/dev/$qlm" /proc/mounts || fail "the QLM disk is mounted: $(grep "^/dev/$qlm" /proc/mounts)"
status=0
out=$("$BUILD_DIR/config_tool/plintar-cli" list --all 2>/tmp/list.err) || status=$?
echo "$out"
[ "$status" -eq 4 ] || fail "list --all with the disk unmounted: status $status, expected 4 (no device drive)"
# The line of the verdict in the block of disk $1.
verdict_of() { awk -v name="/dev/$1" '$0 == name || index($0, name ", ") == 1 { on = 1 } on && /^  verdict: / { print; exit }' <<<"$out"; }
[ "$(verdict_of "$qlm")" = "  verdict: a device, but not mounted: open it in the file manager or mount it" ] ||
    fail "the QLM disk /dev/$qlm: '$(verdict_of "$qlm")'"
[ "$(verdict_of "$qlmx")" = "  verdict: not a device: vendor 'QLMX    '" ] || fail "the QLMX disk: '$(verdict_of "$qlmx")'"
[ "$(verdict_of "$other")" = "  verdict: not a device: not on the USB bus" ] || fail "the scsi_debug disk: '$(verdict_of "$other")'"
step "plintar-cli list --all names /dev/$qlm as a device that is not mounted"

source "$here/display.sh"
bash "$here/plintar_unmounted_window.sh" "/dev/$qlm" || fail "plintar's box with the disk unmounted"
step "plintar's box names /dev/$qlm on its second line"

# --- The bootloader, as the ordinary user.
make_ordinary_user
cp "$BOOTLOADER_STATE" /tmp/before.bin
boot_node=""
for d in /sys/bus/usb/devices/*; do
    [ "$(cat "$d/idVendor" 2>/dev/null)" = 04d8 ] && [ "$(cat "$d/idProduct")" = 000b ] || continue
    boot_node=$(printf '/dev/bus/usb/%03d/%03d' "$(cat "$d/busnum")" "$(cat "$d/devnum")")
done
[ -n "$boot_node" ] || fail "no bootloader on the bus"
probe() { (cd "$BENCH_HOME" && as_user env LD_LIBRARY_PATH="$BUILD_DIR/lib/usb" "$BUILD_DIR/firmware_updater/drevlin-cli" probe); }
status=0
out=$(probe 2>&1) || status=$?
echo "$out"
[ "$status" -eq 4 ] || fail "probe without access: status $status, expected 4"
grep -qxF "pipes: write (OUT) not open, read (IN) not open" <<<"$out" || fail "probe without access: the pipes"
# drevlin-cli's line, wrapped to the console between words.
[[ "$out" == *"drevlin-cli: Permission denied: this user may not open the bootloader. Install
the udev rule 60-zorbix-bootloader.rules in /etc/udev/rules.d, then plug the
device in again."* ]] || fail "probe without access does not name the rule"
step "without the ACL: probe names the rule"

setfacl -m "u:$BENCH_UID:rw" "$boot_node"
out=$(probe 2>&1) || fail "probe with the ACL: $out"
echo "$out"
ident=$(sed -n 's/^MPUSB_IDENT_TEXT:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
[ ${#ident} -eq 9 ] || fail "no nine-character MPUSB_IDENT_TEXT in the build's cache"
answer="7a 09 00 00 00$(printf '%s' "$ident" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/ $//')"
grep -qxF "identify answer (14 of 14 bytes): $answer" <<<"$out" || fail "probe with the ACL: no full answer to Identify"
grep -qE "^library: $BUILD_DIR/lib/usb/libmpusbapi\.so[.0-9]*, version " <<<"$out" || fail "probe: the library's file"
cmp /tmp/before.bin "$BOOTLOADER_STATE" || fail "probe changed the device"
step "with the ACL: the answer to Identify printed, the device unchanged"
echo "PASS"
