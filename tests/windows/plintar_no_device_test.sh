#!/usr/bin/env bash
# plintar.exe with no device: wine shows C: and Z:, neither of them a USB
# drive, so the drive scan finds nothing. The box asks for the Zorbix, OK
# scans and asks again, Cancel ends the program with status 0 before any
# settings window; config.ini has been created empty.
source "$(dirname "$0")/wine_e2e.sh"

cp "$WIN_BUILD/config_tool/plintar.exe" "$WORK/app/"
start_program "$WORK/app/plintar.exe"

box=$(wait_window 'Zorbix not connected!' 90)
[ -n "$box" ] || fail "the box 'Zorbix not connected!' did not appear"
box_shown "Please connect the Zorbix!" || fail "the box does not say \"Please connect the Zorbix!\""
screenshot plintar-no-device.png

# OK scans again: the same question comes back.
press "$box" Return
wait_until '[ "$(text_shown "Please connect the Zorbix!")" -ge 2 ]' 30 || fail "the box did not come back after OK"
box=$(wait_window 'Zorbix not connected!' 30)
[ -n "$box" ] || fail "the second box is not visible"

press "$box" Escape
expect_exit 0 30
[ -f "$WORK/run/config.ini" ] || fail "config.ini was not created"
[ ! -s "$WORK/run/config.ini" ] || fail "config.ini is not empty: $(cat "$WORK/run/config.ini")"
echo "ok"
