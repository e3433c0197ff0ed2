# Helpers for the end-to-end tests of plintar: the real program as a process
# on the display the test runs on. Sourced by the *_test.sh scripts.
set -u

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -n "${PLINTAR:-}" ] && [ -x "$PLINTAR" ] || fail "PLINTAR must name the plintar program"
[ -n "${DISPLAY:-}" ] || fail "no display (run under xvfb-run)"
command -v xdotool >/dev/null || fail "xdotool is missing"

# Waits up to 10 s for process $1 to end and checks its exit status is $2;
# `$3` names what should have ended it, for the failure message.
expect_exit() {
    local pid=$1 expected=$2 after=$3 status=""
    for _ in $(seq 1 100); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            status=$?
            break
        fi
        sleep 0.1
    done
    [ -n "$status" ] || fail "plintar did not end after $after"
    [ "$status" -eq "$expected" ] || fail "exit status $status, expected $expected"
}
