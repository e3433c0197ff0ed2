# Helpers for the tests under wine: the real Windows programs as processes on
# the display the test runs on. Sourced by the *_test.sh scripts, which
# run_wine_tests.sh starts in one fresh wine prefix.

set -euo pipefail

: "${WIN_BUILD:?the Windows build folder (build-win32)}"
: "${SOURCE_DIR:?source folder}"
: "${WINEPREFIX:?a wine prefix made by run_wine_tests.sh}"
: "${DISPLAY:?an X display (run under xvfb-run)}"

WORK=$(mktemp -d /tmp/wine-e2e.XXXXXX)
mkdir -p "$WORK/app" "$WORK/run"
PROGRAM_PID=""
cleanup() {
    if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then kill "$PROGRAM_PID" 2>/dev/null || true; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$WORK/wine.log" ]; then
        echo "--- wine's log (last lines):" >&2
        tail -n 20 "$WORK/wine.log" >&2
    fi
    exit 1
}

# The Windows form of a path (Z:\...).
windows_path() { winepath -w "$1" 2>/dev/null; }

# Writes to $1 a 64-bit (x64) mpusbapi.dll with one of the entry points: a
# library of the other bitness for the 32-bit programs.
other_bitness_library() {
    printf '%s\n' '__declspec(dllexport) unsigned int _MPUSBGetDLLVersion(void) { return 0x10000; }' >"$WORK/other.c"
    x86_64-w64-mingw32-gcc -shared -o "$1" "$WORK/other.c" || fail "x86_64-w64-mingw32-gcc made no 64-bit library"
    [ "$(x86_64-w64-mingw32-objdump -f "$1" | sed -n 's/.*file format //p')" = pei-x86-64 ] || fail "$1 is not 64-bit"
}

# Starts a program under wine with $WORK/run as working folder; sets
# PROGRAM_PID. Wine's window trace in $WORK/wine.log holds the texts of the
# windows the program makes: what its message boxes said.
start_program() {
    (cd "$WORK/run" && exec env WINEDEBUG=-all,trace+msgbox,trace+win wine "$1" >"$WORK/stdout.log" 2>"$WORK/wine.log") &
    PROGRAM_PID=$!
}

# Waits up to $2 seconds for a visible window titled exactly $1; prints its
# id. (Asked again and again: one look fails when a window goes away meanwhile.)
wait_window() {
    local deadline=$((SECONDS + $2)) found
    while [ $SECONDS -lt $deadline ]; do
        found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        sleep 0.2
    done
}

# Whether no visible window is titled exactly $1. A window that goes away
# while xdotool looks at it makes xdotool fail: that does not count as gone.
window_gone() {
    local found
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>"$WORK/xdotool.err") || true
    [ -z "$found" ] && ! grep -q "X Error" "$WORK/xdotool.err"
}

# Waits up to $2 seconds until command $1 succeeds.
wait_until() {
    local deadline=$((SECONDS + $2))
    until eval "$1"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

# How often a window (a message box's text, whether the toolkit shows it as a
# task dialog or a plain message box) was made with text $1 (its beginning,
# as wine writes it: a line feed is "\\n").
text_shown() {
    grep -cF -e "WIN_CreateWindowEx L\"$1" -e "MSGBOX_OnInit L\"$1" "$WORK/wine.log" || true
}
box_shown() { [ "$(text_shown "$1")" -gt 0 ]; }

# How many message boxes were shown so far, and their titles: system dialogs
# made with their title (the toolkit's own dialogs get theirs later).
boxes_shown() { grep -cE 'WIN_CreateWindowEx L"[^"]+" #8002 ' "$WORK/wine.log" || true; }
box_titles() { grep -oE 'WIN_CreateWindowEx L"[^"]+" #8002 ' "$WORK/wine.log" | cut -d'"' -f2 | paste -sd'|'; }

# Waits up to $2 seconds for the program to end and checks its exit status
# is $1 (-1 is seen as 255).
expect_exit() {
    wait_until "! kill -0 $PROGRAM_PID 2>/dev/null" "$2" || fail "the program did not end"
    local status=0
    wait "$PROGRAM_PID" || status=$?
    PROGRAM_PID=""
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# Presses key $2 in window $1.
press() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; xdotool key "$2"; }

# Saves a picture of the whole screen when SCREENSHOT_DIR names a folder.
screenshot() {
    if [ -n "${SCREENSHOT_DIR:-}" ]; then
        mkdir -p "$SCREENSHOT_DIR"
        import -window root "$SCREENSHOT_DIR/$1"
    fi
}
