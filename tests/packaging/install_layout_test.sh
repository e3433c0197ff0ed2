#!/usr/bin/env bash
# cmake --install into a staging folder (DESTDIR, under a prefix of the
# test's choosing): every file where it belongs and nothing else, the
# validators pass, and the installed programs find what was installed with
# them (plintar its catalogues, drevlin its USB library) from there. Nothing
# is installed on the machine itself.
set -euo pipefail
: "${BUILD_DIR:?}" "${SOURCE_DIR:?}" "${LIBDIR:?}" "${UDEV_RULES_DIR:?}"
export PLINTAR="$BUILD_DIR/config_tool/plintar" # for the helpers; the test starts the installed one
source "$SOURCE_DIR/tests/config_tool/e2e/plintar_e2e.sh"
source "$SOURCE_DIR/scripts/lib/stand_in_stick.sh" # in_private_mount_namespace, make_stand_in_stick
set -e

# plintar, started from the staging folder (top, $2) in a working folder
# without ./lng/, finds the installed catalogue of the user's language. Beside
# a stand-in stick, which needs a private mount namespace (see below).
check_languages() {
    local root=$1 top=$2 case lang title pid win
    trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
    make_stand_in_stick "$root/stick" "$root/sys" || fail "no stand-in stick"
    mkdir -p "$root/work"
    for case in "fr_FR.UTF-8|Utilitaire de configuration Vaskor" "de_DE.UTF-8|Vaskor Konfigurationsprogramm" \
        "C.UTF-8|Vaskor Configuration Utility"; do
        lang=${case%%|*} title="${case#*|} ($root/stick)"
        (cd "$root/work" && exec env -u LC_ALL -u LC_MESSAGES LANG="$lang" NO_AT_BRIDGE=1 "$top/bin/plintar") &
        pid=$!
        pids+=("$pid")
        win=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title%% (*}" | head -1) ||
            fail "$lang: no window titled '$title'"
        [ "$(xdotool getwindowname "$win")" = "$title" ] || fail "$lang: title '$(xdotool getwindowname "$win")'"
        kill "$pid"
        wait "$pid" 2>/dev/null || true
    done
}
if [ "${1:-}" = "--languages" ]; then
    pids=()
    check_languages "$2" "$3"
    exit 0
fi

root=$(mktemp -d /tmp/install-layout.XXXXXX)
pids=()
cleanup() {
    set +e
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    rm -rf "$root"
}
trap cleanup EXIT
stage="$root/stage"
prefix=/opt/zorbix # not the configured one: the installed tree must not depend on it
DESTDIR="$stage" cmake --install "$BUILD_DIR" --prefix "$prefix" >"$root/install.log" ||
    fail "cmake --install failed: $(cat "$root/install.log")"
top="$stage$prefix"

