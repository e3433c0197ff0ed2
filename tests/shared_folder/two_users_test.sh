#!/bin/bash
# Two users of one PC, as numeric ids without entries in the user database:
# a link that one plants in a shared sticky folder is followed by neither
# drevlin-cli update (eeprom.dat) of the other, and the victim's file keeps
# its bytes, while the user's own link there is still followed. plintar-cli
# write and check stop on a config.ini that is there but cannot be read (a
# pipe, no rights, a folder, a link to nothing) with the reason and status 7,
# without waiting on the pipe. Runs as root with fs.protected_symlinks=1, as
# on a Debian system, restored at the end.
set -u
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || { echo "SKIP: needs root (setpriv, sysctl)"; exit 77; }
for v in PLINTAR_CLI SETTINGS_SAVE DREVLIN_CLI SIM_LIB_DIR FIRMWARE; do [ -n "${!v:-}" ] || fail "$v must be set"; done

VICTIM=4101
PLANTER=4102
old_rule=$(sysctl -n fs.protected_symlinks) || fail "no fs.protected_symlinks"
root=$(mktemp -d /tmp/shared-folder-test.XXXXXX)
trap 'sysctl -qw fs.protected_symlinks="$old_rule"; rm -rf "$root"' EXIT
sysctl -qw fs.protected_symlinks=1 || fail "cannot set fs.protected_symlinks"
chmod 755 "$root"

as() {  # as UID COMMAND...: the command as that user, with a group of the same number only
    local id=$1
    shift
    setpriv --reuid="$id" --regid="$id" --clear-groups "$@"
}

shared="$root/shared"
mkdir -m 1777 "$shared"
install -d -o "$VICTIM" -g "$VICTIM" -m 755 "$root/victim"
printf 'precious bytes\n' >"$root/victim/precious"
chown "$VICTIM:$VICTIM" "$root/victim/precious"
cp "$FIRMWARE" "$root/firmware.hex"
chmod 644 "$root/firmware.hex"

# drevlin-cli update of the victim in the shared folder, where the other
# user's link eeprom.dat points at the victim's own file.
as "$PLANTER" ln -s "$root/victim/precious" "$shared/eeprom.dat" || fail "cannot plant the link"
run_update() {  # in folder $1; sets status, out, err
    status=0
    (cd "$1" && exec env LD_LIBRARY_PATH="$SIM_LIB_DIR" MPUSB_SIM_STATE="$root/victim/sim-state" \
        LANG=C.UTF-8 setpriv --reuid="$VICTIM" --regid="$VICTIM" --clear-groups \
        "$DREVLIN_CLI" update "$root/firmware.hex") >"$root/out" 2>"$root/err" || status=$?
    out=$(cat "$root/out")
    err=$(cat "$root/err")
}
run_update "$shared"
[ "$status" = 0 ] || fail "update: status $status (the update goes on without its copy)
out: $out
err: $err"
grep -qxF "The EEPROM copy could not be written to eeprom.dat; the update goes on." <<<"$err" ||
    fail "no message about the copy: $err"
# drevlin-cli wraps its messages at spaces for an 80-column console: the
# reason is read with its line breaks as spaces.
grep -qF "drevlin-cli: $shared/eeprom.dat: a symbolic link of another user in a shared folder, not followed" \
    <<<"$(tr '\n' ' ' <<<"$err")" || fail "no reason for the copy: $err"
grep -q "^Updated: the device holds" <<<"$out" || fail "the update did not go on: $out"
[ "$(cat "$root/victim/precious")" = "precious bytes" ] || fail "the victim's file was overwritten"
[ "$(stat -c %u "$shared/eeprom.dat")" = "$PLANTER" ] && [ -L "$shared/eeprom.dat" ] ||
    fail "the planted link was replaced"

# The victim's own link there is followed: the copy lands in the victim's file.
rm "$shared/eeprom.dat"
as "$VICTIM" ln -s "$root/victim/precious" "$shared/eeprom.dat"
run_update "$shared"
[ "$status" = 0 ] || fail "update through the user's own link: status $status: $err"
[ "$(stat -c %s "$root/victim/precious")" = 256 ] || fail "the user's own link was not followed"

# plintar's Save of config.ini (its load and save, without the window) by the
# victim in the shared folder, where the other user's link config.ini points
# at the victim's file: the kernel refuses the read (the toolkit's error, then
# the defaults), the save refuses the link; the victim's file keeps its bytes.
printf 'precious settings\n' >"$root/victim/settings"
chown "$VICTIM:$VICTIM" "$root/victim/settings"
as "$PLANTER" ln -s "$root/victim/settings" "$shared/config.ini" || fail "cannot plant config.ini"
status=0
out=$(cd "$shared" && as "$VICTIM" "$SETTINGS_SAVE") || status=$?
[ "$status" = 1 ] || fail "Save through the planted link: status $status: $out"
[ "$out" = "can't open file 'config.ini' (error 13: Permission denied)
Could not write the file '$shared/config.ini': the symbolic link '$shared/config.ini' belongs to another user of a shared folder and is not followed." ] ||
    fail "Save through the planted link told: $out"
[ "$(cat "$root/victim/settings")" = "precious settings" ] || fail "the victim's settings were overwritten"
[ -L "$shared/config.ini" ] || fail "the planted config.ini link was replaced"
# The victim's own link there is followed.
rm "$shared/config.ini"
as "$VICTIM" ln -s "$root/victim/settings" "$shared/config.ini"
out=$(cd "$shared" && as "$VICTIM" "$SETTINGS_SAVE") || fail "Save through the user's own link failed: $out"
head -n1 "$root/victim/settings" | grep -q '^\[VUDownload\]' || fail "the user's own link was not followed"

# plintar-cli write and check with a config.ini that is there but cannot be
# read: each case in a folder of the victim's own.
cli_case() {  # cli_case NAME REASON SETUP...: REASON is the first error line
    local name=$1 reason=$2 work="$root/cli-$1"
    shift 2
    install -d -o "$VICTIM" -g "$VICTIM" "$work"
    (cd "$work" && as "$VICTIM" "$@") || fail "$name: setup failed"
    for command in write check; do
        status=0
        (cd "$work" && exec timeout 10 env -u DISPLAY LANG=C.UTF-8 \
            setpriv --reuid="$VICTIM" --regid="$VICTIM" --clear-groups "$PLINTAR_CLI" "$command") \
            >"$root/out" 2>"$root/err" || status=$?
        out=$(cat "$root/out")
        err=$(cat "$root/err")
        [ "$status" = 7 ] || fail "$name, $command: status $status, expected 7
out: $out
err: $err"
        [ "$err" = "plintar-cli: $reason
plintar-cli: config.ini cannot be read; nothing done." ] || fail "$name, $command: stderr: $err"
        [ -z "$out" ] || fail "$name, $command: output: $out"
    done
    echo "ok: $name"
}
cli_case pipe "Could not read the file 'config.ini': it is not a regular file." mkfifo config.ini
cli_case no-rights "can't open file 'config.ini' (error 13: Permission denied)" \
    sh -c 'echo "[VUDownload]" >config.ini && chmod 000 config.ini'
cli_case folder "Could not read the file 'config.ini': it is not a regular file." mkdir config.ini
cli_case dangling-link \
    "Could not read the file 'config.ini': it is a symbolic link to something that does not exist." \
    ln -s gone.ini config.ini
echo "ok"
