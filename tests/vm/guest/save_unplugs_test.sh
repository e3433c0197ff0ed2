#!/usr/bin/env bash
# Unplugs at every step of a save to the "QLM" disk (FAT, mounted for
# everyone), by count: a preloaded library pulls the storage device out
# before the program's N-th write, truncate, rename, sync, create or remove
# under the disk's mount. Two saves, each over an older file:
# - plintar-cli writes config.cfg to the disk's root;
# - drevlin-cli writes the EEPROM to eeprom.dat in a folder on the disk.
# A first run counts the calls; then every point from 1 to the count plus one
# (the device pulled out after the program ended, still mounted), each on a
# fresh copy of the disk. After plugging it in again and mounting it:
# - the file holds the older bytes or the new ones; never empty, short or
#   missing; the new ones when the program said it wrote them;
# - a failure is told, with its reason (the system's, or that the device is
#   gone), and the exit status is not 0;
# - a temporary file left beside it is counted and shown (not a failure: the
#   device went before it could be removed).
# SAVE_UNPLUG_POINTS="N ..." runs just those points of each save.
# Run by tests/vm/vm_run.sh (which sets BUILD_DIR, STORAGE_GADGET, ...).
source "$(dirname "$0")/test_setup.sh"
source "$here/disks.sh"
source "$here/config_record.sh"
source "$here/replug_bootloader.sh"

mnt=/run/bench/mnt/qlm
lun=$STORAGE_GADGET/functions/mass_storage.0/lun.0
work=/tmp/save-work
mkdir -p "$mnt" "$work"

# The two programs, with the library that pulls the device out before call $1.
with_unplug() {
    local at=$1
    shift
    env LD_PRELOAD="$BUILD_DIR/tests/vm/libzorbix_unplug_shim.so" UNPLUG_UNDER="$mnt" UNPLUG_AT="$at" \
        UNPLUG_UDC_FILE="$STORAGE_GADGET/UDC" UNPLUG_DISK="/sys/block/$QLM_DISK" UNPLUG_LOG=/tmp/unplug.log "$@"
}
save_config() { (cd "$work" && with_unplug "$1" "$BUILD_DIR/config_tool/plintar-cli" write 2>&1); }
save_eeprom() {
    (cd "$mnt/backups" && with_unplug "$1" env LD_LIBRARY_PATH="$BUILD_DIR/lib/usb" \
        "$BUILD_DIR/firmware_updater/drevlin-cli" eeprom eeprom.dat 2>&1)
}

# The device's EEPROM: random, so that it differs from the older eeprom.dat.
head -c $((32768 + 256)) /dev/urandom >"$BOOTLOADER_STATE"
tail -c 256 "$BOOTLOADER_STATE" >/tmp/device-eeprom.dat
head -c 256 /dev/zero | tr '\0' '\125' >/tmp/older-eeprom.dat
replug_bootloader || fail "replugging the bootloader"

# The disk with the older files (config.cfg of the first settings, an
# eeprom.dat of 0x55 bytes), kept as an image.
unplug_storage || fail "unplugging"
plug_storage || fail "plugging in"
mount_for_everyone "$QLM_DISK" "$mnt"
(cd "$work" && printf '%s\n' "$FIRST_INI" >config.ini && "$BUILD_DIR/config_tool/plintar-cli" write) ||
    fail "writing the older config.cfg"
printf '%s\n' "$SECOND_INI" >"$work/config.ini"
is_record "$mnt/config.cfg" FIRST || fail "the older config.cfg"
cp "$mnt/config.cfg" /tmp/older.cfg
mkdir "$mnt/backups"
cp /tmp/older-eeprom.dat "$mnt/backups/eeprom.dat"
umount "$mnt"
unplug_storage || fail "unplugging"
cp "$BENCH_OUT/qlm.img" /tmp/older-disk.img

