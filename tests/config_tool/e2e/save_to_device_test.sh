#!/bin/bash
# The whole road of one configuration through the real program: plintar
# finds a device drive, the user presses Save, config.ini and the device's
# config.cfg are written, the confirmation is answered and the program ends.
#
# The device is a tmpfs that looks like a "QLM" USB stick: in a private mount
# namespace a small sysfs tree is mounted over /sys. Where mount namespaces
# are not allowed the test is skipped (exit 77).
source "$(dirname "$0")/plintar_e2e.sh"

in_private_mounts "$@"

start_plintar_with_stand_in_stick

title="Vaskor Configuration Utility ($stick)"
win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Vaskor Configuration Utility" | head -n 1)
[ -n "$win" ] || fail "the settings window did not appear"
[ "$(xdotool getwindowname "$win")" = "$title" ] || fail "title '$(xdotool getwindowname "$win")', expected '$title'"

# "&Save" is the default button.
xdotool windowfocus --sync "$win" key Return

box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vaskor Config TOOL$' | head -n 1)
[ -n "$box" ] || fail "no confirmation box"
# The record is on the medium before the user is told to remove the device.
[ "$(stat -c %s "$stick/config.cfg" 2>/dev/null)" = 80 ] || fail "config.cfg is not 80 bytes when confirmed"
expect_box "Zorbix updated succesfully!
Please remove then reinsert the Zorbix!
Press OK when done.
buttons: OK"
xdotool windowfocus --sync "$box" key Return

expect_exit "$pid" 255 "the confirmation"

# First run, defaults saved: all downloads but the card, 90 days, DDD, the
# generic templates (hand-computed bytes).
head=$(od -An -tx1 -N9 "$stick/config.cfg" | tr -d ' \n')
[ "$head" = "3e000000000000005a" ] || fail "record bytes 0-8 are $head"
[ "$(od -An -c -j9 -N2 "$stick/config.cfg" | tr -d ' \n')" = "TD" ] || fail "no clock tag"
[ "$(od -An -tx1 -j41 -N1 "$stick/config.cfg" | tr -d ' \n')" = "00" ] || fail "file type is not DDD"
[ "$(dd if="$stick/config.cfg" bs=1 skip=48 count=32 2>/dev/null)" = "cn_f_s_dt.DDD   cr_dt.DDD       " ] ||
    fail "templates: '$(dd if="$stick/config.cfg" bs=1 skip=48 count=32 2>/dev/null)'"
expected=$(printf '[VUDownload]\r\nOverview=1\r\nTechnical=1\r\nEventsAndFaults=1\r\nDetailedSpeed=1\r\nCardDownload=0\r\nActivities=1\r\nActivitiesFormLast=2\r\nActivitiesStart=\r\nActivitiesEnd=90\r\nFileType=0\r\nfileNameC=cn_f_s_dt.DDD\r\nfileNameV=cr_dt.DDD\r\n' | od -An -tx1)
[ "$(od -An -tx1 "$work/config.ini")" = "$expected" ] || fail "config.ini: $(cat -A "$work/config.ini")"
echo "ok"
