#!/usr/bin/env bash
# plintar-cli.exe list --all under wine, through the test build whose drive
# scan runs on stand-in storage operations (STANDIN_DRIVES describes the
# drives): one block per drive letter with every verdict, blanks and control
# characters of the vendor text shown, and the device list of the same scan.
source "$(dirname "$0")/wine_e2e.sh"

cp "$WIN_BUILD/tests/windows/plintar_cli_standin_drive.exe" "$WORK/app/"

# Runs the stand-in build in $WORK/run; sets status, out and err.
run_cli() {
    status=0
    (cd "$WORK/run" && wine "$WORK/app/plintar_cli_standin_drive.exe" "$@" >"$WORK/cli.out" 2>"$WORK/cli.err") ||
        status=$?
    out=$(tr -d '\r' <"$WORK/cli.out")
    err=$(tr -d '\r' <"$WORK/cli.err")
}

# C: is the stand-in's fixed disk, whose volume it never opens.
export STANDIN_DRIVES=$'D:o:7:QLM|E:r:7:QLM|F:r:7:SanDisk |G:r:11:QLM|H:r:x:QLM|I:r:q:QLM|J:r:7:-|K:f:7:QLM:ro|L:r:7:QLM:nw|M:r:7:Z\tX'
run_cli list --all
[ "$status" -eq 0 ] || fail "list --all: status $status: $err"
expected='C:
  bus: unknown
  vendor: none
  mounted on C:\
  verdict: not a device: its volume cannot be opened

D:
  bus: unknown
  vendor: none
  mounted on D:\
  verdict: not a device: neither a removable nor a fixed drive

E:
  bus: usb
  vendor: '"'QLM'"'
  mounted on E:\, read-write, this user may write its root folder
  verdict: a device

F:
  bus: usb
  vendor: '"'SanDisk '"'
  mounted on F:\
  verdict: not a device: vendor '"'SanDisk '"'

G:
  bus: type 11
  vendor: none
  mounted on G:\
  verdict: not a device: not on the USB bus

H:
  bus: unknown
  vendor: none
  mounted on H:\
  verdict: not a device: its volume cannot be opened

I:
  bus: unknown
  vendor: none
  mounted on I:\
  verdict: not a device: the storage query failed

J:
  bus: usb
  vendor: none
  mounted on J:\
  verdict: not a device: no vendor text

K:
  bus: usb
  vendor: '"'QLM'"'
  mounted on K:\, read-only, this user may write its root folder
  verdict: a device, mounted read-only: config.cfg cannot be written

L:
  bus: usb
  vendor: '"'QLM'"'
  mounted on L:\, read-write, this user may not write its root folder
  verdict: a device, but this user may not write to it: config.cfg cannot be written

M:
  bus: usb
  vendor: '"'Z\x09X'"'
  mounted on M:\
  verdict: not a device: vendor '"'Z\x09X'"''
[ "$out" = "$expected" ] || fail "list --all printed:
$out
--- differences from what was expected:
$(diff <(echo "$expected") <(echo "$out"))"

# Plain list from the same scan: the drives with a device verdict, as before.
run_cli list
[ "$status" -eq 0 ] || fail "list: status $status: $err"
[ "$out" = $'E: no config.cfg\nK: no config.cfg\nL: no config.cfg' ] || fail "list printed: $out"

# No device among the drives: the report still comes, with the status of no device.
STANDIN_DRIVES='F:r:7:SanDisk ' run_cli list --all
[ "$status" -eq 4 ] || fail "list --all without a device: status $status"
grep -qxF "  verdict: not a device: vendor 'SanDisk '" <<<"$out" || fail "list --all without a device: $out"
[ "$err" = "plintar-cli: No device drive found. Is the Zorbix connected?" ] || fail "no device: stderr $err"
echo "ok"
