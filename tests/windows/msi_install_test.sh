#!/usr/bin/env bash
# The installer under wine, as a user's PC takes it: a silent install; the
# Start menu entries start the launcher (target, arguments and start folder
# read from the shortcuts), which starts plintar and drevlin in "Zorbix" in
# the user's documents folder, made on the first start: plintar showing the
# device box, writing config.ini there and finding the installed catalogues,
# drevlin updating the simulated device (its mpusbapi.dll placed beside it
# for the test) and saving eeprom.dat there, neither writing inside Program
# Files, no folder made outside it; the package's Apps & Features entry
# with its install location and links, its values in the registry's 32-bit
# view; the launcher refusing a name it does not know and telling when the
# user's folder cannot be made; a newer package replacing this one, this one
# then refused over the newer; the uninstall removing all it installed and
# leaving the user's files.
source "$(dirname "$0")/drevlin_wine.sh"

version=$(sed -n 's/^project(zorbix_tools VERSION \([0-9.]*\) .*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
msi="$WIN_BUILD/zorbix-tools-$version-x86.msi"
[ -f "$msi" ] || fail "$msi was not built"
# An x86 package: the 32-bit Program Files folder.
install_dir="$WINEPREFIX/drive_c/Program Files (x86)/Vaskor/Zorbix Tools"
# The user's profile. Wine links its documents folder to $HOME: made a
# folder of the prefix here, so that nothing is written outside it.
profile=$(winepath -u "$(wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')" 2>/dev/null)
[ -d "$profile" ] || fail "no user profile folder: '$profile'"
if [ -L "$profile/Documents" ]; then rm "$profile/Documents" && mkdir "$profile/Documents"; fi
user_dir="$profile/Documents/Zorbix"

source "$(dirname "$0")/msi_wine.sh"
# The Start menu entry $1 (.lnk), read as the shell reads it: sets TARGET and
# START_FOLDER (Unix paths) and ARGUMENTS.
read_shortcut() {
    local link fields
    link=$(find "$WINEPREFIX/drive_c" -path "*/Start Menu/Programs/Vaskor/$1.lnk" | head -n 1)
    [ -n "$link" ] || fail "no Start menu entry $1"
    # Header (76 bytes, the flags at 20), the item list, the link information
    # (its local path: the target), then the strings the flags announce:
    # name, relative path, start folder, arguments (UTF-16, counted).
    fields=$(python3 - "$link" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 20)[0]
at = 76
if flags & 0x1:
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = ""
if flags & 0x2:
    size, _, info_flags, _, local_path = struct.unpack_from("<IIIII", data, at)
    if info_flags & 0x1:
        target = data[at + local_path:].split(b"\0", 1)[0].decode("latin-1")
    at += size
strings = {}
for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "folder"), (0x20, "arguments")):
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        strings[name] = data[at + 2:at + 2 + 2 * count].decode("utf-16-le").rstrip("\0")
        at += 2 + 2 * count
