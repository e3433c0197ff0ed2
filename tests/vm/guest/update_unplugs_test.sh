#!/usr/bin/env bash
# Unplugs at every step of an update, by count: the bootloader pulls its own
# plug after its N-th command, and drevlin-cli updates. Commands of one
# update: 1 identify and 16 EEPROM reads (the backup), then 1 identify, 484
# erase, 646 write and 646 read commands; the last read is command 1794.
# For each point, from a fresh device (random memories) and a fresh folder
# (with an older eeprom.dat at every second point):
# - before the last read an error is reported, no success; after it, success;
# - eeprom.dat is the older file or none while the backup is unfinished, the
#   device's whole EEPROM once it is done (the update replaces it); never partial;
# - the bootloader area and the EEPROM are untouched;
# - an update after the device is plugged in again succeeds and verifies
#   (at every third point and the last ones: each takes an update's time).
# Each point costs up to an update's time (10 s or more under emulation), so
# the test command's set is the edges of the passes and two random points;
# UPDATE_UNPLUG_SET=wide adds the command after each edge and six random
# points. UPDATE_UNPLUG_POINTS="N ..." runs just those points;
# UPDATE_UNPLUG_SEED chooses the random ones (printed, so a run can be
# repeated).
# Run by tests/vm/vm_run.sh.
source "$(dirname "$0")/test_setup.sh"
source "$here/replug_bootloader.sh"

LAST_READ=1794
FIRMWARE=/tmp/firmware.hex
cp "$SOURCE_DIR/tests/firmware_updater/e2e/firmware.hex" "$FIRMWARE"
objcopy -I ihex -O binary --gap-fill 0xff "$FIRMWARE" /tmp/expected.bin
head -c 256 /dev/zero | tr '\0' '\125' >/tmp/older-eeprom.dat

seed=${UPDATE_UNPLUG_SEED:-$(date +%s)}
if [ -n "${UPDATE_UNPLUG_POINTS:-}" ]; then
    points=($UPDATE_UNPLUG_POINTS)
else
    # The last command of the backup, of the erase, write and read-back
    # passes and the one before it, then random ones.
    points=(1 16 17 18 502 503 1148 1149 1793 1794)
    extra=2
    if [ "${UPDATE_UNPLUG_SET:-}" = wide ]; then
        points+=(2 19 20 260 501 504 900 1147 1150 1500 1792 1795)
        extra=6
    fi
    RANDOM=$seed
    for _ in $(seq $extra); do points+=($((RANDOM % LAST_READ + 1))); done
fi
echo "update unplug points (seed $seed): ${points[*]}"

drevlin_cli() { env LD_LIBRARY_PATH="$BUILD_DIR/lib/usb" "$BUILD_DIR/firmware_updater/drevlin-cli" "$@"; }
same_program() { cmp -s <(head -c 32768 "$BOOTLOADER_STATE" | tail -c +$((0x0700 + 1))) /tmp/expected.bin; }

tried=0 failed=0
failures=()
point_fails() {
    echo "  FAILED point $1: $2"
    failures+=("point $1: $2")
    failed=$((failed + 1))
}

for n in "${points[@]}"; do
    tried=$((tried + 1))
    work=/tmp/point-$n-$tried
    mkdir -p "$work"
    older=$((tried % 2 == 0))
    [ $older = 0 ] || cp /tmp/older-eeprom.dat "$work/eeprom.dat"
    head -c $((32768 + 256)) /dev/urandom >/tmp/initial.bin
    cp /tmp/initial.bin "$BOOTLOADER_STATE"
    echo "$n" >"$BOOTLOADER_UNPLUG_FILE"
    replug_bootloader || { point_fails "$n" "the bootloader did not come back before the point"; continue; }

    status=0
    out=$(cd "$work" && drevlin_cli update "$FIRMWARE" 2>&1) || status=$?
    echo "[$SECONDS s] point $n: exit status $status: $(tr '\n' '|' <<<"$out")"
    if [ "$n" -lt $LAST_READ ]; then
        [ $status != 0 ] || point_fails "$n" "success reported before the last read"
        ! grep -q '^Updated' <<<"$out" || point_fails "$n" "'Updated' said before the last read"
    else
        [ $status = 0 ] || point_fails "$n" "no success after the last read"
        same_program || point_fails "$n" "the program differs after a success"
    fi
    # The backup ends with command 17: then eeprom.dat is the device's EEPROM.
    if [ "$n" -ge 17 ]; then
        cmp -s "$work/eeprom.dat" <(tail -c 256 /tmp/initial.bin) ||
            point_fails "$n" "eeprom.dat is not the device's EEPROM after the backup"
    elif [ $older = 1 ]; then
        cmp -s "$work/eeprom.dat" /tmp/older-eeprom.dat || point_fails "$n" "the older eeprom.dat changed"
    else
        [ ! -e "$work/eeprom.dat" ] || point_fails "$n" "an eeprom.dat came of an unfinished backup"
    fi
    cmp -s <(head -c $((0x0700)) "$BOOTLOADER_STATE") <(head -c $((0x0700)) /tmp/initial.bin) ||
        point_fails "$n" "the bootloader area changed"
    cmp -s <(tail -c 256 "$BOOTLOADER_STATE") <(tail -c 256 /tmp/initial.bin) || point_fails "$n" "the EEPROM changed"

    echo 0 >"$BOOTLOADER_UNPLUG_FILE"
    if [ $((tried % 3)) = 0 ] || [ "$n" -ge $((LAST_READ - 1)) ]; then
        replug_bootloader || { point_fails "$n" "the bootloader did not come back"; continue; }
        out=$(cd "$work" && drevlin_cli update "$FIRMWARE" 2>&1) || point_fails "$n" "the update after the replug: $out"
        same_program || point_fails "$n" "the update after the replug left a different program"
        echo "[$SECONDS s] point $n: the update after the replug succeeded and verified"
    fi
done

echo "update unplug points: $tried tried, $failed failed (seed $seed)"
for f in "${failures[@]}"; do echo "  $f"; done
[ $failed = 0 ] || exit 1
echo "PASS"
