#!/usr/bin/env bash
# The installer under wine, as a user's PC takes it: a silent install; the
# installed plintar and drevlin started as their Start menu entries start
# them (target and start folder read from the shortcuts), plintar showing
# the device box and finding the installed catalogues, drevlin updating the
# simulated device (its mpusbapi.dll placed beside it for the test), neither
# writing inside Program Files; a newer package replacing this one, this one
# then refused over the newer; the uninstall removing all it installed and
# leaving the user's files.
source "$(dirname "$0")/drevlin_wine.sh"

version=$(sed -n 's/^project(zorbix_tools VERSION \([0-9.]*\) .*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
msi="$WIN_BUILD/zorbix-tools-$version-x86.msi"
[ -f "$msi" ] || fail "$msi was not built"
# An x86 package: the 32-bit Program Files folder.
install_dir="$WINEPREFIX/drive_c/Program Files (x86)/Vaskor/Zorbix Tools"
data_dir="$WINEPREFIX/drive_c/ProgramData/Vaskor/Zorbix Tools"

source "$(dirname "$0")/msi_wine.sh"
# The Start menu entry $1 (.lnk): sets TARGET and START_FOLDER (Unix paths)
# from the Windows paths the shortcut holds.
read_shortcut() {
    local link
    link=$(find "$WINEPREFIX/drive_c" -path "*/Start Menu/Programs/Vaskor/$1.lnk" | head -n 1)
    [ -n "$link" ] || fail "no Start menu entry $1"
    local target folder
    target=$(strings -n 8 "$link" | grep -m1 -i '^C:\\.*\.exe$') || fail "$1: no target in the shortcut"
    folder=$(strings -n 8 -e l "$link" | grep -m1 -io 'C:\\ProgramData\\Vaskor\\Zorbix Tools\\\?$') ||
        fail "$1: start folder is not the shared one: $(strings -n 8 -e l "$link" | paste -sd'|')"
    TARGET=$(winepath -u "$target" 2>/dev/null)
    START_FOLDER=$(winepath -u "$folder" 2>/dev/null)
}
# Starts the program as the shortcut does, in its start folder; sets PROGRAM_PID.
start_from_shortcut() {
    read_shortcut "$1"
    (cd "$START_FOLDER" && exec env WINEDEBUG=-all,trace+msgbox,trace+win wine "$TARGET" \
        >"$WORK/stdout.log" 2>"$WORK/wine.log") &
    PROGRAM_PID=$!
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
[ -d "$data_dir" ] || fail "install: no working folder"
[ "$(entries)" = "Zorbix Tools|$version|Vaskor" ] || fail "install: entries $(entries)"
[ "$(entry_details)" = "C:\\Program Files (x86)\\Vaskor\\Zorbix Tools\\|https://vaskor.example/zorbix-tools/help|https://vaskor.example/zorbix-tools" ] ||
    fail "install: the entry's location and links: $(entry_details)"
[ "$(registry_value 'HKLM\Software\WOW6432Node\Vaskor\Zorbix Tools' InstallFolder)" = 'C:\Program Files (x86)\Vaskor\Zorbix Tools\' ] ||
    fail "install: InstallFolder in the 32-bit view: '$(registry_value 'HKLM\Software\WOW6432Node\Vaskor\Zorbix Tools' InstallFolder)'"
listing "$install_dir" >"$WORK/installed.txt"

# plintar from its Start menu entry: the device box; config.ini in the start folder.
start_from_shortcut Plintar
[ "$(readlink -f "$TARGET")" = "$(readlink -f "$install_dir/plintar.exe")" ] || fail "Plintar's shortcut starts $TARGET"
box=$(wait_window 'Zorbix not connected!' 90)
[ -n "$box" ] || fail "the installed plintar showed no box 'Zorbix not connected!'"
box_shown "Please connect the Zorbix!" || fail "the box does not say \"Please connect the Zorbix!\""
screenshot installed-plintar.png
press "$box" Escape
expect_exit 0 30
[ -f "$data_dir/config.ini" ] || fail "plintar wrote no config.ini into its start folder"

# The installed catalogues, found from the program's folder by a test build
# of plintar placed beside the installed one (a stand-in device on E:), in
# French, with no ./lng/ in the start folder.
mkdir -p "$WORK/device"
ln -sfn "$WORK/device" "$WINEPREFIX/dosdevices/e:"
cp "$WIN_BUILD/tests/windows/plintar_standin_drive.exe" "$install_dir/"
[ ! -e "$data_dir/lng" ] || fail "the start folder has a lng folder"
(cd "$data_dir" && exec env LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 WINEDEBUG=-all wine "$install_dir/plintar_standin_drive.exe" \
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
start_from_shortcut Drevlin
[ "$(readlink -f "$TARGET")" = "$(readlink -f "$install_dir/drevlin.exe")" ] || fail "Drevlin's shortcut starts $TARGET"
MAIN_WINDOW=$(wait_window MainWindow 90)
[ -n "$MAIN_WINDOW" ] || fail "the installed drevlin showed no main window"
program_firmware
wait_until 'grep -q "^Write read 0x7FF0 53$" "$WORK/sim.log" 2>/dev/null' 240 || fail "the update did not end"
wait_until 'window_gone "Update Zorbix/Quenta program"' 30 || fail "the progress dialog stayed open"
[ "$(boxes_shown)" -eq 0 ] || fail "a message box was shown: $(box_titles)"
close_drevlin
cmp <(head -c 32768 "$WORK/state.bin" | tail -c +$((0x0700 + 1))) "$WORK/expected.bin" ||
    fail "the installed drevlin did not program the device"
cmp "$data_dir/eeprom.dat" <(tail -c 256 "$WORK/initial.bin") || fail "eeprom.dat is not in the start folder"
rm "$install_dir/mpusbapi.dll"
listing "$install_dir" | cmp -s - "$WORK/installed.txt" ||
    fail "the programs wrote inside Program Files: $(diff <(listing "$install_dir") "$WORK/installed.txt")"
cp "$data_dir/config.ini" "$data_dir/eeprom.dat" "$WORK/"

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
cmp "$data_dir/config.ini" "$WORK/config.ini" || fail "uninstall changed config.ini"
cmp "$data_dir/eeprom.dat" "$WORK/eeprom.dat" || fail "uninstall changed eeprom.dat"
echo "ok"