# --- Every file where it belongs, and nothing else (no simulated device).
expected=(
    "$prefix/bin/plintar" "$prefix/bin/drevlin" "$prefix/bin/drevlin-cli" "$prefix/$LIBDIR/drevlin/libmpusbapi.so"
    "$UDEV_RULES_DIR/60-zorbix-bootloader.rules" "$prefix/bin/plintar-cli" "$prefix/bin/zorbix-launch"
    "$prefix/share/doc/zorbix-tools/copyright" "$prefix/share/doc/zorbix-tools/changelog.gz"
)
for page in plintar plintar-cli drevlin drevlin-cli zorbix-launch; do expected+=("$prefix/share/man/man1/$page.1.gz"); done
for po in "$SOURCE_DIR"/config_tool/lng/*.po; do
    expected+=("$prefix/share/locale/$(basename "$po" .po)/LC_MESSAGES/vkr.mo")
done
for program in plintar drevlin; do
    expected+=("$prefix/share/applications/$program.desktop"
        "$prefix/share/metainfo/example.vaskor.$program.metainfo.xml"
        "$prefix/share/icons/hicolor/scalable/apps/$program.svg")
    for size in "$SOURCE_DIR"/packaging/icons/*x*; do
        expected+=("$prefix/share/icons/hicolor/$(basename "$size")/apps/$program.png")
    done
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$stage" && find . -type f -o -type l | sed 's|^\.||' | sort) ||
    fail "installed files differ from the expected layout (< expected, > installed)"
case "$UDEV_RULES_DIR" in "$prefix"/* | /usr/local/*) fail "udev rule under the install prefix" ;; esac
cmp -s "$top/$LIBDIR/drevlin/libmpusbapi.so" "$BUILD_DIR/lib/usb/libmpusbapi.so" ||
    fail "the installed libmpusbapi.so is not the USB library"

# --- The updater and its command line name the library's folder in a RUNPATH (searched after
# LD_LIBRARY_PATH), not an RPATH (searched before it).
for p in drevlin drevlin-cli; do
    dyn=$(readelf -d "$top/bin/$p")
    grep -q '(RPATH)' <<<"$dyn" && fail "$p carries an RPATH"
    runpath=$(sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p' <<<"$dyn")
    [ -n "$runpath" ] || fail "$p has no RUNPATH"
    [ -f "${runpath//\$ORIGIN/$top/bin}/libmpusbapi.so" ] || fail "$p's RUNPATH '$runpath' does not lead to the library"
done

# --- Menu entries and metainfo: valid, and naming what was installed.
for program in plintar drevlin; do
    desktop="$top/share/applications/$program.desktop"
    desktop-file-validate "$desktop" || fail "desktop-file-validate: $program.desktop"
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    [ -x "$top/bin/${exec_line%% *}" ] || fail "$program.desktop runs '$exec_line', which is not installed"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -f "$top/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$program.desktop shows icon '$icon', not installed"
    metainfo="$top/share/metainfo/example.vaskor.$program.metainfo.xml"
    appstreamcli validate --no-net "$metainfo" >"$root/validate.log" ||
        fail "appstreamcli: $(cat "$root/validate.log")"
    grep -q "<launchable type=\"desktop-id\">$program.desktop</launchable>" "$metainfo" ||
        fail "$program's metainfo does not launch $program.desktop"
done

# --- drevlin, started from the staging folder, loads the installed USB
# library by name; LD_LIBRARY_PATH still selects the simulated device.
# (The loader's trace names the file it initialises.)
cp "$SOURCE_DIR/tests/firmware_updater/e2e/firmware.hex" "$root/firmware.hex"
loaded_library() { # $1: LD_LIBRARY_PATH value; prints the libmpusbapi.so drevlin loaded
    local log="$root/ld-$RANDOM.log" win pid
    (cd "$root" && exec env LD_LIBRARY_PATH="$1" LD_DEBUG=files LD_DEBUG_OUTPUT="$log" \
        MPUSB_SIM_STATE="$root/sim-state.bin" NO_AT_BRIDGE=1 "$top/bin/drevlin") &
    pid=$!
    pids+=("$pid")
    win=$(timeout 20 xdotool search --sync --name '^MainWindow$' | head -1) || fail "drevlin showed no window"
    xdotool windowfocus --sync "$win" type --delay 5 "$root/firmware.hex"
    xdotool key Tab Tab space # "Program..."
    for _ in $(seq 1 100); do
        grep -qh 'calling init: .*libmpusbapi.so' "$log".* 2>/dev/null && break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    { grep -h 'calling init: .*libmpusbapi.so' "$log".* 2>/dev/null || true; } | head -1 | sed 's/.*calling init: //'
}
got=$(loaded_library "")
[ "$got" = "$top/bin/../$LIBDIR/drevlin/libmpusbapi.so" ] || fail "installed drevlin loaded '$got', not the installed library"
got=$(loaded_library "$BUILD_DIR/lib/sim")
[ "$got" = "$BUILD_DIR/lib/sim/libmpusbapi.so" ] || fail "LD_LIBRARY_PATH did not select the simulated device: '$got'"

# --- drevlin-cli, started from the staging folder, the same: the installed
# library by name (no device on this machine: "no device", status 4), and the
# simulated device under LD_LIBRARY_PATH (its EEPROM read: status 0).
cli_loaded_library() { # $1: LD_LIBRARY_PATH value, $2: expected status; prints the libmpusbapi.so loaded
    local log="$root/cli-ld-$RANDOM.log" status=0
    (cd "$root" && env LD_LIBRARY_PATH="$1" LD_DEBUG=files LD_DEBUG_OUTPUT="$log" \
        MPUSB_SIM_STATE="$root/sim-state.bin" "$top/bin/drevlin-cli" eeprom "$root/eeprom-out.dat") \
        >"$root/cli.out" 2>&1 || status=$?
    [ "$status" -eq "$2" ] || fail "drevlin-cli (LD_LIBRARY_PATH='$1') ended with $status, expected $2: $(cat "$root/cli.out")"
    { grep -h 'calling init: .*libmpusbapi.so' "$log".* 2>/dev/null || true; } | head -1 | sed 's/.*calling init: //'
}
got=$(cli_loaded_library "" 4)
[ "$got" = "$top/bin/../$LIBDIR/drevlin/libmpusbapi.so" ] || fail "installed drevlin-cli loaded '$got', not the installed library"
rm -f "$root/eeprom-out.dat"
got=$(cli_loaded_library "$BUILD_DIR/lib/sim" 0)
[ "$got" = "$BUILD_DIR/lib/sim/libmpusbapi.so" ] || fail "LD_LIBRARY_PATH did not select the simulated device for drevlin-cli: '$got'"
[ "$(stat -c %s "$root/eeprom-out.dat")" -eq 256 ] || fail "drevlin-cli read no EEPROM from the simulated device"

# --- plintar finds the installed catalogue of the user's language.
# A stand-in stick, in a private mount namespace, gives plintar a device.
unshare -rm true 2>/dev/null || unshare -m true 2>/dev/null ||
    { echo "SKIP: no private mount namespace here (unshare -m and unshare -rm refused)"; exit 77; }
in_private_mount_namespace bash "$0" --languages "$root" "$top" || fail "plintar's languages (above)"
echo "ok"
