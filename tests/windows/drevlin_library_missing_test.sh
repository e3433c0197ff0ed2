#!/usr/bin/env bash
# drevlin.exe with no usable mpusbapi.dll in its folder: "Program..." shows
# "Error loading mpusbapi.dll" with a second line saying why: none in the
# folders searched (a mpusbapi.dll left in the working folder, where
# Windows' plain search would find it, is not loaded: the simulated device's
# call log stays empty), or a 64-bit one beside this 32-bit program.
source "$(dirname "$0")/drevlin_wine.sh"

cp "$SIM_DLL" "$WORK/run/"
other_bitness_library "$WORK/other64.dll"
app=$(windows_path "$WORK/app")
# The box's text as wine's trace writes it: a line feed is "\\n", a
# backslash doubled.
traced() { printf '%s' "$1" | sed 's/\\/\\\\/g; s/$/\\n/' | tr -d '\n' | sed 's/\\n$//'; }
for case in "missing|There is no mpusbapi.dll in this program's folder ($app) or in the system folder (C:\\windows\\syswow64)." \
    "other64.dll|$app\\mpusbapi.dll is a 64-bit (x64) library, and this program is 32-bit (x86): it needs a 32-bit (x86) mpusbapi.dll."; do
    library=${case%%|*}
    rm -f "$WORK/app/mpusbapi.dll"
    [ "$library" = missing ] || cp "$WORK/$library" "$WORK/app/mpusbapi.dll"
    random_device
    start_drevlin
    program_firmware
    box=$(wait_window Message 60)
    [ -n "$box" ] || fail "$library: no message box"
    box_shown "$(traced "Error loading mpusbapi.dll"$'\n'"${case#*|}")" ||
        fail "$library: not \"Error loading mpusbapi.dll\" and its reason: $(grep -o 'L"Error loading[^"]*"' "$WORK/wine.log" | head -n 1)"
    screenshot "drevlin-library-$library.png"
    press "$box" Return
    sleep 1
    [ "$(boxes_shown)" -eq 1 ] || fail "$library: more boxes: $(box_titles)"

    [ ! -e "$WORK/sim.log" ] || fail "$library: the library in the working folder was loaded: $(cat "$WORK/sim.log")"
    [ ! -e "$WORK/run/eeprom.dat" ] || fail "$library: eeprom.dat written without a device"
    cmp "$WORK/state.bin" "$WORK/initial.bin" || fail "$library: the device changed"
    close_drevlin
done
echo "ok"
