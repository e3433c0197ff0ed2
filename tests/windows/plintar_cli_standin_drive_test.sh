#!/usr/bin/env bash
# plintar-cli.exe under wine, a console program, through the test build whose
# drive scan runs on stand-in storage operations that report one device
# drive, E: (mapped to a folder of the test): list, write, show and check
# through the Windows code, and the real plintar-cli.exe starts as a console
# program.
source "$(dirname "$0")/wine_e2e.sh"

device="$WORK/device"
mkdir -p "$device"
ln -sfn "$device" "$WINEPREFIX/dosdevices/e:"
trap 'rm -f "$WINEPREFIX/dosdevices/e:"; cleanup' EXIT
cp "$WIN_BUILD/tests/windows/plintar_cli_standin_drive.exe" "$WORK/app/"
cp "$WIN_BUILD/config_tool/plintar-cli.exe" "$WORK/app/"

# Runs a program of $WORK/app under wine in $WORK/run; sets status and out.
run_cli() {
    local program=$1
    shift
    status=0
    (cd "$WORK/run" && wine "$WORK/app/$program" "$@" >"$WORK/cli.out" 2>"$WORK/cli.err") || status=$?
    out=$(tr -d '\r' <"$WORK/cli.out")
}
expect() { # $1 status, $2 what
    [ "$status" -eq "$1" ] || fail "$2: status $status, expected $1: $out $(cat "$WORK/cli.err")"
}
has_line() { grep -qxF -- "$1" <<<"$out" || fail "no line '$1' in: $out"; }

# A console program: the PE subsystem is 3 (Windows CUI), not 2 (GUI).
# (Read whole first: grep -q stopping early would fail objdump under pipefail.)
headers=$(objdump -p "$WORK/app/plintar-cli.exe")
grep -q "^Subsystem.*00000003" <<<"$headers" ||
    fail "plintar-cli.exe is not a console program: $(grep Subsystem <<<"$headers")"
run_cli plintar-cli.exe --version
expect 0 "plintar-cli.exe --version"
has_line "plintar-cli $(sed -n 's/^project(zorbix_tools VERSION \([0-9.]*\) .*/\1/p' "$SOURCE_DIR/CMakeLists.txt")"

run_cli plintar_cli_standin_drive.exe list
expect 0 "list"
has_line "E: no config.cfg"
# show without a record: E:'s line among the results when the scan finds it;
# a message, on standard error only, when the user names the drive.
run_cli plintar_cli_standin_drive.exe show
expect 5 "show without config.cfg"
[ "$out" = "E: no config.cfg" ] || fail "show without config.cfg: '$out'"
[ ! -s "$WORK/cli.err" ] || fail "show without config.cfg: a message as well: $(cat "$WORK/cli.err")"
run_cli plintar_cli_standin_drive.exe show E:
expect 5 "show E: without config.cfg"
[ -z "$out" ] || fail "show E: without config.cfg: output '$out'"
[ "$(tr -d '\r' <"$WORK/cli.err")" = 'plintar-cli: E:\config.cfg: no config.cfg' ] ||
    fail "show E: without config.cfg: '$(cat "$WORK/cli.err")'"

printf '[VUDownload]\r\nActivitiesFormLast=1\r\nActivitiesStart=2010-06-01\r\nFileType=3\r\nfileNameV=V\xc3\xa9h.DTC\r\n' \
    >"$WORK/run/config.ini"
run_cli plintar_cli_standin_drive.exe write
expect 0 "write"
has_line "E: config.cfg written"
[ "$(stat -c %s "$device/config.cfg")" = 80 ] || fail "E:\\config.cfg is not 80 bytes"
# The period from 2010-06-01 (4C 04 4D 80) with no end, hand-computed.
[ "$(od -An -tx1 -N9 "$device/config.cfg" | tr -d ' \n')" = "3e4c044d80ffffffff" ] ||
    fail "record bytes 0-8: $(od -An -tx1 -N9 "$device/config.cfg")"

run_cli plintar_cli_standin_drive.exe list
expect 0 "list after write"
has_line "E: config.cfg"
for target in "" "E:" "E:\\config.cfg"; do
    run_cli plintar_cli_standin_drive.exe show $target
    expect 0 "show $target"
    has_line "  ActivitiesFormLast=1 (download period)"
    has_line "  ActivitiesStart=2010-06-01"
    has_line "  FileType=3 (DTC)"
    has_line "  fileNameV=Véh.DTC"
done
run_cli plintar_cli_standin_drive.exe check
expect 0 "check"
has_line "E: matches config.ini"

# A write that fails (a folder where config.cfg goes): with the device still
# there the system's reason is told; when the device is gone by the time the
# write has failed (the stand-in's third look at E:, after the scan's and the
# one before the write), that it is no longer connected.
rm -f "$device/config.cfg"
mkdir "$device/config.cfg"
run_cli plintar_cli_standin_drive.exe write
expect 5 "write onto a folder"
grep -qE "^E: not written: Could not write the file 'E:.config\.cfg' \(error [0-9]+: .+\)\.$" <<<"$out" ||
    fail "write onto a folder: $out"
STANDIN_DEVICE_GONE_AT=3 run_cli plintar_cli_standin_drive.exe write
expect 5 "write with the device gone"
has_line "E: not written: The Zorbix at 'E' is no longer connected: config.cfg was not written."
[ -d "$device/config.cfg" ] || fail "the folder in the way was touched"
rmdir "$device/config.cfg"
echo "ok"
