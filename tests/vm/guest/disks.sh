# Sourced by the bench's guest tests: the storage gadget's disks, found by
# their SCSI vendor, and the gadget pulled out and plugged in again.

# The disk (sdX) whose SCSI vendor is $1, on the USB bus ("usb") or not ("other").
find_disk() {
    local d vendor bus
    for d in /sys/block/sd*; do
        [ -r "$d/device/vendor" ] || continue
        vendor=$(<"$d/device/vendor")
        [ "${vendor%"${vendor##*[! ]}"}" = "$1" ] || continue
        case "$(readlink -f "$d")" in */usb*) bus=usb ;; *) bus=other ;; esac
        [ "$bus" = "$2" ] && { echo "${d##*/}"; return 0; }
    done
    return 1
}

# Pulls the storage gadget out (when it is in) and waits until no USB "QLM"
# disk is left; up to 60 s.
unplug_storage() {
    local deadline=$((SECONDS + 60))
    [ -z "$(<"$STORAGE_GADGET/UDC")" ] || echo "" >"$STORAGE_GADGET/UDC"
    while find_disk QLM usb >/dev/null; do
        [ $SECONDS -lt $deadline ] || { echo "the storage device's disk did not go away" >&2; return 1; }
        sleep 0.1
    done
}

# Plugs the storage gadget in and sets QLM_DISK to its "QLM" disk; up to 60 s.
plug_storage() {
    local deadline=$((SECONDS + 60))
    echo "$STORAGE_UDC" >"$STORAGE_GADGET/UDC"
    until QLM_DISK=$(find_disk QLM usb) && [ -b "/dev/$QLM_DISK" ]; do
        [ $SECONDS -lt $deadline ] || { echo "the storage device's disk did not come" >&2; return 1; }
        sleep 0.1
    done
}

# Mounts $1 (a disk) on $2 as fstab or a kiosk mounts a stick for everyone:
# owned by root, every file open to all.
mount_for_everyone() {
    mount -o uid=0,gid=0,umask=000 "/dev/$1" "$2"
}
