# A stand-in for the device's USB stick, for the demo (scripts/start.sh
# --demo) and the tests: a folder that plintar's drive scan takes for a
# mounted "QLM" USB disk. Sourced.

# Runs a command in a private mount namespace, where it may mount what it
# likes without the machine seeing it: root's own (unshare -m), or, where that
# is refused to a user, one in a user namespace of its own in which the user
# counts as root (unshare -rm). Fails, saying why, where neither is allowed.
in_private_mount_namespace() {
    local STAND_IN_OUTER_MOUNTS
    STAND_IN_OUTER_MOUNTS=$(readlink /proc/self/ns/mnt)
    export STAND_IN_OUTER_MOUNTS
    if unshare -m true 2>/dev/null; then
        unshare -m --propagation private "$@"
    elif unshare -rm true 2>/dev/null; then
        unshare -rm --propagation private "$@"
    else
        echo "no private mount namespace here (unshare -m and unshare -rm refused)" >&2
        return 1
    fi
}

# Makes folder $1 a tmpfs that the drive scan takes for a "QLM" USB stick: a
# small sysfs tree in folder $2 that says so is mounted over /sys. Only in a
# private mount namespace. Leaves the stick's device number in $stick_dev.
make_stand_in_stick() {
    local stick=$1 sys=$2
    # Never over the machine's own /sys: only inside in_private_mount_namespace.
    if [ -z "${STAND_IN_OUTER_MOUNTS:-}" ] || [ "$(readlink /proc/self/ns/mnt)" = "$STAND_IN_OUTER_MOUNTS" ]; then
        echo "not in a private mount namespace (in_private_mount_namespace): no stand-in stick over /sys" >&2
        return 1
    fi
    mkdir -p "$stick" "$sys/block/sdz/device" "$sys/bus/usb"
    mount -t tmpfs tmpfs "$stick" || { echo "cannot mount the stand-in stick" >&2; return 1; }
    stick_dev=$(awk -v m="$stick" '$5 == m { print $3 }' /proc/self/mountinfo)
    [ -n "$stick_dev" ] || { echo "the stand-in stick is not in mountinfo" >&2; return 1; }
    echo "$stick_dev" >"$sys/block/sdz/dev"
    printf 'QLM     \n' >"$sys/block/sdz/device/vendor" # padded by the kernel to 8 characters
    ln -s ../../bus/usb "$sys/block/sdz/subsystem"     # the disk hangs on the USB bus
    mount --bind "$sys" /sys || { echo "cannot mount the stand-in sysfs" >&2; return 1; }
}
