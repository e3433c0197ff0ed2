# Helpers for the end-to-end tests of plintar: the real program as a process
# on the display the test runs on, its boxes read as a screen reader reads
# them. Sourced by the *_test.sh scripts.
set -u

fail() { echo "FAIL: $*" >&2; exit 1; }

# The test runs again on a D-Bus session of its own, with the accessibility
# interface on (see tests/support/atspi_session.sh).
source "$(dirname "${BASH_SOURCE[0]}")/../../support/atspi_session.sh"
atspi_session "$@"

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

# Waits up to 30 s for plintar (process $pid) to show a message box, or the
# window named $2, and checks what a screen reader reads there: its texts,
# one line each, then "buttons: " and the buttons' names. $1 is the expected
# reading; what was read is printed.
expect_box() {
    local expected=$1 window=${2:-} read
    read=$(atspi_read box "$pid" --timeout 30 ${window:+--window "$window"}) ||
        fail "no box${window:+ '$window'} appeared (expected: $expected)"
    printf 'box read:\n%s\n' "$read"
    [ "$read" = "$expected" ] || fail "the box reads '$read', expected '$expected'"
}

# Runs the calling script again in a private mount namespace, where it may
# mount what it likes; skips the test (exit 77) where there are none. Call
# as `in_private_mounts "$@"` before anything else.
in_private_mounts() {
    if [ "${1:-}" != "--inside" ]; then
        if ! unshare -m true 2>/dev/null; then
            echo "SKIP: no mount namespaces here"
            exit 77
        fi
        exec unshare -m --propagation private bash "$0" --inside
    fi
}

# Makes folder $1 a tmpfs that the drive scan takes for a "QLM" USB stick:
# a small sysfs tree in folder $2 that says so is mounted over /sys. Needs
# in_private_mounts. Leaves the stick's device number in $stick_dev.
make_stand_in_stick() {
    local stick=$1 sys=$2
    mkdir -p "$stick" "$sys/block/sdz/device" "$sys/bus/usb"
    mount -t tmpfs tmpfs "$stick" || fail "cannot mount the stand-in stick"
    stick_dev=$(awk -v m="$stick" '$5 == m { print $3 }' /proc/self/mountinfo)
    [ -n "$stick_dev" ] || fail "the stand-in stick is not in mountinfo"
    echo "$stick_dev" >"$sys/block/sdz/dev"
    printf 'QLM     \n' >"$sys/block/sdz/device/vendor"   # padded by the kernel to 8 characters
    ln -s ../../bus/usb "$sys/block/sdz/subsystem"       # the disk hangs on the USB bus
    mount --bind "$sys" /sys || fail "cannot mount the stand-in sysfs"
}

# Starts plintar in English (or under the system locale $1), in a new
# working folder, with a stand-in stick mounted beside it. Sets root, stick,
# work and pid; everything is undone when the test ends. Needs
# in_private_mounts.
start_plintar_with_stand_in_stick() {
    local language=${1:-C.UTF-8}
    root=$(mktemp -d)
    stick="$root/stick"
    work="$root/work"
    pid=""
    trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; umount /sys 2>/dev/null; umount "$stick" 2>/dev/null; rm -rf "$root"' EXIT
    mkdir -p "$work"
    make_stand_in_stick "$stick" "$root/sys"
    cd "$work"
    [ -z "${CATALOGUES:-}" ] || cp -r "$CATALOGUES" "$work/lng"
    start_plintar "$language"
}

# Starts plintar again in $work under the system locale $1 (after the
# previous run has ended). Sets pid.
start_plintar() {
    env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$1" "$PLINTAR" &
    pid=$!
}
