#!/usr/bin/env bash
# drevlin-cli.exe, the console program, against the simulated mpusbapi.dll
# beside it: update, verify and read; its statuses for a missing library, no
# device and a device that vanishes; one line per pass on standard error,
# which is a file here, not a console. Windows text output ends its lines
# with CR LF: the CRs are dropped before comparing.
source "$(dirname "$0")/wine_e2e.sh"

exe="$WIN_BUILD/firmware_updater/drevlin-cli.exe"
cp "$exe" "$WORK/app/"
cp "$SOURCE_DIR/tests/firmware_updater/e2e/firmware.hex" "$WORK/run/"
objcopy -I ihex -O binary --gap-fill 0xff "$WORK/run/firmware.hex" "$WORK/expected.bin"
[ "$(stat -c %s "$WORK/expected.bin")" -eq $((0x7900)) ] || fail "the fixture must span 0x0700-0x7FFF"
export MPUSB_SIM_STATE MPUSB_SIM_LOG
MPUSB_SIM_STATE=$(windows_path "$WORK/state.bin")
MPUSB_SIM_LOG=$(windows_path "$WORK/sim.log")

# Runs drevlin-cli.exe with the arguments given in the working folder; sets
# STATUS, OUT and ERR (standard output and error, CRs dropped).
run_cli() {
    STATUS=0
    (cd "$WORK/run" && WINEDEBUG=-all wine "$WORK/app/drevlin-cli.exe" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt") ||
        STATUS=$?
    OUT=$(tr -d '\r' <"$WORK/out.txt")
    ERR=$(tr -d '\r' <"$WORK/err.txt")
}
# A text with its line feeds read as spaces: its words, however its lines
# were wrapped (a break inside a word shows as a space in it).
unwrapped() { tr '\n' ' ' <<<"$1"; }
# The lines of a text longer than 79 columns, which an 80-column console wraps.
lines_over_79() { awk 'length > 79' <<<"$1"; }
expect() {  # status, standard output, standard error, what ran
    [ "$STATUS" -eq "$1" ] || fail "$4: status $STATUS, expected $1; error output: $ERR"
    [ "$OUT" = "$2" ] || fail "$4: output '$OUT', expected '$2'"
    [ "$ERR" = "$3" ] || fail "$4: error output '$ERR', expected '$3'"
}
new_device() {
    head -c $((32768 + 256)) /dev/urandom >"$WORK/state.bin"
    cp "$WORK/state.bin" "$WORK/initial.bin"
    rm -f "$WORK/sim.log"
}
program_memory() { head -c 32768 "$1" | tail -c +$((0x0700 + 1)); }
bootloader_area() { head -c $((0x0700)) "$1"; }

cp "$WIN_BUILD/lib/sim/mpusbapi.dll" "$WORK/app/"

# update: the program goes on, the EEPROM to eeprom.dat (named by its full
# Windows path), one line per pass.
new_device
run_cli update firmware.hex
expect 0 "Updated: the device holds firmware.hex."$'\n'"Saved the EEPROM (256 bytes) to $(windows_path "$WORK/run")\\eeprom.dat." \
    $'Erase 100%\nWrite 100%\nRead 100%\nVerify 100%' update
cmp <(program_memory "$WORK/state.bin") "$WORK/expected.bin" || fail "update: program memory differs from objcopy's image"
cmp <(bootloader_area "$WORK/state.bin") <(bootloader_area "$WORK/initial.bin") || fail "update: bootloader area changed"
cmp "$WORK/run/eeprom.dat" <(tail -c 256 "$WORK/initial.bin") || fail "update: eeprom.dat does not hold the EEPROM"
# Again on another device: the eeprom.dat there (named without a folder) is replaced.
new_device
run_cli update firmware.hex
expect 0 "Updated: the device holds firmware.hex."$'\n'"Saved the EEPROM (256 bytes) to $(windows_path "$WORK/run")\\eeprom.dat." \
    $'Erase 100%\nWrite 100%\nRead 100%\nVerify 100%' "second update"
cmp "$WORK/run/eeprom.dat" <(tail -c 256 "$WORK/initial.bin") || fail "second update: eeprom.dat was not replaced"

# verify: reads back and compares, sends no erase or write command.
rm -f "$WORK/sim.log"
run_cli verify firmware.hex
expect 0 "Verified: the device holds firmware.hex." "Read 100%" verify
! grep -qE '^Write (erase|write)' "$WORK/sim.log" || fail "verify: erased or wrote"

# read: the HEX file it writes is, by objcopy, the device's program memory.
run_cli read saved.hex
expect 0 "Saved program memory 0x0700-0x7FFF to saved.hex." "Read 100%" read
objcopy -I ihex -O binary --gap-fill 0xff "$WORK/run/saved.hex" "$WORK/saved.bin"
cmp "$WORK/saved.bin" <(program_memory "$WORK/state.bin") || fail "read: saved.hex is not the program memory"

# No device: nothing changes.
new_device
MPUSB_SIM_DEVICES=0 run_cli update firmware.hex
expect 4 "" "No devices connected." "no device"
cmp "$WORK/state.bin" "$WORK/initial.bin" || fail "no device: the device changed"

# The device vanishes in the write pass: the passes end where they were, and
# the user hears that the program is incomplete.
new_device
MPUSB_SIM_FAULTS=write:100:vanish run_cli update firmware.hex
expect 5 "" $'Erase 100%\nWrite 12%\nError UPDATING! (2)\n'"drevlin-cli: the device's program is now incomplete: \
run the update again. The"$'\n'"bootloader is not touched by an update, so the device still takes one." "vanished device"
! grep -q '^Write read' "$WORK/sim.log" || fail "vanished device: read back after it vanished"

# --help says where this 32-bit program loads the library from.
run_cli --help
[ "$STATUS" -eq 0 ] || fail "--help: status $STATUS"
library_help="The USB library mpusbapi.dll is loaded only from this program's folder or from
the system folder (SysWOW64 on a 64-bit Windows, System32 on a 32-bit one); it
must be a 32-bit library, as this program is."
[[ "$OUT" == *$'\n'"$library_help"$'\n'* ]] || fail "--help does not say where the library is loaded from: $OUT"

# The library that cannot be loaded: a second line says why (none in the
# folders searched, one of the other bitness, a file that is no library),
# then where it was looked for, each wrapped to the console between words; one
# in the working folder is not loaded.
search_line="drevlin-cli: mpusbapi.dll was looked for in this program's folder ($(windows_path "$WORK/app")) and in \
the system folder (C:\\windows\\syswow64), never in the working folder: put the 32-bit (x86) mpusbapi.dll of the \
device's driver package into the program's folder."
beside="$(windows_path "$WORK/app")\\mpusbapi.dll"
mv "$WORK/app/mpusbapi.dll" "$WORK/run/"
other_bitness_library "$WORK/other64.dll"
echo "not a library" >"$WORK/text.dll"
for case in "missing|There is no mpusbapi.dll in this program's folder ($(windows_path "$WORK/app")) or in the system \
folder (C:\\windows\\syswow64)." \
    "other64.dll|$beside is a 64-bit (x64) library, and this program is 32-bit (x86): it needs a 32-bit (x86) mpusbapi.dll." \
    "text.dll|$beside is not a Windows library."; do
    library=${case%%|*}
    rm -f "$WORK/app/mpusbapi.dll"
    [ "$library" = missing ] || cp "$WORK/$library" "$WORK/app/mpusbapi.dll"
    new_device
    run_cli verify firmware.hex
    expected="Error loading mpusbapi.dll"$'\n'"${case#*|}"$'\n'"$search_line"
    [ "$STATUS" -eq 4 ] && [ "$OUT" = "" ] || fail "library $library: status $STATUS, output '$OUT'"
    [ "$(unwrapped "$ERR")" = "$(unwrapped "$expected")" ] ||
        fail "library $library: error output '$ERR', expected (wrapped) '$expected'"
    [ "$(head -n 1 <<<"$ERR")" = "Error loading mpusbapi.dll" ] || fail "library $library: first line '$ERR'"
    [ -z "$(lines_over_79 "$ERR")" ] || fail "library $library: lines over 79 columns: $(lines_over_79 "$ERR")"
    [ ! -e "$WORK/sim.log" ] || fail "library $library: the working folder's library was loaded"
done
echo "ok"
