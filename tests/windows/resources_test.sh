#!/usr/bin/env bash
# The Windows programs as built: each carries its icon (all sizes up to 256
# pixels), version information (company Vaskor, the project's version) and a
# manifest for x86 asking for common controls 6 and declaring per-monitor DPI
# awareness (v2), and needs no DLL but the system's (linked statically).
# So does the launcher zorbix-launch.exe. drevlin-cli.exe is a console
# program needing only the system's DLLs. All are 32-bit (x86) programs. The
# simulated mpusbapi.dll, 32-bit too, exports the seven entry points by their
# plain names, as C-convention functions (a leading underscore, no
# "@<bytes>" suffix).
set -euo pipefail
: "${WIN_BUILD:?the Windows build folder (build-win32)}"
: "${SOURCE_DIR:?source folder}"
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^project(zorbix_tools VERSION \([0-9.]*\) .*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# DLLs a statically linked wxWidgets program may import: all are Windows' own.
system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|shell32|shlwapi|ole32|oleaut32|oleacc|uxtheme|version|rpcrt4|winspool\.drv|winmm|ws2_32|msvcrt|imm32|uuid)(\.dll)?$'

# 32-bit x86 (the PE header's machine field, as objdump names it).
check_x86() {
    local format
    format=$(i686-w64-mingw32-objdump -f "$1" | sed -n 's/.*file format //p')
    [ "$format" = pei-i386 ] || fail "$(basename "$1") is not a 32-bit x86 program or library: $format"
}

check_program() {
    local exe=$1 product=$2
    local name
    name=$(basename "$exe")
    [ -f "$exe" ] || fail "$exe was not built"
    check_x86 "$exe"

    wrestool -x --type=14 --name=APPICON "$exe" >"$work/icon.ico" 2>/dev/null || fail "$name: no icon APPICON"
    local sizes
    sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | paste -sd' ')
    [ "$sizes" = "16 24 32 48 64 128 256" ] || fail "$name: icon sizes '$sizes'"
    # Windows takes the first icon group as the program's own.
    [ "$(wrestool -l --type=14 "$exe" | head -n 1 | grep -o -- '--name=[^ ]*')" = "--name='APPICON'" ] ||
        fail "$name: APPICON is not the first icon: $(wrestool -l --type=14 "$exe" | head -n 1)"

    # The version block's texts, UTF-16: each key (after its binary length
    # fields) on one line, its value on the next.
    wrestool -x --raw --type=16 "$exe" 2>/dev/null | iconv -f UTF-16LE -t UTF-8 -c | tr '\0' '\n' |
        grep -av '^$' >"$work/version.txt" || fail "$name: no version information"
    for pair in "CompanyName=Vaskor" "ProductName=$product" "FileVersion=$version" "ProductVersion=$version" \
                "OriginalFilename=$name"; do
        grep -a -A1 "${pair%%=*}\$" "$work/version.txt" | tail -n 1 | grep -qx "${pair#*=}" ||
            fail "$name: version information lacks $pair"
    done

    wrestool -x --raw --type=24 "$exe" >"$work/manifest.xml" 2>/dev/null || fail "$name: no manifest"
    grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' "$work/manifest.xml" ||
        fail "$name: the manifest does not ask for common controls 6"
    grep -q '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>' \
        "$work/manifest.xml" || fail "$name: the manifest does not declare per-monitor DPI awareness v2"
    # Windows before 10 1607 reads only the older element.
    grep -q '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
        "$work/manifest.xml" || fail "$name: the manifest lacks the per-monitor dpiAware element"
    if command -v xmllint >/dev/null; then
        xmllint --noout "$work/manifest.xml" || fail "$name: the manifest is not well-formed XML"
    fi
    [ "$(wrestool -l --type=24 "$exe" | wc -l)" -eq 1 ] || fail "$name: more than one manifest"
    grep -q "<assemblyIdentity type=\"win32\" name=\"Vaskor\.[A-Za-z-]*\" version=\"[0-9.]*\" processorArchitecture=\"x86\"/>" \
        "$work/manifest.xml" || fail "$name: the manifest does not name the x86 architecture: $(grep -m1 assemblyIdentity "$work/manifest.xml")"

    local foreign
    foreign=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' |
        grep -vE "$system_dlls" || true)
    [ -z "$foreign" ] || fail "$name needs DLLs that Windows does not have: $foreign"
}

check_program "$WIN_BUILD/config_tool/plintar.exe" Plintar
check_program "$WIN_BUILD/firmware_updater/drevlin.exe" Drevlin
# The Start menu's launcher: a window program too (no console flashes up).
check_program "$WIN_BUILD/windows_startup/zorbix-launch.exe" "Zorbix Tools launcher"

# drevlin-cli.exe: the console subsystem (3), so that Windows gives it the
# console it is started from; only the system's DLLs.
cli="$WIN_BUILD/firmware_updater/drevlin-cli.exe"
[ -f "$cli" ] || fail "drevlin-cli.exe was not built"
check_x86 "$cli"
# (Read whole first: grep -q stopping early would fail objdump under pipefail.)
headers=$(i686-w64-mingw32-objdump -p "$cli")
grep -qE '^Subsystem\s+0*3\s' <<<"$headers" ||
    fail "drevlin-cli.exe is not a console program: $(grep '^Subsystem' <<<"$headers")"
foreign=$(i686-w64-mingw32-objdump -p "$cli" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' |
    grep -vE "$system_dlls" || true)
[ -z "$foreign" ] || fail "drevlin-cli.exe needs DLLs that Windows does not have: $foreign"

dll="$WIN_BUILD/lib/sim/mpusbapi.dll"
check_x86 "$dll"
exports=$(i686-w64-mingw32-objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^\s*\[ *[0-9]*\] //p' | sort | paste -sd' ')
# The seven entry points, and the simulated device's own eighth: the time it
# measured itself.
[ "$exports" = "_MPUSBClose _MPUSBGetDLLVersion _MPUSBGetDeviceCount _MPUSBOpen _MPUSBRead _MPUSBReadInt _MPUSBSimDeviceTime _MPUSBWrite" ] ||
    fail "mpusbapi.dll exports: $exports"
foreign=$(i686-w64-mingw32-objdump -p "$dll" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' |
    grep -vE "$system_dlls" || true)
[ -z "$foreign" ] || fail "mpusbapi.dll needs DLLs that Windows does not have: $foreign"
echo "ok"
