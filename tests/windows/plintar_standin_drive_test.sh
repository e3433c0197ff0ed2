#!/usr/bin/env bash
# The settings window under wine, through the test build of plintar whose
# drive scan runs on stand-in storage operations that report one device
# drive, E:. E: is mapped to a folder of the test, so the save writes the
# device's config.cfg there through the Windows code.
source "$(dirname "$0")/wine_e2e.sh"

device="$WORK/device"
mkdir -p "$device"
ln -sfn "$device" "$WINEPREFIX/dosdevices/e:"
trap 'rm -f "$WINEPREFIX/dosdevices/e:"; cleanup' EXIT

cp "$WIN_BUILD/tests/windows/plintar_standin_drive.exe" "$WORK/app/"
start_program "$WORK/app/plintar_standin_drive.exe"

win=$(wait_window 'Vaskor Configuration Utility \(E\)' 90)
[ -n "$win" ] || fail "no settings window titled 'Vaskor Configuration Utility (E)'"
sleep 1
screenshot plintar-settings.png

# "&Save" is the default button.
press "$win" Return
box=$(wait_window 'Vaskor Config TOOL' 30)
[ -n "$box" ] || fail "no confirmation box after Save"
# The record is on the medium before the user is told to remove the device.
[ "$(stat -c %s "$device/config.cfg" 2>/dev/null)" = 80 ] || fail "E:\\config.cfg is not 80 bytes when confirmed"
press "$box" Return
expect_exit 255 30

# Defaults saved: the same record as on Linux (hand-computed bytes).
[ "$(od -An -tx1 -N9 "$device/config.cfg" | tr -d ' \n')" = "3e000000000000005a" ] || fail "record bytes 0-8"
[ "$(dd if="$device/config.cfg" bs=1 skip=48 count=32 2>/dev/null)" = "cn_f_s_dt.DDD   cr_dt.DDD       " ] ||
    fail "templates: '$(dd if="$device/config.cfg" bs=1 skip=48 count=32 2>/dev/null)'"
grep -q "^fileNameV=cr_dt.DDD" "$WORK/run/config.ini" || fail "config.ini: $(cat -A "$WORK/run/config.ini")"
[ "$(ls -A "$device")" = "config.cfg" ] || fail "other files on the device: $(ls -A "$device")"
echo "ok"
