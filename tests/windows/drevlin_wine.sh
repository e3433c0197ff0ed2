# Helpers for the drevlin tests under wine, on top of wine_e2e.sh: the
# program in a folder of its own, the simulated device's state and call log
# in the test's folder, a firmware file to update from.
source "$(dirname "${BASH_SOURCE[0]}")/wine_e2e.sh"

SIM_DLL="$WIN_BUILD/lib/sim/mpusbapi.dll"
FIRMWARE="$WORK/run/firmware.hex"
cp "$WIN_BUILD/firmware_updater/drevlin.exe" "$WORK/app/"
cp "$SOURCE_DIR/tests/firmware_updater/e2e/firmware.hex" "$FIRMWARE"
export MPUSB_SIM_STATE MPUSB_SIM_LOG
MPUSB_SIM_STATE=$(windows_path "$WORK/state.bin")
MPUSB_SIM_LOG=$(windows_path "$WORK/sim.log")

# The device before: random program memory (bootloader included) and EEPROM.
random_device() {
    head -c $((32768 + 256)) /dev/urandom >"$WORK/state.bin"
    cp "$WORK/state.bin" "$WORK/initial.bin"
}

# Starts drevlin.exe; sets MAIN_WINDOW.
start_drevlin() {
    start_program "$WORK/app/drevlin.exe"
    MAIN_WINDOW=$(wait_window MainWindow 90)
    [ -n "$MAIN_WINDOW" ] || fail "no window titled MainWindow appeared"
}

# Types the firmware file's Windows path into the picker's field and presses
# "Program..." (after the picker's browse button).
program_firmware() {
    xdotool windowfocus --sync "$MAIN_WINDOW"
    xdotool type --delay 10 "$(windows_path "$FIRMWARE")"
    xdotool key Tab Tab space
}

# Whether drevlin's main window takes input: enabled since it was made, or
# enabled again after a dialog or box had it disabled. Read from wine's window
# trace ($WORK/wine.log): the handle the window titled "MainWindow" got when
# it was made (the next window made by the same thread), and the last
# enable_window call for that handle.
main_window_enabled() {
    local hwnd last
    hwnd=$(awk '
        index($0, ":trace:win:WIN_CreateWindowEx L\"MainWindow\"") { thread = substr($0, 1, index($0, ":")); next }
        thread != "" && index($0, thread "trace:win:NtUserCreateWindowEx hwnd ") == 1 { print $3; exit }
    ' "$WORK/wine.log")
    [ -n "$hwnd" ] || return 1
    last=$(grep -F "trace:win:enable_window ( $hwnd, " "$WORK/wine.log" | tail -n 1)
    [ -z "$last" ] || [[ "$last" == *", 1 )" ]]
}

# Clicks the main window's "Close" button (the right one of the two in the
# bottom row, centred) once the window takes input again, and expects
# drevlin to end with the exit status -1. One click: a drevlin still running
# after it fails the test.
close_drevlin() {
    local WIDTH HEIGHT X Y SCREEN WINDOW
    wait_until main_window_enabled 60 || fail "drevlin's main window was not enabled again within 60 s"
    eval "$(xdotool getwindowgeometry --shell "$MAIN_WINDOW")"
    xdotool mousemove --window "$MAIN_WINDOW" $((WIDTH * 3 / 4)) $((HEIGHT - 22)) click 1
    wait_until "! kill -0 $PROGRAM_PID 2>/dev/null" 30 || fail "drevlin still runs 30 s after a click on Close"
    expect_exit 255 5
}
