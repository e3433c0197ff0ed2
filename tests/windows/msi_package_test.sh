#!/usr/bin/env bash
# The installer's tables as msiinfo reads them: the programs, the launcher
# and plintar's catalogues (and nothing of the simulated device or
# mpusbapi.dll), an x86 package of 32-bit components (none shared with the
# 1.0.0 x64 package), per machine under the 32-bit Program Files\Vaskor, the
# Apps & Features entry's install location and links, the Start menu entries
# starting the launcher with the program's name, with their icons; no folder
# outside Program Files and the Start menu, and no rights granted on any (the
# rights of a folder cannot be read under wine: the tables that would set
# them must be absent), the fixed upgrade code, the project's version. And
# wixl's warnings fail the package: a source with an attribute
# wixl does not know gives no package.
set -euo pipefail
: "${WIN_BUILD:?the Windows build folder (build-win32)}"
: "${SOURCE_DIR:?source folder}"
source "$(dirname "$0")/msi_wine.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

version=$(sed -n 's/^project(zorbix_tools VERSION \([0-9.]*\) .*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
msi="$WIN_BUILD/zorbix-tools-$version-x86.msi"
[ -f "$msi" ] || fail "$msi was not built"
# In the test's folder: exporting a table with binary columns (Icon) writes
# their streams into the working folder.
table() { (cd "$work" && msiinfo export "$msi" "$1") | tail -n +4 | tr -d '\r'; }
# Field $2 (1-based) of the row of table $1 whose first field is $3.
field() { table "$1" | awk -F'\t' -v key="$3" -v n="$2" '$1 == key { print $n }'; }

# The property table.
[ "$(field Property 2 ProductVersion)" = "$version" ] || fail "ProductVersion $(field Property 2 ProductVersion)"
[ "$(field Property 2 UpgradeCode)" = "{D240BEFB-C038-46CD-B8AC-BD8CEAD5807F}" ] ||
    fail "the upgrade code changed: $(field Property 2 UpgradeCode)"
[ "$(field Property 2 Manufacturer)" = "Vaskor" ] || fail "Manufacturer $(field Property 2 Manufacturer)"
[ "$(field Property 2 ALLUSERS)" = "1" ] || fail "not per machine: ALLUSERS '$(field Property 2 ALLUSERS)'"
[ "$(field Property 2 ARPPRODUCTICON)" = "plintar.ico" ] || fail "no icon for Apps & Features"
msiinfo suminfo "$msi" | grep -q '^Template: Intel;' || fail "not an x86 package: $(msiinfo suminfo "$msi" | grep Template)"

# Apps & Features: the maker's links, and the install folder set once the
# folders are known (an immediate action of type 51 before RegisterProduct).
for link in ARPHELPLINK ARPURLINFOABOUT; do
    [ -n "$(wxs_property "$link")" ] || fail "the package's source sets no $link"
    [ "$(field Property 2 "$link")" = "$(wxs_property "$link")" ] ||
        fail "$link '$(field Property 2 "$link")', the source sets '$(wxs_property "$link")'"
done
[ "$(table CustomAction | awk -F'\t' '$3 == "ARPINSTALLLOCATION" { print $2 "|" $4 }')" = "51|[INSTALLDIR]" ] ||
    fail "the action setting ARPINSTALLLOCATION: $(table CustomAction | paste -sd' ')"
arp_action=$(table CustomAction | awk -F'\t' '$3 == "ARPINSTALLLOCATION" { print $1 }')
sequence() { field InstallExecuteSequence 3 "$1"; }
[ -n "$(sequence "$arp_action")" ] && [ "$(sequence "$arp_action")" -gt "$(sequence CostFinalize)" ] &&
    [ "$(sequence "$arp_action")" -lt "$(sequence RegisterProduct)" ] ||
    fail "ARPINSTALLLOCATION set at $(sequence "$arp_action"), not between CostFinalize and RegisterProduct"

# The files: each program and one catalogue per translation, by name and folder.
files=$(table File | awk -F'\t' '{ print $2 "|" $3 }' | sort)
expected=$(
    printf '%s\n' "PlintarProgram|plintar.exe" "PlintarCliProgram|plintar-cli.exe" "DrevlinProgram|drevlin.exe" \
        "DrevlinCliProgram|drevlin-cli.exe" "LauncherProgram|zorbix-launch.exe"
    for po in "$SOURCE_DIR"/config_tool/lng/*.po; do echo "Catalogue_$(basename "$po" .po)|vkr.mo"; done
)
[ "$files" = "$(echo "$expected" | sort)" ] || fail "files: $(echo "$files" | paste -sd' ')"
! table File | grep -qi 'mpusbapi' || fail "mpusbapi.dll is in the package"

# Folders: the path of a directory, from the root, by the Directory table.
dir_path() {
    local id=$1 path=""
    while [ -n "$id" ] && [ "$id" != TARGETDIR ]; do
        local row
        row=$(table Directory | awk -F'\t' -v key="$id" '$1 == key')
        local name=${row##*$'\t'}
        name=${name##*|}
        if [ "$name" = "." ]; then path="$id$path"; else path="\\$name$path"; fi
        id=$(echo "$row" | cut -f2)
    done
    echo "$path"
}
[ "$(dir_path INSTALLDIR)" = 'ProgramFilesFolder\Vaskor\Zorbix Tools' ] || fail "install folder $(dir_path INSTALLDIR)"
for lang in "$SOURCE_DIR"/config_tool/lng/*.po; do
    lang=$(basename "$lang" .po)
    [ "$(dir_path "$(field Component 3 "Catalogue_$lang")")" = "ProgramFilesFolder\\Vaskor\\Zorbix Tools\\lng\\$lang" ] ||
        fail "catalogue $lang in $(dir_path "$(field Component 3 "Catalogue_$lang")")"
done

# 32-bit components, all of them (no msidbComponentAttributes64bit), and
# none with a GUID of the 1.0.0 x64 package: the same GUID for a file or
# registry value in another place would break the component rules.
old_guids=$(grep -o 'Guid="[0-9A-F-]\{36\}"' "$SOURCE_DIR/tests/windows/old_package/zorbix-tools-1.0.0-x64.wxs" |
    sed 's/Guid="\(.*\)"/{\1}/')
[ "$(echo "$old_guids" | wc -l)" -eq 8 ] || fail "the 1.0.0 x64 package's GUIDs: $old_guids"
while IFS=$'\t' read -r component guid _ attributes _; do
    [ $((attributes & 256)) -eq 0 ] || fail "component $component is 64-bit (attributes $attributes)"
    ! grep -qixF "$guid" <<<"$old_guids" || fail "component $component keeps the x64 package's GUID $guid"
done < <(table Component)
# The install folder's registry value, in HKLM's Software key (msi_install_test.sh
# finds it where Windows keeps a 32-bit component's values).
table Registry | awk -F'\t' '{ print $2 "|" $3 "|" $4 "|" $5 }' |
    grep -qxF '2|Software\Vaskor\Zorbix Tools|InstallFolder|[INSTALLDIR]' ||
    fail "no InstallFolder value: $(table Registry | paste -sd' ')"

# The Start menu entries: the launcher with the program's name, the icon, the
# program folder as start folder (the launcher leaves it for the user's own).
shortcuts=$(table Shortcut | awk -F'\t' '{ print $3 "|" $5 "|" $6 "|" $9 "|" $12 }' | sort)
[ "$shortcuts" = "$(printf '%s\n' 'Drevlin|[INSTALLDIR]zorbix-launch.exe|drevlin|drevlin.ico|INSTALLDIR' \
                                  'Plintar|[INSTALLDIR]zorbix-launch.exe|plintar|plintar.ico|INSTALLDIR')" ] ||
    fail "shortcuts: $(echo "$shortcuts" | paste -sd' ')"
[ "$(dir_path "$(field Shortcut 2 PlintarShortcut)")" = 'ProgramMenuFolder\Vaskor' ] || fail "shortcuts' folder"

# No folder of the package is shared for writing: every folder lies under the
# programs' root folder or the Start menu, none is made empty at install
# (CreateFolder, where rights would be set), and no table sets rights
# (LockPermissions, MsiLockPermissionsEx; a grant to users, BU, would be one).
root=$(dir_path INSTALLDIR | cut -d'\' -f1)
while IFS=$'\t' read -r id _; do
    [ "$id" = TARGETDIR ] && continue
    path=$(dir_path "$id")
    case $path in "$root" | "$root\\"* | ProgramMenuFolder | 'ProgramMenuFolder\'*) ;;
        *) fail "a folder outside the programs' folder and the Start menu: $id ($path)" ;;
    esac
done < <(table Directory)
[ -z "$(table CreateFolder 2>/dev/null)" ] || fail "folders made at install: $(table CreateFolder | paste -sd' ')"
tables=$(msiinfo tables "$msi" | tr -d '\r')
for rights in LockPermissions MsiLockPermissionsEx; do
    ! grep -qx "$rights" <<<"$tables" || fail "the package sets rights ($rights): $(table "$rights" | paste -sd' ')"
done
table Icon | cut -f1 | sort | paste -sd' ' | grep -qx 'drevlin.ico plintar.ico' || fail "icons: $(table Icon | cut -f1)"

# An upgrade replaces older versions; an older package is refused.
upgrade=$(table Upgrade | awk -F'\t' '{ print $1 "|" $2 "|" $3 "|" $5 "|" $7 }' | sort)
[ "$upgrade" = "$(printf '%s\n' "{D240BEFB-C038-46CD-B8AC-BD8CEAD5807F}||$version|1|WIX_UPGRADE_DETECTED" \
                                "{D240BEFB-C038-46CD-B8AC-BD8CEAD5807F}|$version||2|WIX_DOWNGRADE_DETECTED" | sort)" ] ||
    fail "upgrade table: $(echo "$upgrade" | paste -sd' ')"
table LaunchCondition | grep -q "^NOT WIX_DOWNGRADE_DETECTED" || fail "no condition refusing a downgrade"

# wixl's warnings fail the build: an attribute it does not know (it would
# leave it out of the package and exit 0).
mkdir -p "$work/src/packaging/windows"
cp -r "$SOURCE_DIR/packaging/icons" "$work/src/packaging/"
cp "$SOURCE_DIR/packaging/windows/build_msi.sh" "$work/src/packaging/windows/"
sed 's|<MajorUpgrade |<MajorUpgrade AllowSameVersionUpgrades="yes" |' \
    "$SOURCE_DIR/packaging/windows/zorbix-tools.wxs" >"$work/src/packaging/windows/zorbix-tools.wxs"
! bash "$work/src/packaging/windows/build_msi.sh" "$WIN_BUILD" "$version" "$work/warned.msi" 2>"$work/err.txt" ||
    fail "a wixl warning did not fail the package"
grep -q "WARNING" "$work/err.txt" || fail "the warning was not shown: $(cat "$work/err.txt")"
[ ! -e "$work/warned.msi" ] && [ ! -e "$work/warned.msi.tmp" ] || fail "a package was left after the warning"
echo "ok"