# A fresh copy of the disk with the older files, plugged in and mounted.
fresh_disk() {
    unplug_storage || return 1
    cp /tmp/older-disk.img /tmp/point-disk.img
    echo /tmp/point-disk.img >"$lun/file"
    plug_storage || return 1
    mount_for_everyone "$QLM_DISK" "$mnt"
}

# What file $1 holds: "older", "new" or "neither ...", for save $2.
found_in() {
    case "$2" in
        config) cmp -s "$1" /tmp/older.cfg && { echo older; return; }
            is_record "$1" SECOND && { echo new; return; } ;;
        eeprom) cmp -s "$1" /tmp/older-eeprom.dat && { echo older; return; }
            cmp -s "$1" /tmp/device-eeprom.dat && { echo new; return; } ;;
    esac
    echo "neither: $(ls -l "$1" 2>&1)"
}

tried=0 failed=0 strays=0
failures=()
point_fails() {
    echo "  FAILED $1: $2"
    failures+=("$1: $2")
    failed=$((failed + 1))
}

# Every point of save $1 (config or eeprom), whose file is $2 under the mount
# and whose failure message holds $3 and a reason matching the pattern $4.
sweep() {
    local save=$1 file=$2 told=$3 reason=$4 count n out status where found stray points
    fresh_disk || fail "the disk for the count"
    : >/tmp/unplug.log
    out=$("save_$save" 0) || fail "the $save save without an unplug: $out"
    count=$(sed -n 's/^calls counted: //p' /tmp/unplug.log | tail -1)
    [ -n "$count" ] && [ "$count" -gt 0 ] || fail "no calls counted: $(cat /tmp/unplug.log)"
    [ "$(found_in "$mnt/$file" "$save")" = new ] || fail "the $save save without an unplug"
    umount "$mnt"
    if [ -n "${SAVE_UNPLUG_POINTS:-}" ]; then points=($SAVE_UNPLUG_POINTS); else points=($(seq 1 $((count + 1)))); fi
    echo "$save save: $count calls under the mount; points ${points[*]}"
    for n in "${points[@]}"; do
        tried=$((tried + 1))
        fresh_disk || { point_fails "$save $n" "the fresh disk did not come"; continue; }
        : >/tmp/unplug.log
        status=0
        out=$("save_$save" "$n") || status=$?
        where=$(sed -n 's/^unplugged before call [0-9]*: //p' /tmp/unplug.log)
        echo "[$SECONDS s] $save point $n (${where:-after the program ended}): exit status $status: $(tr '\n' '|' <<<"$out")"
        # The device is pulled out (if the save has not) with the disk still mounted.
        unplug_storage || { point_fails "$save $n" "the device did not go"; continue; }
        umount -l "$mnt"
        plug_storage || { point_fails "$save $n" "the device did not come back"; continue; }
        mount_for_everyone "$QLM_DISK" "$mnt"
        found=$(found_in "$mnt/$file" "$save")
        echo "  [$SECONDS s] $file: $found"
        case "$found" in older | new) ;; *) point_fails "$save $n" "$file is $found" ;; esac
        stray=$(cd "$(dirname "$mnt/$file")" && ls -a | grep '\.tmp$' || true)
        [ -z "$stray" ] || { strays=$((strays + 1)); echo "  left beside it: $stray"; }
        if [ $status = 0 ]; then
            [ "$found" = new ] || point_fails "$save $n" "success said, but $file is $found"
        else
            grep -qF "$told" <<<"$out" || point_fails "$save $n" "a failure not told: $out"
            grep -qE "$reason" <<<"$out" || point_fails "$save $n" "a failure told without its reason: $out"
        fi
        umount "$mnt"
    done
}

sweep config config.cfg "not written" 'error [0-9]+|is no longer connected'
sweep eeprom backups/eeprom.dat "Cannot write the file" '^drevlin-cli: .*eeprom\.dat: .'


echo "save unplug points: $tried tried, $failed failed, $strays left a temporary file"
for f in "${failures[@]}"; do echo "  $f"; done
[ $failed = 0 ] || exit 1
echo "PASS"
