#!/usr/bin/env bash
# Screenshots of plintar's pages and boxes in each language, for reviewing the
# translations: the build's plintar with the build's catalogues under ./lng/,
# a stand-in "QLM" stick as its device. Needs root (a private mount
# namespace) and a display:
#
#   xvfb-run -a -s "-screen 0 1280x1024x24" scripts/plintar_screenshots.sh OUT_FOLDER [LANG...]
#
# Per language (default fr_FR.UTF-8 de_DE.UTF-8 es_ES.UTF-8 C.UTF-8) it saves
# <lang>-1-download.png, -2-naming.png, -3-about.png, -4-refused.png and
# -5-saved.png.
set -uo pipefail # not -e: the helpers wait for exit statuses that are not 0
here=$(cd "$(dirname "$0")/.." && pwd)
export PLINTAR="$here/build/config_tool/plintar"
source "$here/tests/config_tool/e2e/plintar_e2e.sh"
if [ "${1:-}" != "--inside" ]; then
    [ $# -ge 1 ] || { sed -n '2,12p' "$0"; exit 2; }
    mkdir -p "$1"
    out=$(cd "$1" && pwd)
    shift
    export SHOT_DIR="$out" SHOT_LANGS="${*:-fr_FR.UTF-8 de_DE.UTF-8 es_ES.UTF-8 C.UTF-8}"
    exec unshare -m --propagation private bash "$0" --inside
fi

root=$(mktemp -d)
pid=""
cleanup() {
    set +e
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    umount /sys 2>/dev/null
    umount "$root/stick" 2>/dev/null
    rm -rf "$root"
}
trap cleanup EXIT
make_stand_in_stick "$root/stick" "$root/sys"

shot() { sleep 0.7; import -window root "$SHOT_DIR/$1"; }
# Clicks "About", the first button of the bottom row of window $1.
click_about() {
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --window "$1" 30 $((HEIGHT - 27)) click 1
}
newest_window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | tail -1; }

start_plintar() { # $1: LANG; sets pid and win
    rm -rf "$root/work" && mkdir -p "$root/work" && ln -s "$here/build/lng" "$root/work/lng"
    (cd "$root/work" && exec env -u LC_ALL -u LC_MESSAGES LANG="$1" NO_AT_BRIDGE=1 "$PLINTAR") &
    pid=$!
    win=$(newest_window "\\($root/stick\\)\$") || fail "$1: no settings window"
}

for lang in $SHOT_LANGS; do
    name=${lang%%.*}
    start_plintar "$lang"
    shot "$name-1-download.png"
    xdotool windowfocus --sync "$win" key ctrl+Next
    shot "$name-2-naming.png"
    # A card template the device cannot store (the naming page's first field
    # has the focus), then Save, the default button.
    xdotool windowfocus --sync "$win" key ctrl+a type "cn_Ж.DDD"
    xdotool key Return
    sleep 1
    shot "$name-4-refused.png"
    xdotool key Return
    xdotool windowfocus --sync "$win" key ctrl+a type "cn_f_s.DDD"
    xdotool key Return
    sleep 1
    shot "$name-5-saved.png"
    xdotool key Return
    expect_exit "$pid" 255 "the confirmation"

    # The About box in a second run: it does not answer the keyboard here,
    # so the program is ended with it open.
    start_plintar "$lang"
    click_about "$win"
    newest_window "Vaskor Config" >/dev/null || fail "$lang: no About box"
    shot "$name-3-about.png"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
done
