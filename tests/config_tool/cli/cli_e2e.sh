# Helpers for the tests of plintar-cli: the real program as a process, with
# stand-in "QLM" sticks (tmpfs folders that a small sysfs tree mounted over
# /sys makes the drive scan take for USB sticks) in a private mount
# namespace. Sourced by the *_test.sh scripts.
set -u

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -n "${PLINTAR_CLI:-}" ] && [ -x "$PLINTAR_CLI" ] || fail "PLINTAR_CLI must name the plintar-cli program"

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

# A fresh folder for the test, removed (with everything mounted in it) at the
# end. Sets root.
make_root() {
    root=$(mktemp -d /tmp/plintar-cli-test.XXXXXX)
    trap 'umount /sys 2>/dev/null; for m in $(awk -v r="$root" "index(\$5, r) == 1 { print \$5 }" /proc/self/mountinfo | sort -r); do umount "$m" 2>/dev/null; done; rm -rf "$root"' EXIT
}

# Mounts a tmpfs of $2 (default 1m) at folder $1 and adds it to the stand-in
# sysfs under $root/sys as one more "QLM" disk on the USB bus. Call
# show_sticks after the last one.
add_stick() {
    local stick=$1 size=${2:-1m} disk
    disk="sd$(printf '%s' "$stick" | md5sum | cut -c1-6)"
    mkdir -p "$stick" "$root/sys/block/$disk/device" "$root/sys/bus/usb"
    mount -t tmpfs -o "size=$size" tmpfs "$stick" || fail "cannot mount the stand-in stick $stick"
    local dev
    dev=$(awk -v m="$stick" '$5 == m { print $3 }' /proc/self/mountinfo | head -1)
    [ -n "$dev" ] || fail "the stand-in stick $stick is not in mountinfo"
    echo "$dev" >"$root/sys/block/$disk/dev"
    printf 'QLM     \n' >"$root/sys/block/$disk/device/vendor" # padded by the kernel to 8 characters
    ln -sfn ../../bus/usb "$root/sys/block/$disk/subsystem"    # the disk hangs on the USB bus
}

# Puts the stand-in sysfs in place of /sys.
show_sticks() {
    mount --bind "$root/sys" /sys || fail "cannot mount the stand-in sysfs"
}

# Runs plintar-cli in folder $1 with the remaining arguments, in English and
# without a display. Sets status, out and err.
cli_in() {
    local dir=$1
    shift
    status=0
    (cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 \
        "$PLINTAR_CLI" "$@") >"$root/cli.out" 2>"$root/cli.err" || status=$?
    out=$(cat "$root/cli.out")
    err=$(cat "$root/cli.err")
}

# Checks the last run's status is $1; $2 names the run.
expect_status() {
    [ "$status" -eq "$1" ] || fail "$2: status $status, expected $1
out: $out
err: $err"
}

# Checks the last run's standard output holds the line $1 (as a fixed text).
expect_line() {
    grep -qxF -- "$1" <<<"$out" || fail "no line '$1' in the output:
$out
err: $err"
}

# The record without its six clock bytes (11-16), as hex.
without_clock() {
    { head -c 11 "$1"; tail -c +18 "$1"; } | od -An -tx1 -v | tr -d ' \n'
}
