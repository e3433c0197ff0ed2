#!/bin/bash
# For every config.ini of the table, the config.cfg that plintar-cli write
# puts on a stand-in stick equals, but for the six clock bytes, the one the
# real plintar's Save writes there for the same config.ini (the window shown,
# Save pressed, the confirmation answered).
source "$(dirname "$0")/../e2e/plintar_e2e.sh"
source "$(dirname "$0")/cli_e2e.sh"
source "$(dirname "$0")/ini_cases.sh"

in_private_mounts "$@"
make_root
stick="$root/stick"
add_stick "$stick"
show_sticks
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; umount /sys 2>/dev/null; umount "$stick" 2>/dev/null; rm -rf "$root"' EXIT

# Saves config.ini text $1 through the real plintar; the record goes to $root/plintar.cfg.
save_with_plintar() {
    rm -rf "$root/gui" && mkdir -p "$root/gui"
    printf '%s\n' "$1" >"$root/gui/config.ini"
    rm -f "$stick/config.cfg"
    (cd "$root/gui" && exec env -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 NO_AT_BRIDGE=1 "$PLINTAR") &
    pid=$!
    local win box
    win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Vaskor Configuration Utility \($stick\)$" | head -n 1)
    [ -n "$win" ] || fail "$case_name: the settings window did not appear"
    xdotool windowfocus --sync "$win" key Return # "&Save"
    box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vaskor Config TOOL$' | head -n 1)
    [ -n "$box" ] || fail "$case_name: no confirmation box"
    xdotool windowfocus --sync "$box" key Return
    expect_exit "$pid" 255 "the confirmation"
    pid=""
    cp "$stick/config.cfg" "$root/plintar.cfg"
}

mkdir -p "$root/cli"
for entry in "${ini_cases[@]}"; do
    split_case "$entry"
    save_with_plintar "$case_ini"
    printf '%s\n' "$case_ini" >"$root/cli/config.ini"
    cli_in "$root/cli" write
    expect_status 0 "plintar-cli write, $case_name"
    [ "$(stat -c %s "$stick/config.cfg")" = 80 ] || fail "$case_name: plintar-cli wrote no record"
    [ "$(without_clock "$stick/config.cfg")" = "$(without_clock "$root/plintar.cfg")" ] ||
        fail "$case_name: records differ
plintar:     $(without_clock "$root/plintar.cfg")
plintar-cli: $(without_clock "$stick/config.cfg")"
    echo "same: $case_name"
done
echo "ok"
