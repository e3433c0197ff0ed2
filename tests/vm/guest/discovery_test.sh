#!/usr/bin/env bash
# plintar's drive discovery and save against real disks, inside the bench:
# the "QLM" disk of the storage gadget must be found, and neither the "QLMX"
# disk beside it nor a disk on no USB bus that also says "QLM" (scsi_debug).
# The real plintar saves; config.cfg must be on the device's disk only, and
# still be there, all 80 bytes, after the device is unplugged and plugged in.
# Then one unplug point during a save through the window: the device pulled
# out before the rename of the temporary file into config.cfg, over an older
# config.cfg; the box must name the file and the reason, no confirmation may
# come, and after the replug config.cfg must be the older 80 bytes.
# Run by tests/vm/vm_run.sh (which sets BUILD_DIR, STORAGE_GADGET, ...).
source "$(dirname "$0")/test_setup.sh"
source "$here/display.sh"
# The boxes are read as a screen reader reads them, on a D-Bus session and
# accessibility bus of the test's own (the script runs again inside it).
source "$SOURCE_DIR/tests/support/atspi_session.sh"
atspi_session "$@"
source "$here/disks.sh"
source "$here/config_record.sh"

# Waits up to $2 seconds until command $1 succeeds.
wait_until() {
    local deadline=$((SECONDS + $2))
    until eval "$1"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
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
env LANG=C.UTF-8 NO_AT_BRIDGE=1 "$BUILD_DIR/config_tool/plintar" &
pid=$!
# The title names the drives found: just the QLM disk on USB.
save_in_plintar_window "Vaskor Configuration Utility ($mnt/qlm)"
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

# One unplug point during the save through the window (the bench's other
# storage points go through plintar-cli, vm_save_unplugs): the preloaded
# library pulls the device out before the rename of the temporary file into
# config.cfg. Only calls under the disk's mount count; config.ini is written
# in a working folder on the computer's own disk.
point_work=/tmp/plintar-point
mkdir -p "$point_work"
cd "$point_work"
unplug_env=(LD_PRELOAD="$BUILD_DIR/tests/vm/libzorbix_unplug_shim.so" UNPLUG_UNDER="$mnt/qlm"
    UNPLUG_UDC_FILE="$STORAGE_GADGET/UDC" UNPLUG_DISK="/sys/block/$qlm" UNPLUG_LOG=/tmp/unplug.log)
# Which call is the rename: counted (0, no unplug) through plintar-cli, which
# writes config.cfg with the same code as the window.
printf '%s\n' "$SECOND_INI" >config.ini
: >/tmp/unplug.log
env "${unplug_env[@]}" UNPLUG_AT=0 "$BUILD_DIR/config_tool/plintar-cli" write >/dev/null || fail "the count's save"
at=$(sed -n "s|^call \([0-9]*\): renameat $mnt/qlm/config.cfg\$|\1|p" /tmp/unplug.log)
[ -n "$at" ] || fail "no rename into config.cfg counted: $(cat /tmp/unplug.log)"
echo "the count: $(tr '\n' '|' </tmp/unplug.log)"
# The older config.cfg, of other settings than the window saves.
printf '%s\n' "$FIRST_INI" >config.ini
"$BUILD_DIR/config_tool/plintar-cli" write >/dev/null || fail "writing the older config.cfg"
is_record "$mnt/qlm/config.cfg" FIRST || fail "the older config.cfg"
cp "$mnt/qlm/config.cfg" "$point_work/older.cfg"
others=$(ls -A "$mnt/qlm")
printf '%s\n' "$SECOND_INI" >config.ini

: >/tmp/unplug.log
env -u LC_ALL -u LC_MESSAGES "${unplug_env[@]}" UNPLUG_AT="$at" LANG=C.UTF-8 "$BUILD_DIR/config_tool/plintar" &
pid=$!
step "plintar started with the unplug before call $at"
save_in_plintar_window "Vaskor Configuration Utility ($mnt/qlm)"
read=$(atspi_box "$pid" 300) || fail "no box within 300 s of the save"
printf 'box read:\n%s\n' "$read"
grep -qxF "unplugged before call $at: renameat $mnt/qlm/config.cfg" /tmp/unplug.log ||
    fail "the device was not pulled out before the rename: $(cat /tmp/unplug.log)"
# Not the system's answer (on the vanished FAT disk the rename finds no
# temporary file to move: "No such file or directory"), but what happened.
expected="The Zorbix at '$mnt/qlm' is no longer connected: config.cfg was not written.
buttons: OK"
[ "$read" = "$expected" ] || fail "the box reads '$read', expected '$expected'"
[ -z "$(xdotool search --onlyvisible --name '^Vaskor Config TOOL$')" ] || fail "a confirmation is shown"
atspi_read press "$pid" OK || fail "OK of the box could not be pressed"
# The failure is the last the save shows: the program ends, with no
# confirmation on the way.
wait_until '! kill -0 $pid 2>/dev/null || [ -n "$(xdotool search --onlyvisible --name "^Vaskor Config TOOL\$")" ]' 60 ||
    fail "plintar did not end after the box"
! kill -0 "$pid" 2>/dev/null || fail "a confirmation was shown after the failure"
status=0
wait "$pid" || status=$?
[ "$status" -eq 255 ] || fail "plintar's exit status $status, expected 255"
grep -q '^ActivitiesEnd=250' config.ini || fail "config.ini was not saved: $(cat -A config.ini)"
step "plintar ended: $(tr '\n' '|' </tmp/unplug.log)"

umount -l "$mnt/qlm"
unplug_storage || fail "unplugging"
plug_storage || fail "plugging in again"
mount "/dev/$QLM_DISK" "$mnt/qlm"
step "plugged in again"
cmp "$mnt/qlm/config.cfg" "$point_work/older.cfg" ||
    fail "config.cfg is not the older one after the unplug: $(ls -l "$mnt/qlm/config.cfg" 2>&1)"
stray=$(ls -A "$mnt/qlm" | grep -xE 'config\.cfg\.[0-9a-f]{16}\.tmp' || true)
[ "$(ls -A "$mnt/qlm" | grep -vxF "$stray")" = "$others" ] || fail "other files on the disk: $(ls -A "$mnt/qlm")"
if [ -n "$stray" ]; then
    is_record "$mnt/qlm/$stray" SECOND && holds="the new record" || holds="not the new record"
    echo "left beside it: $stray ($holds)"
else
    echo "no temporary file left"
fi
echo "PASS"
