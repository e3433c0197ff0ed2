#!/usr/bin/env bash
# drevlin-cli.exe probe under wine: with the simulated mpusbapi.dll beside it
# the library's file and version, the device count, both pipes and the
# answer to Identify; a pipe held by another program; no device; and a
# mpusbapi.dll of the other bitness than the program, named as such. Probe
# never erases or writes.
source "$(dirname "$0")/wine_e2e.sh"

cp "$WIN_BUILD/firmware_updater/drevlin-cli.exe" "$WIN_BUILD/lib/sim/mpusbapi.dll" "$WORK/app/"
export MPUSB_SIM_STATE MPUSB_SIM_LOG
MPUSB_SIM_STATE=$(windows_path "$WORK/state.bin")
MPUSB_SIM_LOG=$(windows_path "$WORK/sim.log")
head -c $((32768 + 256)) /dev/urandom >"$WORK/state.bin"
cp "$WORK/state.bin" "$WORK/initial.bin"

run_cli() {
    STATUS=0
    (cd "$WORK/run" && wine "$WORK/app/drevlin-cli.exe" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt") || STATUS=$?
    OUT=$(tr -d '\r' <"$WORK/out.txt")
    ERR=$(tr -d '\r' <"$WORK/err.txt")
}

ident=$(grep -E '^MPUSB_IDENT_TEXT:' "$WIN_BUILD/CMakeCache.txt" | cut -d= -f2-)
[ ${#ident} -eq 9 ] || fail "no nine-character MPUSB_IDENT_TEXT in the build's cache"
answer="7a 09 00 00 00$(printf '%s' "$ident" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/ $//')"
library=$(windows_path "$WORK/app/mpusbapi.dll")

run_cli probe
[ "$STATUS" -eq 0 ] || fail "probe: status $STATUS: $ERR"
expected="library: $library, version 1.0 (0x00010000)
bootloader devices (vid_04d8&pid_000b): 1
pipes: write (OUT) open, read (IN) open
identify sent: $answer
identify answer (14 of 14 bytes): $answer"
# Wine may give the module's path in another case.
[ "${OUT,,}" = "${expected,,}" ] || fail "probe printed:
$OUT
expected:
$expected"
cmp "$WORK/state.bin" "$WORK/initial.bin" || fail "probe changed the device"
! grep -qE '^Write (erase|write)' "$WORK/sim.log" || fail "probe erased or wrote"

MPUSB_SIM_FAIL_OPEN=out run_cli probe
[ "$STATUS" -eq 4 ] || fail "pipe held: status $STATUS"
grep -qxF "pipes: write (OUT) not open, read (IN) open" <<<"$OUT" || fail "pipe held: $OUT"
[ "$ERR" = "drevlin-cli: another program holds the device (drevlin, or another
drevlin-cli): close it, then try again." ] || fail "pipe held: $ERR"

MPUSB_SIM_DEVICES=0 run_cli probe
[ "$STATUS" -eq 4 ] || fail "no device: status $STATUS"
grep -qxF "bootloader devices (vid_04d8&pid_000b): 0" <<<"$OUT" || fail "no device: $OUT"

# A mpusbapi.dll of the other bitness: built here from a file that only
# needs to be a DLL, with MinGW for the other processor.
case "$(objdump -f "$WORK/app/drevlin-cli.exe")" in
    *pei-x86-64*) other=i686-w64-mingw32-gcc; other_name="32-bit (x86)"; own_name="64-bit (x64)" ;;
    *pei-i386*) other=x86_64-w64-mingw32-gcc; other_name="64-bit (x64)"; own_name="32-bit (x86)" ;;
    *) fail "drevlin-cli.exe is neither a 32-bit nor a 64-bit x86 program" ;;
esac
command -v "$other" >/dev/null || fail "$other is missing (scripts/setup.sh installs it)"
echo 'int _MPUSBGetDLLVersion(void) { return 1; }' >"$WORK/other.c"
"$other" -shared -o "$WORK/app/mpusbapi.dll" "$WORK/other.c" || fail "cannot build the other bitness' DLL"
run_cli probe
[ "$STATUS" -eq 4 ] || fail "other bitness: status $STATUS: $OUT"
[ "$OUT" = "library: not loaded (Error loading mpusbapi.dll)" ] || fail "other bitness: $OUT"
# The reason line the other commands and drevlin's box give, then where
# the library was looked for: two messages, each wrapped to the console
# between words.
expected="drevlin-cli: $(windows_path "$WORK/app")\\mpusbapi.dll is a $other_name library, and this program is \
$own_name: it needs a $own_name mpusbapi.dll."
unwrapped=$(tr '\n' ' ' <<<"$ERR")
[[ "$unwrapped" == "$expected drevlin-cli: mpusbapi.dll was looked for in this program's folder"*"put the \
$own_name mpusbapi.dll of the device's driver package into the program's folder. " ]] || fail "other bitness: $ERR
expected first:
$expected"
[ "$(grep -c '^drevlin-cli: ' <<<"$ERR")" -eq 2 ] || fail "other bitness: not two messages: $ERR"
grep -q "^drevlin-cli: mpusbapi.dll was looked for in this program's folder" <<<"$ERR" ||
    fail "other bitness: the search line does not begin a line: $ERR"
[ -z "$(awk 'length > 79' <<<"$ERR")" ] || fail "other bitness: lines over 79 columns: $ERR"
echo "ok"
