#!/usr/bin/env bash
# plintar (with a stand-in device on E:) in French, with a catalogue planted
# in ./lng/ of its working folder whose line-error text carries extra '%s',
# and a config.ini whose line "=5" makes plintar report that text: the report
# shows the English text (the planted translation is left out), plintar does
# not read the stack or crash, and goes on to its settings window.
source "$(dirname "$0")/wine_e2e.sh"

device="$WORK/device"
mkdir -p "$device"
ln -sfn "$device" "$WINEPREFIX/dosdevices/e:"
trap 'rm -f "$WINEPREFIX/dosdevices/e:"; cleanup' EXIT
cp "$WIN_BUILD/tests/windows/plintar_standin_drive.exe" "$WORK/app/"
mkdir -p "$WORK/run/lng/fr"
cat >"$WORK/run/lng/fr/vkr.po" <<'PO'
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgid "file '%s', line %lu: key name expected."
msgstr "fichier '%s', ligne %lu %s %s %s %s %s %s %s %s"
PO
msgfmt -o "$WORK/run/lng/fr/vkr.mo" "$WORK/run/lng/fr/vkr.po" || fail "msgfmt failed"
printf '[VUDownload]\r\n=5\r\n' >"$WORK/run/config.ini"

(cd "$WORK/run" && exec env LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 WINEDEBUG=-all,trace+msgbox,trace+win \
    wine "$WORK/app/plintar_standin_drive.exe" >"$WORK/stdout.log" 2>"$WORK/wine.log") &
PROGRAM_PID=$!

wait_until 'box_shown "file '"'"'config.ini'"'"', line 2: key name expected."' 90 ||
    fail "the line error was not shown in English; texts: $(grep -oE '(WIN_CreateWindowEx|MSGBOX_OnInit) L"[^"]*' "$WORK/wine.log" | sort -u | head -20 | paste -sd'|')"
screenshot plintar-planted-catalogue.png
box_shown "fichier" && fail "the planted translation was shown"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "plintar ended after the report"
for title in $(xdotool search --onlyvisible --name 'Plintar' 2>/dev/null); do press "$title" Return; done
win=$(wait_window 'Utilitaire de configuration Vaskor \(E\)|Vaskor Configuration Utility \(E\)' 60)
[ -n "$win" ] || fail "no settings window after the report"
press "$win" Escape
expect_exit 255 30
echo "ok"
