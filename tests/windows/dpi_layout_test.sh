#!/usr/bin/env bash
# The dialogs at 96, 144 and 192 DPI (the screen's DPI set by the LogPixels
# value, which wine hands to the programs as it is): test builds lay out
# plintar's settings window (both pages) and drevlin's main window and
# progress dialog and list every control's size against its best size; a
# control smaller than its best size, outside its window or under a resizable
# window's size grip fails. With SCREENSHOT_DIR, pictures of each at each DPI.
source "$(dirname "$0")/wine_e2e.sh"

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
    [ "$status" -eq 0 ] || fail "$dpi DPI: plintar's layout: $(grep -E 'SMALLER|OUTSIDE|UNDER' "$report")"
    echo "--- plintar at $dpi DPI"; cat "$report"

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
    [ "$status" -eq 0 ] || fail "$dpi DPI: drevlin's layout (status $status): $(grep -E 'SMALLER|OUTSIDE|UNDER' "$report")"
    echo "--- drevlin at $dpi DPI"; cat "$report"
done
echo "ok"
