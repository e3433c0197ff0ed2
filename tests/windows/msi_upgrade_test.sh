#!/usr/bin/env bash
# The x86 package over the installed 1.0.0 x64 one, as on a PC that had the
# 64-bit programs: the old package is built here from the old layout
# (old_package/zorbix-tools-1.0.0-x64.wxs) over stand-in 64-bit programs,
# installed, and replaced by the major upgrade: one entry left, of the new
# version; nothing left in the 64-bit Program Files folder or in the 64-bit
# registry view; the programs and their values in the 32-bit ones; the
# user's files in the old package's shared working folder kept (the new one
# makes no such folder and takes nothing from it). The upgraded drevlin-cli then
# updates the simulated device from a 32-bit mpusbapi.dll an administrator
# copied beside it, and the uninstall leaves that library, which is not the
# package's.
source "$(dirname "$0")/drevlin_wine.sh"
source "$(dirname "$0")/msi_wine.sh"

version=$(sed -n 's/^project(zorbix_tools VERSION \([0-9.]*\) .*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
msi="$WIN_BUILD/zorbix-tools-$version-x86.msi"
[ -f "$msi" ] || fail "$msi was not built"
old_dir="$WINEPREFIX/drive_c/Program Files/Vaskor"
new_dir="$WINEPREFIX/drive_c/Program Files (x86)/Vaskor/Zorbix Tools"
data_dir="$WINEPREFIX/drive_c/ProgramData/Vaskor/Zorbix Tools"
old_key='HKLM\Software\Vaskor\Zorbix Tools'
new_key='HKLM\Software\WOW6432Node\Vaskor\Zorbix Tools'

# The 1.0.0 x64 package: stand-in 64-bit programs, wixl as build_msi.sh runs it.
old="$WORK/old"
mkdir -p "$old/build/config_tool" "$old/build/firmware_updater" "$old/build/lng/fr"
printf '%s\n' 'int main(void) { return 0; }' >"$WORK/stand_in.c"
x86_64-w64-mingw32-gcc -o "$WORK/stand_in.exe" "$WORK/stand_in.c" || fail "no 64-bit stand-in program"
for f in config_tool/plintar.exe config_tool/plintar-cli.exe firmware_updater/drevlin.exe \
    firmware_updater/drevlin-cli.exe; do
    cp "$WORK/stand_in.exe" "$old/build/$f"
done
cp "$WIN_BUILD/lng/fr/vkr.mo" "$old/build/lng/fr/"
ln -s "$SOURCE_DIR/packaging/icons" "$old/icons"
(cd "$old" && wixl -a x64 -D Version=1.0.0 -D BuildDir=build -D IconDir=icons -o old.msi \
    "$SOURCE_DIR/tests/windows/old_package/zorbix-tools-1.0.0-x64.wxs") 2>"$WORK/wixl.log" ||
    fail "the 1.0.0 x64 package was not built: $(cat "$WORK/wixl.log")"
! grep -qE "WARNING|CRITICAL" "$WORK/wixl.log" || fail "wixl warned on the 1.0.0 x64 package: $(cat "$WORK/wixl.log")"

msiexec /i "$(windows_path "$old/old.msi")"
[ "$MSI_STATUS" -eq 0 ] || fail "1.0.0 x64: msiexec exited $MSI_STATUS"
[ -f "$old_dir/Zorbix Tools/drevlin.exe" ] || fail "1.0.0 x64: not in the 64-bit Program Files folder"
[ "$(registry_value "$old_key" InstallFolder)" = 'C:\Program Files\Vaskor\Zorbix Tools\' ] ||
    fail "1.0.0 x64: InstallFolder '$(registry_value "$old_key" InstallFolder)'"
[ "$(entries)" = "Zorbix Tools|1.0.0|Vaskor" ] || fail "1.0.0 x64: entries $(entries | paste -sd' ')"
echo "[Settings]" >"$data_dir/config.ini"
cp "$data_dir/config.ini" "$WORK/config.ini"

# The upgrade.
msiexec /i "$(windows_path "$msi")"
[ "$MSI_STATUS" -eq 0 ] || fail "upgrade: msiexec exited $MSI_STATUS"
[ "$(entries)" = "Zorbix Tools|$version|Vaskor" ] || fail "upgrade: entries $(entries | paste -sd' ')"
[ ! -e "$old_dir" ] || fail "upgrade left the 64-bit folder: $(find "$old_dir")"
[ -z "$(registry_value "$old_key" InstallFolder)" ] || fail "upgrade left the 64-bit registry value"
[ "$(registry_value "$new_key" InstallFolder)" = 'C:\Program Files (x86)\Vaskor\Zorbix Tools\' ] ||
    fail "upgrade: InstallFolder in the 32-bit view '$(registry_value "$new_key" InstallFolder)'"
for f in plintar.exe plintar-cli.exe drevlin.exe drevlin-cli.exe lng/fr/vkr.mo; do
    [ -f "$new_dir/$f" ] || fail "upgrade: no $f"
done
cmp -s "$new_dir/drevlin.exe" "$WIN_BUILD/firmware_updater/drevlin.exe" || fail "upgrade: drevlin.exe is not the new one"
cmp "$data_dir/config.ini" "$WORK/config.ini" || fail "upgrade changed the user's config.ini"

# The administrator's copy of the 32-bit library; the upgraded drevlin-cli
# updates the device with it.
cp "$SIM_DLL" "$new_dir/mpusbapi.dll"
objcopy -I ihex -O binary --gap-fill 0xff "$FIRMWARE" "$WORK/expected.bin"
random_device
(cd "$WORK/run" && WINEDEBUG=-all wine "$new_dir/drevlin-cli.exe" update firmware.hex >"$WORK/out.txt" 2>"$WORK/err.txt") ||
    fail "drevlin-cli update failed: $(tr -d '\r' <"$WORK/err.txt")"
grep -q "^Updated: the device holds firmware.hex." <(tr -d '\r' <"$WORK/out.txt") ||
    fail "drevlin-cli update: $(cat "$WORK/out.txt")"
cmp <(head -c 32768 "$WORK/state.bin" | tail -c +$((0x0700 + 1))) "$WORK/expected.bin" ||
    fail "the upgraded drevlin-cli did not program the device"

# The uninstall: the package's files go, the library stays.
msiexec /x "$(windows_path "$msi")"
[ "$MSI_STATUS" -eq 0 ] || fail "uninstall: msiexec exited $MSI_STATUS"
[ -z "$(entries)" ] || fail "uninstall left the entry: $(entries)"
[ "$(cd "$new_dir" && find . -mindepth 1 | sort | paste -sd' ')" = "./mpusbapi.dll" ] ||
    fail "uninstall: the program folder holds $(cd "$new_dir" && find . -mindepth 1 | paste -sd' ')"
cmp -s "$new_dir/mpusbapi.dll" "$SIM_DLL" || fail "uninstall changed mpusbapi.dll"
rm -rf "$WINEPREFIX/drive_c/Program Files (x86)/Vaskor"
echo "ok"