print(target, strings.get("folder", ""), strings.get("arguments", ""), sep="|")
PY
    ) || fail "$1: the shortcut cannot be read"
    local target folder
    IFS='|' read -r target folder ARGUMENTS <<<"$fields"
    [ -n "$target" ] || fail "$1: no target in the shortcut ($fields)"
    [ -n "$folder" ] || fail "$1: no start folder in the shortcut ($fields)"
    TARGET=$(winepath -u "$target" 2>/dev/null)
    START_FOLDER=$(winepath -u "$folder" 2>/dev/null)
}
# The wine process of this prefix whose command line ends in \$1 (wine pads
# it with spaces): the program the launcher started, not a child of this shell.
launched_pid() {
    local pid
    for pid in $(pgrep -f "\\\\$1 *\$" || true); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
            echo "$pid"
            return 0
        fi
    done
}
# Starts the Start menu entry $1 as the shell does (the shortcut's target
# with its arguments, in its start folder); checks that it is the launcher
# with the program's name, that the launcher ends at once with status 0 and
# that it started the program ($2), whose wine process is then PROGRAM_PID,
# in the user's folder.
start_from_shortcut() {
    read_shortcut "$1"
    [ "$(readlink -f "$TARGET")" = "$(readlink -f "$install_dir/zorbix-launch.exe")" ] ||
        fail "$1's shortcut starts $TARGET, not the launcher"
    [ "$ARGUMENTS" = "$2" ] || fail "$1's shortcut gives the launcher '$ARGUMENTS', not '$2'"
    (cd "$START_FOLDER" && exec env WINEDEBUG=-all,trace+msgbox,trace+win wine "$TARGET" $ARGUMENTS \
        >"$WORK/stdout.log" 2>"$WORK/wine.log") &
    PROGRAM_PID=$!
    expect_exit 0 60
    local program=$2.exe
    wait_until '[ -n "$(launched_pid "$program")" ]' 30 || fail "the launcher started no $program"
    PROGRAM_PID=$(launched_pid "$program")
    local folder
    folder=$(readlink "/proc/$PROGRAM_PID/cwd")
    [ "$folder" = "$(readlink -f "$user_dir")" ] || fail "$2 works in '$folder', not in the user's folder $user_dir"
    echo "$1's shortcut: $(basename "$TARGET") $ARGUMENTS in $(windows_path "$START_FOLDER"); $2.exe works in $(windows_path "$folder")"
}
# Waits up to $1 seconds for the launched program to end.
launched_program_ends() {
    wait_until "! kill -0 $PROGRAM_PID 2>/dev/null" "$1" || fail "the program did not end"
    PROGRAM_PID=""
}
# Files with size and time; folders by name (a test build is put in and taken out).
listing() { (cd "$1" && find . \( -type f -printf '%p %s %T@\n' \) -o -printf '%p\n' | sort); }

