#!/usr/bin/env bash
# The menu entries' command, run as the desktop runs it (the Exec line, from
# the home folder, the installed programs on PATH) from a tree installed with
# cmake --install into a staging folder: the programs work in "Zorbix" in the
# user's documents folder, made on the first start; a second start works in
# the same folder and reads the config.ini of the first. Without a documents
# folder apart from the home folder, or without xdg-user-dir, the folder is
# made in the home folder. Nothing is written into the home folder itself.
set -euo pipefail
: "${BUILD_DIR:?}" "${SOURCE_DIR:?}"
export PLINTAR="$BUILD_DIR/config_tool/plintar" # for the helpers; the test starts the installed one
source "$SOURCE_DIR/tests/config_tool/e2e/plintar_e2e.sh"
set -e
command -v xdg-user-dir >/dev/null || fail "xdg-user-dir is missing (package xdg-user-dirs)"

root=$(mktemp -d /tmp/working-folder.XXXXXX)
pid=""
cleanup() {
    set +e
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$root"
}
trap cleanup EXIT
stage="$root/stage"
prefix=/opt/zorbix
DESTDIR="$stage" cmake --install "$BUILD_DIR" --prefix "$prefix" >"$root/install.log" ||
    fail "cmake --install failed: $(cat "$root/install.log")"
top="$stage$prefix"

# A fresh user: $1 its home folder, $2 its documents folder as written in
# user-dirs.dirs ("" for none configured).
new_user() {
    mkdir -p "$1/.config"
    if [ -n "$2" ]; then
        printf 'XDG_DOCUMENTS_DIR="%s"\n' "$2" >"$1/.config/user-dirs.dirs"
    fi
}

# Starts the menu entry of program $1 for the user of home folder $2, with
# PATH $3 after the installed programs' folder. Sets pid (the program's own:
# every step execs the next).
start_from_menu() {
    local exec_line
    exec_line=$(sed -n 's/^Exec=//p' "$top/share/applications/$1.desktop")
    [[ "$exec_line" == *"$1"* && "$exec_line" != *%* ]] || fail "$1.desktop runs '$exec_line'"
    # shellcheck disable=SC2086 # the Exec line is split into words as the desktop splits it
    (cd "$2" && exec env -u LC_ALL -u LC_MESSAGES -u XDG_CONFIG_HOME HOME="$2" PATH="$top/bin:$3" \
        LANG=C.UTF-8 NO_AT_BRIDGE=1 $exec_line) 2>"$root/stderr" &
    pid=$!
}

# The working folder of the running program $1 must be $2.
expect_working_folder() {
    [ "$(readlink "/proc/$pid/exe")" = "$top/bin/$1" ] || fail "the menu entry runs '$(readlink "/proc/$pid/exe")', not $1"
    [ "$(readlink "/proc/$pid/cwd")" = "$2" ] || fail "$1 works in '$(readlink "/proc/$pid/cwd")', expected '$2'"
}

# plintar with no device asks for it; Escape (Cancel) ends it with status 0.
# $1: the box that must come first ("" for none).
plintar_until_cancel() {
    local box
    if [ -n "$1" ]; then
        box=$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
        [ -n "$box" ] || fail "plintar showed no box '$1'"
        xdotool windowfocus --sync "$box" key Return
    fi
    box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zorbix not connected!$' | head -n 1)
    [ -n "$box" ] || fail "plintar did not ask for the Zorbix"
    expect_working_folder plintar "$folder"
    xdotool windowfocus --sync "$box" key Escape
    expect_exit "$pid" 0 "Cancel"
    pid=""
}

# --- plintar, a documents folder of the user's own: the first start makes
# Zorbix there and creates config.ini in it.
home="$root/anna"
# shellcheck disable=SC2016 # written as the desktop writes it, for xdg-user-dir to expand
new_user "$home" '$HOME/Dokumente'
mkdir "$home/Dokumente"
folder="$home/Dokumente/Zorbix"
start_from_menu plintar "$home" "$PATH"
plintar_until_cancel ""
[ -f "$folder/config.ini" ] || fail "the first start made no config.ini in $folder: $(ls -AR "$home")"
[ ! -e "$home/config.ini" ] || fail "config.ini was written into the home folder"

# The second start reads that config.ini: lines the settings parser cannot
# take, put into it, are reported in plintar's error box; the file stays.
printf '[VUDownload]\nfileNameC="ab"cd\n' >>"$folder/config.ini"
cp "$folder/config.ini" "$root/expected.ini"
start_from_menu plintar "$home" "$PATH"
plintar_until_cancel "Plintar Error"
cmp -s "$folder/config.ini" "$root/expected.ini" || fail "the second start changed config.ini"
[ "$(ls -A "$home/Dokumente")" = "Zorbix" ] || fail "unexpected files in the documents folder: $(ls -A "$home/Dokumente")"

# --- drevlin, and the cases where the folder goes into the home folder.
# The no-xdg-user-dir PATH holds only what the launcher needs besides the shell.
mkdir "$root/no-xdg"
ln -s "$(command -v mkdir)" "$root/no-xdg/mkdir"
while IFS='|' read -r name documents make_documents path; do
    home="$root/$name"
    new_user "$home" "$documents"
    [ "$make_documents" = yes ] && mkdir -p "$home/Dokumente"
    folder="$home/Zorbix"
    [ "$path" = no-xdg ] && path="$root/no-xdg" || path=$PATH
    start_from_menu drevlin "$home" "$path"
    win=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^MainWindow$' | head -n 1)
    [ -n "$win" ] || fail "$name: drevlin showed no window: $(cat "$root/stderr")"
    expect_working_folder drevlin "$folder"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    [ -d "$folder" ] || fail "$name: $folder was not made"
    [ "$make_documents" = yes ] || [ ! -e "$home/Dokumente" ] || fail "$name: a missing documents folder was made"
done <<'CASES'
no-documents-configured|||
documents-is-home|$HOME/||
documents-missing|$HOME/Dokumente|no|
no-xdg-user-dir|$HOME/Dokumente|yes|no-xdg
CASES
echo "ok"
