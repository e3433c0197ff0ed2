#!/usr/bin/env bash
# Builds the Windows installer from packaging/windows/zorbix-tools.wxs with
# wixl (Debian's package wixl; msibuild is in msitools):
#   build_msi.sh <windows build folder> <version> <output .msi>
# The programs, the Start menu's launcher and plintar's catalogues
# (lng/<lang>/vkr.mo) are taken from the build folder. Fails on any warning
# or critical message of wixl: it skips what it does not know (attributes,
# some elements) with only a warning and still builds a package without them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
version=$2
out=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# plintar's catalogues, one component per language folder the build made.
{
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi"><Fragment>'
    echo '  <DirectoryRef Id="CatalogueFolder">'
    refs=""
    for mo in "$build"/lng/*/vkr.mo; do
        [ -f "$mo" ] || continue
        lang=$(basename "$(dirname "$mo")")
        [[ "$lang" =~ ^[A-Za-z_@]+$ ]] || { echo "odd catalogue folder: $lang" >&2; exit 1; }
        id=$(echo "$lang" | tr '@' '_')
        echo "    <Directory Id=\"Catalogue_$id\" Name=\"$lang\">"
        echo "      <Component Id=\"Catalogue_$id\" Guid=\"*\">"
        echo "        <File Id=\"vkr.mo_$id\" Name=\"vkr.mo\" Source=\"build/lng/$lang/vkr.mo\" KeyPath=\"yes\"/>"
        echo "      </Component>"
        echo "    </Directory>"
        refs+="    <ComponentRef Id=\"Catalogue_$id\"/>"$'\n'
    done
    echo '  </DirectoryRef>'
    echo '  <ComponentGroup Id="Catalogues">'
    echo -n "$refs"
    echo '  </ComponentGroup>'
    echo '</Fragment></Wix>'
} >"$work/catalogues.wxs"
grep -q "<ComponentRef" "$work/catalogues.wxs" || { echo "no catalogues in $build/lng" >&2; exit 1; }

# wixl takes sources by paths relative to its working folder only: the
# build and the icons are linked into the temporary folder.
ln -s "$build" "$work/build"
ln -s "$here/../icons" "$work/icons"
defines=(-D "Version=$version" -D "BuildDir=build" -D "IconDir=icons")
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
rm -f "$out"
if ! (cd "$work" && wixl -a x86 "${defines[@]}" -o "$out.tmp" "$here/zorbix-tools.wxs" catalogues.wxs) \
    2>"$work/wixl.log"; then
    cat "$work/wixl.log" >&2
    rm -f "$out.tmp"
    echo "wixl failed" >&2
    exit 1
fi
if grep -qE "WARNING|CRITICAL" "$work/wixl.log"; then
    cat "$work/wixl.log" >&2
    rm -f "$out.tmp"
    echo "wixl warned: the package would lack what it skipped" >&2
    exit 1
fi

# The action that sets ARPINSTALLLOCATION, as the plain immediate type 51
# (wixl adds the deferred flag, 2048, under which it would set nothing).
msibuild "$out.tmp" -q "UPDATE CustomAction SET Type = 51 WHERE Action = 'SetArpInstallLocation'"
mv "$out.tmp" "$out"
