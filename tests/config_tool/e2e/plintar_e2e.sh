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

# Re-runs the calling script in a private mount namespace (where the stand-in
# stick below can be mounted); exits 77 (skipped) where those are not allowed.
# Call as: in_mount_namespace "$@"
in_mount_namespace() {
    [ "${1:-}" = "--inside" ] && return 0
    if ! unshare -m true 2>/dev/null; then
        echo "SKIP: no mount namespaces here"
        exit 77
    fi
    exec unshare -m --propagation private bash "$0" --inside
}

# Mounts a tmpfs at $1/stick that looks like a "QLM" USB stick: a small sysfs
# tree under $1/sys, mounted over /sys, shows it as a disk on the USB bus.
# Needs the private mount namespace of in_mount_namespace.
mount_standin_stick() {
    local stick="$1/stick" sys="$1/sys" dev
    mkdir -p "$stick" "$sys/block/sdz/device" "$sys/bus/usb"
    mount -t tmpfs tmpfs "$stick" || fail "cannot mount the stand-in stick"
    dev=$(awk -v m="$stick" '$5 == m { print $3 }' /proc/self/mountinfo)
    [ -n "$dev" ] || fail "the stand-in stick is not in mountinfo"
    echo "$dev" >"$sys/block/sdz/dev"
    printf 'QLM     \n' >"$sys/block/sdz/device/vendor" # padded by the kernel to 8 characters
    ln -s ../../bus/usb "$sys/block/sdz/subsystem"     # the disk hangs on the USB bus
    mount --bind "$sys" /sys || fail "cannot mount the stand-in sysfs"
}