# Silent install.
msiexec /i "$(windows_path "$msi")"
[ "$MSI_STATUS" -eq 0 ] || fail "install: msiexec exited $MSI_STATUS"
for f in plintar.exe plintar-cli.exe drevlin.exe drevlin-cli.exe; do [ -f "$install_dir/$f" ] || fail "install: no $f"; done
for po in "$SOURCE_DIR"/config_tool/lng/*.po; do
    [ -f "$install_dir/lng/$(basename "$po" .po)/vkr.mo" ] || fail "install: no catalogue for $(basename "$po")"
done
[ ! -e "$WINEPREFIX/drive_c/ProgramData/Vaskor" ] || fail "install: a folder in ProgramData"
[ ! -e "$user_dir" ] || fail "install: the user's folder exists before the first start"
[ "$(entries)" = "Zorbix Tools|$version|Vaskor" ] || fail "install: entries $(entries)"
help_link=$(wxs_property ARPHELPLINK) about_link=$(wxs_property ARPURLINFOABOUT)
[ -n "$help_link" ] && [ -n "$about_link" ] || fail "the package's source sets no ARPHELPLINK or ARPURLINFOABOUT"
[ "$(entry_details)" = "C:\\Program Files (x86)\\Vaskor\\Zorbix Tools\\|$help_link|$about_link" ] ||
    fail "install: the entry's location and links: $(entry_details)"
[ "$(registry_value 'HKLM\Software\WOW6432Node\Vaskor\Zorbix Tools' InstallFolder)" = 'C:\Program Files (x86)\Vaskor\Zorbix Tools\' ] ||
    fail "install: InstallFolder in the 32-bit view: '$(registry_value 'HKLM\Software\WOW6432Node\Vaskor\Zorbix Tools' InstallFolder)'"
listing "$install_dir" >"$WORK/installed.txt"

# plintar from its Start menu entry: the device box; config.ini in the
# user's folder, which the launcher made.
start_from_shortcut Plintar plintar
box=$(wait_window 'Zorbix not connected!' 90)
[ -n "$box" ] || fail "the installed plintar showed no box 'Zorbix not connected!'"
box_shown "Please connect the Zorbix!" || fail "the box does not say \"Please connect the Zorbix!\""
screenshot installed-plintar.png
press "$box" Escape
launched_program_ends 30
[ -f "$user_dir/config.ini" ] || fail "plintar wrote no config.ini into the user's folder: $(find "$profile" -name config.ini)"

# The installed catalogues, found from the program's folder by a test build
# of plintar placed beside the installed one (a stand-in device on E:), in
# French, with no ./lng/ in the user's folder.
mkdir -p "$WORK/device"
ln -sfn "$WORK/device" "$WINEPREFIX/dosdevices/e:"
cp "$WIN_BUILD/tests/windows/plintar_standin_drive.exe" "$install_dir/"
[ ! -e "$user_dir/lng" ] || fail "the user's folder has a lng folder"
(cd "$user_dir" && exec env LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 WINEDEBUG=-all wine "$install_dir/plintar_standin_drive.exe" \
    >"$WORK/stdout.log" 2>"$WORK/wine.log") &
PROGRAM_PID=$!
win=$(wait_window 'Utilitaire de configuration Vaskor \(E\)' 90)
[ -n "$win" ] || fail "no French settings window: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | paste -sd'|')"
screenshot installed-plintar-french.png
press "$win" Escape
expect_exit 255 30
rm -f "$install_dir/plintar_standin_drive.exe" "$WINEPREFIX/dosdevices/e:"

# drevlin from its Start menu entry, the simulated device's library beside it.
cp "$SIM_DLL" "$install_dir/"
objcopy -I ihex -O binary --gap-fill 0xff "$FIRMWARE" "$WORK/expected.bin"
random_device
start_from_shortcut Drevlin drevlin
MAIN_WINDOW=$(wait_window MainWindow 90)
[ -n "$MAIN_WINDOW" ] || fail "the installed drevlin showed no main window"
program_firmware
wait_until 'grep -q "^Write read 0x7FF0 53$" "$WORK/sim.log" 2>/dev/null' 240 || fail "the update did not end"
wait_until 'window_gone "Update Zorbix/Quenta program"' 30 || fail "the progress dialog stayed open"
[ "$(boxes_shown)" -eq 0 ] || fail "a message box was shown: $(box_titles)"
wait_until main_window_enabled 60 || fail "drevlin's main window was not enabled again within 60 s"
eval "$(xdotool getwindowgeometry --shell "$MAIN_WINDOW")"
xdotool mousemove --window "$MAIN_WINDOW" $((WIDTH * 3 / 4)) $((HEIGHT - 22)) click 1
launched_program_ends 30
cmp <(head -c 32768 "$WORK/state.bin" | tail -c +$((0x0700 + 1))) "$WORK/expected.bin" ||
    fail "the installed drevlin did not program the device"
cmp "$user_dir/eeprom.dat" <(tail -c 256 "$WORK/initial.bin") || fail "eeprom.dat is not in the user's folder"
rm "$install_dir/mpusbapi.dll"
listing "$install_dir" | cmp -s - "$WORK/installed.txt" ||
    fail "the programs wrote inside Program Files: $(diff <(listing "$install_dir") "$WORK/installed.txt")"
[ ! -e "$WINEPREFIX/drive_c/ProgramData/Vaskor" ] || fail "a folder in ProgramData after the programs ran"
cp "$user_dir/config.ini" "$user_dir/eeprom.dat" "$WORK/"

# The launcher refuses a name it does not know, with its usage, and starts nothing.
(cd "$install_dir" && exec env WINEDEBUG=-all,trace+msgbox,trace+win wine "$install_dir/zorbix-launch.exe" cmd \
    >"$WORK/stdout.log" 2>"$WORK/wine.log") &
PROGRAM_PID=$!
box=$(wait_window 'Zorbix Tools' 60)
[ -n "$box" ] || fail "the launcher showed no box for an unknown name"
box_shown "Usage: zorbix-launch.exe plintar|drevlin" || fail "the launcher's box does not give its usage"
screenshot launcher-usage.png
press "$box" Return
expect_exit 2 30

# A user's folder that cannot be made (a file of its name in the way): the
# launcher says so and starts the program where it was started.
mv "$user_dir" "$WORK/user_dir"
echo "not a folder" >"$user_dir"
(cd "$install_dir" && exec env WINEDEBUG=-all,trace+msgbox,trace+win wine "$install_dir/zorbix-launch.exe" drevlin \
    >"$WORK/stdout.log" 2>"$WORK/wine.log") &
PROGRAM_PID=$!
box=$(wait_window 'Zorbix Tools' 60)
[ -n "$box" ] || fail "the launcher showed no box for a folder it cannot make"
box_shown "Cannot work in the folder C:" || fail "the launcher's box does not name the folder: $(grep -a MSGBOX "$WORK/wine.log")"
grep -aF "drevlin starts in " "$WORK/wine.log" | grep -qF "Zorbix Tools." ||
    fail "the launcher's box does not say where drevlin starts: $(grep -a MSGBOX "$WORK/wine.log")"
screenshot launcher-no-folder.png
press "$box" Return
expect_exit 0 30
wait_until '[ -n "$(launched_pid drevlin.exe)" ]' 30 || fail "the launcher started no drevlin.exe after its box"
PROGRAM_PID=$(launched_pid drevlin.exe)
MAIN_WINDOW=$(wait_window MainWindow 90)
[ -n "$MAIN_WINDOW" ] || fail "drevlin showed no main window after the launcher's box"
eval "$(xdotool getwindowgeometry --shell "$MAIN_WINDOW")"
xdotool mousemove --window "$MAIN_WINDOW" $((WIDTH * 3 / 4)) $((HEIGHT - 22)) click 1
launched_program_ends 30
rm "$user_dir"
mv "$WORK/user_dir" "$user_dir"

# A newer package replaces this one: one entry left, of the new version.
IFS=. read -r major minor patch <<<"$version"
newer="$major.$minor.$((patch + 1))"
bash "$SOURCE_DIR/packaging/windows/build_msi.sh" "$WIN_BUILD" "$newer" "$WORK/newer.msi" >/dev/null ||
    fail "the newer package was not built"
msiexec /i "$(windows_path "$WORK/newer.msi")"
[ "$MSI_STATUS" -eq 0 ] || fail "upgrade: msiexec exited $MSI_STATUS"
[ "$(entries)" = "Zorbix Tools|$newer|Vaskor" ] || fail "upgrade: entries $(entries | paste -sd' ')"
[ -f "$install_dir/plintar.exe" ] || fail "upgrade: plintar.exe is gone"

# This one over the newer is refused and changes nothing.
msiexec /i "$(windows_path "$msi")"
# 67: the installer's 1603 (fatal error) as wine's exit status keeps it.
[ "$MSI_STATUS" -eq 67 ] || fail "downgrade: msiexec exited $MSI_STATUS"
grep -aq "WIX_DOWNGRADE_DETECTED = {" "$WORK/msiexec.log" || fail "downgrade: not refused for the newer version"
[ "$(entries)" = "Zorbix Tools|$newer|Vaskor" ] || fail "downgrade: entries $(entries | paste -sd' ')"
[ -f "$install_dir/drevlin.exe" ] || fail "downgrade: drevlin.exe is gone"

# The uninstall: all it installed goes, the user's files stay as they were.
msiexec /x "$(windows_path "$WORK/newer.msi")"
[ "$MSI_STATUS" -eq 0 ] || fail "uninstall: msiexec exited $MSI_STATUS"
[ ! -e "$WINEPREFIX/drive_c/Program Files (x86)/Vaskor" ] ||
    fail "uninstall left: $(find "$WINEPREFIX/drive_c/Program Files (x86)/Vaskor")"
[ -z "$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Vaskor*')" ] || fail "uninstall left the Start menu entries"
[ -z "$(entries)" ] || fail "uninstall left the entry: $(entries)"
cmp "$user_dir/config.ini" "$WORK/config.ini" || fail "uninstall changed config.ini"
cmp "$user_dir/eeprom.dat" "$WORK/eeprom.dat" || fail "uninstall changed eeprom.dat"
echo "ok"
