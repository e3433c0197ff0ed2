#!/usr/bin/env bash
# The dialogs at 96, 144 and 192 DPI (the screen's DPI set by the LogPixels
# value, which wine hands to the programs as it is): test builds lay out
# plintar's settings window (both pages) and drevlin's main window and
# progress dialog and list every control's size against its best size; a
# control smaller than its best size, outside its window, over another or
# under a resizable window's size grip fails. At 96 and 192 DPI plintar's
# window is measured in every language it ships, under that language's system
# locale: start-up must find the catalogue (its title is the catalogue's) and
# the layout must hold. With SCREENSHOT_DIR, pictures of each at each DPI.
source "$(dirname "$0")/wine_e2e.sh"

# The system locale of each catalogue (config_tool/lng/<folder>.po).
declare -A LOCALE_OF=(
    [bg]=bg_BG [cs]=cs_CZ [da]=da_DK [de]=de_DE [el]=el_GR [es]=es_ES [et]=et_EE [fi]=fi_FI
    [fr]=fr_FR [hr]=hr_HR [hu]=hu_HU [is]=is_IS [it]=it_IT [lt]=lt_LT [lv]=lv_LV [nb]=nb_NO
    [nl]=nl_NL [pl]=pl_PL [pt]=pt_PT [ro]=ro_RO [sk]=sk_SK [sl]=sl_SI [sv]=sv_SE
)
languages=()
for po in "$SOURCE_DIR"/config_tool/lng/*.po; do
    folder=$(basename "$po" .po)
    [ -n "${LOCALE_OF[$folder]:-}" ] || fail "$folder.po: no system locale for it in this test's table"
    languages+=("$folder")
done

# The translation of $2 in the build's catalogue $1.
translation() {
    python3 -c 'import gettext, sys
print(gettext.GNUTranslations(open(sys.argv[1], "rb")).gettext(sys.argv[2]))' "$WIN_BUILD/lng/$1/vkr.mo" "$2"
}

# plintar's settings window measured under the system locale of catalogue
# $2 at $1 DPI: the title must be the catalogue's, the layout whole.
check_language() {
    local dpi=$1 folder=$2 report="$WORK/plintar-$1-$2.txt" status=0 title
    (cd "$WORK/run" && LANG="${LOCALE_OF[$folder]}.UTF-8" LC_ALL="${LOCALE_OF[$folder]}.UTF-8" WINEDEBUG=-all \
        wine "$WORK/app/plintar_layout_check.exe" "$(windows_path "$report")" >/dev/null 2>&1) || status=$?
    [ -s "$report" ] || fail "$dpi DPI, $folder: plintar's layout check wrote no report (status $status)"
    title="$(translation "$folder" "Vaskor Configuration Utility") (E)"
    grep -qF "GeneralSettingsWindow 10060 \"$title\" at $dpi DPI" "$report" ||
        fail "$dpi DPI, $folder: not the window '$title' at $dpi DPI: $(head -n 2 "$report")"
    [ "$status" -eq 0 ] || fail "$dpi DPI, $folder: plintar's layout: $(grep -E 'SMALLER|OUTSIDE|OVERLAPS|UNDER' "$report")"
    echo "--- plintar at $dpi DPI in $folder: $(head -n 2 "$report" | tr '\n' ' ')"
}

set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
        fail "LogPixels $1 not set"
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
# The prefix is shared by the tests after this one: back to 96 DPI.
trap 'set_dpi 96; cleanup' EXIT

mkdir -p "$WORK/device"
ln -sfn "$WORK/device" "$WINEPREFIX/dosdevices/e:"
cp "$WIN_BUILD/tests/windows/plintar_layout_check.exe" "$WIN_BUILD/tests/windows/drevlin_layout_check.exe" \
   "$WIN_BUILD/tests/windows/plintar_standin_drive.exe" "$WORK/app/"
# The catalogues where start-up looks first: ./lng/ of the working folder.
cp -r "$WIN_BUILD/lng" "$WORK/run/lng"
hold=0
[ -z "${SCREENSHOT_DIR:-}" ] || hold=4

for dpi in 96 144 192; do
    set_dpi "$dpi"
    # plintar's settings window, as plintar shows it (a stand-in device on E:).
    start_program "$WORK/app/plintar_standin_drive.exe"
    win=$(wait_window 'Vaskor Configuration Utility \(E\)' 90)
    [ -n "$win" ] || fail "$dpi DPI: no settings window"
    sleep 1
    screenshot "plintar-settings-${dpi}dpi.png"
    press "$win" Escape
    expect_exit 255 30

    report="$WORK/plintar-$dpi.txt"
    status=0
    (cd "$WORK/run" && WINEDEBUG=-all wine "$WORK/app/plintar_layout_check.exe" "$(windows_path "$report")" \
        >/dev/null 2>&1) || status=$?
    [ -s "$report" ] || fail "$dpi DPI: plintar's layout check wrote no report (status $status)"
    grep -q "at $dpi DPI" "$report" || fail "$dpi DPI: plintar was laid out at another DPI: $(head -n 1 "$report")"
    [ "$status" -eq 0 ] || fail "$dpi DPI: plintar's layout: $(grep -E 'SMALLER|OUTSIDE|OVERLAPS|UNDER' "$report")"
    echo "--- plintar at $dpi DPI"; cat "$report"
    if [ "$dpi" != 144 ]; then
        for folder in "${languages[@]}"; do check_language "$dpi" "$folder"; done
    fi

    report="$WORK/drevlin-$dpi.txt"
    (cd "$WORK/run" && exec env WINEDEBUG=-all wine "$WORK/app/drevlin_layout_check.exe" \
        "$(windows_path "$report")" "$hold" >/dev/null 2>&1) &
    PROGRAM_PID=$!
    wait_until '[ "$(grep -c faulty "$report" 2>/dev/null)" = 2 ]' 90 || fail "$dpi DPI: drevlin's layout check wrote no report"
    sleep 1
    screenshot "drevlin-${dpi}dpi.png"
    wait_until "! kill -0 $PROGRAM_PID 2>/dev/null" 60 || fail "$dpi DPI: drevlin's layout check did not end"
    status=0
    wait "$PROGRAM_PID" || status=$?
    PROGRAM_PID=""
    grep -q "at $dpi DPI" "$report" || fail "$dpi DPI: drevlin was laid out at another DPI: $(head -n 1 "$report")"
    [ "$status" -eq 0 ] || fail "$dpi DPI: drevlin's layout (status $status): $(grep -E 'SMALLER|OUTSIDE|OVERLAPS|UNDER' "$report")"
    echo "--- drevlin at $dpi DPI"; cat "$report"
done
echo "ok"
