#!/bin/bash
# The stick found at start-up is unmounted before the save, its folder kept
# (by hand, or by the desktop): the save reports an error for it, shows no
# confirmation and writes nothing into the folder, which now lies on the
# computer's own disk; config.ini is still saved.
source "$(dirname "$0")/plintar_e2e.sh"

in_private_mounts "$@"

start_plintar_with_stand_in_stick

win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Vaskor Configuration Utility \($stick\)$" | head -n 1)
[ -n "$win" ] || fail "the settings window did not appear with the stick in its title"

umount "$stick" || fail "cannot unmount the stand-in stick"
[ -d "$stick" ] || fail "the stick's folder should stay"

xdotool windowfocus --sync "$win" key Return   # "&Save"

# The toolkit's error box: "<program> Error". No confirmation.
box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Plintar Error$' | head -n 1)
[ -n "$box" ] || fail "no error box for the stick that is gone"
expect_box "The Zorbix at '$stick' is no longer connected: config.cfg was not written.
buttons: OK"
[ -z "$(xdotool search --onlyvisible --name '^Vaskor Config TOOL$')" ] || fail "a confirmation was shown"
xdotool windowfocus --sync "$box" key Return

expect_exit "$pid" 255 "the error box"
[ -z "$(ls -A "$stick")" ] || fail "written onto the computer's disk: $(ls -A "$stick")"
grep -q '^\[VUDownload\]' "$work/config.ini" || fail "config.ini was not saved"
echo "ok"
