# Helpers for the end-to-end tests of drevlin: the real program as a process
# on the display the test runs on, the simulated device on the library path,
# its boxes read as a screen reader reads them. Sourced by the *_test.sh
# scripts.

set -euo pipefail

: "${DREVLIN:?path of the drevlin binary}"
: "${SIM_LIB_DIR:?folder of the simulated libmpusbapi.so}"
: "${SOURCE_DIR:?source folder}"
: "${DISPLAY:?an X display (run under xvfb-run)}"
# The test runs again on a D-Bus session of its own, with the accessibility
# interface on (see tests/support/atspi_session.sh).
source "$SOURCE_DIR/tests/support/atspi_session.sh"
atspi_session "$@"

WORK=$(mktemp -d /tmp/drevlin-e2e.XXXXXX)
DREVLIN_PID=""
cleanup() {
    if [ -n "$DREVLIN_PID" ] && kill -0 "$DREVLIN_PID" 2>/dev/null; then kill "$DREVLIN_PID" 2>/dev/null || true; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts drevlin in $WORK on the simulated device; sets DREVLIN_PID and MAIN_WINDOW.
start_drevlin() {
    (cd "$WORK" && exec env LD_LIBRARY_PATH="$SIM_LIB_DIR" "$DREVLIN") &
    DREVLIN_PID=$!
    MAIN_WINDOW=$(timeout 20 xdotool search --sync --name '^MainWindow$' | head -1) ||
        fail "no window titled MainWindow appeared"
}

# Waits up to $2 seconds until command $1 succeeds.
wait_until() {
    local deadline=$((SECONDS + $2))
    until eval "$1"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# Clicks the main window's "Program..." (left) or "Close" (right) button: the
# two buttons share the bottom row, centred, each about half of its width.
click_button() {
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$MAIN_WINDOW")"
    case "$1" in
        program) X=$((WIDTH / 4)) ;;
        close) X=$((WIDTH * 3 / 4)) ;;
    esac
    xdotool mousemove --window "$MAIN_WINDOW" "$X" $((HEIGHT - 28)) click 1
}

# Waits for drevlin to end and checks its exit status (-1, seen as 255).
expect_exit_255() {
    wait_until "! kill -0 $DREVLIN_PID 2>/dev/null" 20 || fail "drevlin did not end"
    local status=0
    wait "$DREVLIN_PID" || status=$?
    DREVLIN_PID=""
    [ "$status" -eq 255 ] || fail "exit status $status, expected 255"
}

# Waits up to $2 seconds (default 30) for drevlin to show a message box and
# checks what a screen reader reads there: its texts, one line each, then
# "buttons: " and the buttons' names. $1 is the expected reading; what was
# read is printed.
expect_box() {
    local expected=$1 read
    read=$(atspi_read box "$DREVLIN_PID" --timeout "${2:-30}") || fail "no message box appeared (expected: $expected)"
    printf 'box read:\n%s\n' "$read"
    [ "$read" = "$expected" ] || fail "the box reads '$read', expected '$expected'"
}

# Fails when drevlin shows a message box, naming what it reads.
expect_no_box() {
    atspi_read no-box "$DREVLIN_PID" || fail "a message box is shown"
}

# Saves a picture of the whole screen when SCREENSHOT_DIR names a folder.
screenshot() {
    if [ -n "${SCREENSHOT_DIR:-}" ]; then
        mkdir -p "$SCREENSHOT_DIR"
        import -window root "$SCREENSHOT_DIR/$1"
    fi
}
