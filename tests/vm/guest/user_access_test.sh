#!/usr/bin/env bash
# The programs as users have them, inside the bench: udev with the project's
# rule, an ordinary user, and the "QLM" disk mounted by root for everyone.
# - udev tags the bootloader's node "uaccess" and not the storage device's.
# - Without an ACL on that node drevlin-cli and drevlin's window, run by the
#   user, name the rule;
#   with one (what the login manager grants the seat's user for "uaccess"),
#   its update succeeds and verifies, and eeprom.dat replaces an older one in
#   a folder on the FAT disk.
# - plintar-cli saves twice on the FAT disk: the second save replaces
#   config.cfg; both hold the right 80 bytes. Then plintar's window, run by
#   the user from a folder on the FAT disk, replaces config.cfg and the
#   config.ini there (both made by others).
# Run by tests/vm/vm_run.sh (which sets BUILD_DIR, STORAGE_GADGET, ...).
source "$(dirname "$0")/test_setup.sh"
source "$here/replug_bootloader.sh"
source "$here/disks.sh"
source "$here/ordinary_user.sh"
source "$here/config_record.sh"

# The node (/dev/bus/usb/BBB/DDD) of the USB device $1:$2.
usb_node() {
    local d
    for d in /sys/bus/usb/devices/*; do
        [ "$(cat "$d/idVendor" 2>/dev/null)" = "$1" ] && [ "$(cat "$d/idProduct")" = "$2" ] || continue
        printf '/dev/bus/usb/%03d/%03d\n' "$(cat "$d/busnum")" "$(cat "$d/devnum")"
        return 0
    done
    return 1
}
udev_tags() { udevadm info --query=property --name="$1" | sed -n 's/^TAGS=//p'; }

# --- udev and the rule.
boot_node=$(usb_node 04d8 000b) || fail "no bootloader on the bus"
storage_node=$(usb_node 1d6b 0104) || fail "no storage device on the bus"
step "udev tags: bootloader $boot_node '$(udev_tags "$boot_node")', storage $storage_node '$(udev_tags "$storage_node")'"
[[ "$(udev_tags "$boot_node")" == *:uaccess:* ]] || fail "the bootloader's node lacks the rule's uaccess tag"
[[ "$(udev_tags "$storage_node")" != *:uaccess:* ]] || fail "the storage device's node has the uaccess tag"

# --- The user and the disk.
make_ordinary_user
[ "$(as_user id -un)" = bench ] || fail "the ordinary user is not there"
qlm=$(find_disk QLM usb) || fail "no USB disk with vendor QLM"
mnt=/run/bench/mnt/qlm
mkdir -p "$mnt"
mount_for_everyone "$qlm" "$mnt"
step "the QLM disk $qlm mounted with uid=0,gid=0,umask=000"

# --- plintar-cli twice, from a folder of the user's.
cd "$BENCH_HOME"
printf '%s\n' "$FIRST_INI" | as_user tee config.ini >/dev/null
out=$(as_user "$BUILD_DIR/config_tool/plintar-cli" write 2>&1) || fail "first save: $out"
echo "$out"
is_record "$mnt/config.cfg" FIRST || fail "the first save's config.cfg: $(od -An -tx1 "$mnt/config.cfg")"
printf '%s\n' "$SECOND_INI" | as_user tee config.ini >/dev/null
out=$(as_user "$BUILD_DIR/config_tool/plintar-cli" write 2>&1) || fail "second save: $out"
echo "$out"
is_record "$mnt/config.cfg" SECOND || fail "the second save's config.cfg: $(od -An -tx1 "$mnt/config.cfg")"
[ -z "$(ls "$mnt" | grep '\.tmp$')" ] || fail "a temporary file was left: $(ls "$mnt")"
step "plintar-cli saved twice as the ordinary user"

# --- drevlin-cli as the user.
FIRMWARE=$BENCH_HOME/firmware.hex
cp "$SOURCE_DIR/tests/firmware_updater/e2e/firmware.hex" "$FIRMWARE"
objcopy -I ihex -O binary --gap-fill 0xff "$FIRMWARE" /tmp/expected.bin
head -c $((32768 + 256)) /dev/urandom >/tmp/initial.bin
cp /tmp/initial.bin "$BOOTLOADER_STATE"
replug_bootloader || fail "replugging the bootloader"
SYSTEMD_IGNORE_CHROOT=1 udevadm settle --timeout=60
boot_node=$(usb_node 04d8 000b) || fail "no bootloader after the replug"
drevlin_cli() { as_user env LD_LIBRARY_PATH="$BUILD_DIR/lib/usb" "$BUILD_DIR/firmware_updater/drevlin-cli" "$@"; }

backups=$mnt/backups
as_user mkdir "$backups"
head -c 256 /dev/zero | tr '\0' '\125' | as_user tee "$backups/eeprom.dat" >/dev/null
cd "$backups"
status=0
out=$(drevlin_cli update "$FIRMWARE" 2>&1) || status=$?
echo "$out"
[ $status = 4 ] || fail "drevlin-cli without access: exit status $status, expected 4 (no device)"
# The connector's text, wrapped to the console between words.
[[ "$out" == *"Failed to open data pipes.
Permission denied: this user may not open the bootloader. Install the udev rule
60-zorbix-bootloader.rules in /etc/udev/rules.d, then plug the device in again."* ]] ||
    fail "drevlin-cli does not name the rule"
cmp <(head -c 256 /dev/zero | tr '\0' '\125') eeprom.dat || fail "eeprom.dat changed without access"
cmp /tmp/initial.bin "$BOOTLOADER_STATE" || fail "the device changed without access"
step "without the ACL: the rule named, nothing changed"
# The same for drevlin's window, run by the user (its box read through the
# accessibility interface, on a session bus of the user's).
source "$here/display.sh"
(cd "$BENCH_HOME" && as_user env DISPLAY="$DISPLAY" BUILD_DIR="$BUILD_DIR" SOURCE_DIR="$SOURCE_DIR" \
    bash "$here/drevlin_no_access_window.sh" "$FIRMWARE") || fail "drevlin's window without access"
cmp /tmp/initial.bin "$BOOTLOADER_STATE" || fail "the device changed without access"
step "without the ACL: drevlin's window names the rule too"

setfacl -m "u:$BENCH_UID:rw" "$boot_node"
getfacl -p "$boot_node"
out=$(drevlin_cli update "$FIRMWARE" 2>&1) || fail "drevlin-cli with the ACL: $out"
echo "$out"
grep -qF "Updated: the device holds $FIRMWARE." <<<"$out" || fail "no 'Updated' line"
cmp <(head -c 32768 "$BOOTLOADER_STATE" | tail -c +$((0x0700 + 1))) /tmp/expected.bin ||
    fail "device program memory 0x0700-0x7FFF differs from the firmware file's image"
cmp <(head -c $((0x0700)) "$BOOTLOADER_STATE") <(head -c $((0x0700)) /tmp/initial.bin) ||
    fail "the bootloader area changed"
cmp eeprom.dat <(tail -c 256 /tmp/initial.bin) || fail "eeprom.dat on the FAT disk is not the device's EEPROM"
out=$(drevlin_cli verify "$FIRMWARE" 2>&1) || fail "drevlin-cli verify: $out"
echo "$out"
step "with the ACL: updated, verified, eeprom.dat replaced on the FAT disk"

# --- plintar's window, as the user, saving from a folder on the FAT disk:
# it replaces config.ini there (made by root) and config.cfg.
source "$here/display.sh"
folder=$mnt/plintar
mkdir "$folder"
printf '%s\n' "$FIRST_INI" >"$folder/config.ini"
cd "$folder"
as_user env DISPLAY="$DISPLAY" NO_AT_BRIDGE=1 "$BUILD_DIR/config_tool/plintar" &
pid=$!
save_in_plintar_window "Vaskor Configuration Utility ($mnt)"
box=$(timeout 300 xdotool search --sync --onlyvisible --name '^Vaskor Config TOOL$' | head -n 1) ||
    fail "no confirmation box within 300 s"
is_record "$mnt/config.cfg" FIRST || fail "plintar's config.cfg: $(od -An -tx1 "$mnt/config.cfg")"
# Rewritten: all twelve keys now, the settings kept (line ends not compared).
for line in "Overview=1" "ActivitiesEnd=90" "fileNameC=first_c.DDD" "fileNameV=first_v.DDD"; do
    tr -d '\r' <config.ini | grep -qx "$line" || fail "config.ini lacks '$line': $(od -c config.ini)"
done
[ -z "$(ls -a "$mnt" "$folder" | grep '\.tmp$')" ] || fail "a temporary file was left"
deadline=$((SECONDS + 120))
until xdotool windowfocus --sync "$box" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the confirmation box takes no focus"
    sleep 0.2
done
xdotool key Return
status=0
wait "$pid" || status=$?
[ "$status" -eq 255 ] || fail "plintar's exit status $status, expected 255"
step "plintar's window saved as the ordinary user: config.cfg and config.ini replaced on the FAT disk"
echo "PASS"
