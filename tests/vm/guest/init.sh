#!/bin/busybox sh
# First process of the bench's virtual machine (busybox sh, from the
# initramfs). Loads the modules, mounts the host's root read-only and the
# results folder, plugs in the two emulated devices, runs the job's command in
# a chroot of the host's root, leaves its exit status in the results folder
# and powers off. Every process costs dearly under emulation: builtins only
# where it can, no pipelines.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t devtmpfs devtmpfs /dev
exec 0</dev/console 1>/dev/console 2>&1
mount -t proc proc /proc
mount -t sysfs sysfs /sys

die() {
    echo "bench init: $*"
    # Told to the host when the results folder is there: a failure, not a boot to try again.
    [ ! -d /out ] || echo "$*" >/out/init-failed
    poweroff -f
}

while read -r file params; do
    insmod "/modules/$file" $params || die "cannot load $file"
done </modules/order

H=/host
mkdir -p $H /out
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,ro hostroot $H || die "cannot mount the host's root"
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 benchout /out || die "cannot mount the results folder"
. /out/job

# The host's root as it is, without what the guest mounts over it: the
# sources and the build may live under /tmp or /run, which get the guest's
# own tmpfs below.
mkdir -p /hostview
mount -o bind $H /hostview || die "cannot keep a view of the host's root"

mount -t proc proc $H/proc
mount -t sysfs sysfs $H/sys
mount -t devtmpfs devtmpfs $H/dev
mkdir -p $H/dev/pts $H/dev/shm $H/dev/gadget
ln -s /proc/self/fd $H/dev/fd
ln -s /proc/self/fd/0 $H/dev/stdin
ln -s /proc/self/fd/1 $H/dev/stdout
ln -s /proc/self/fd/2 $H/dev/stderr
mount -t devpts devpts $H/dev/pts
mount -t tmpfs tmpfs $H/dev/shm
mount -t tmpfs tmpfs $H/tmp
mount -t tmpfs tmpfs $H/run
for kept in "$BENCH_SOURCE" "$BENCH_BUILD"; do
    case "$kept" in
        /tmp/* | /run/*)
            mkdir -p "$H$kept"
            mount -o bind "/hostview$kept" "$H$kept" || die "cannot show $kept in the guest"
            ;;
    esac
done
mkdir -p $H/run/bench/out $H/run/bench/mnt
mount --bind /out $H/run/bench/out
mount -t configfs configfs $H/sys/kernel/config || die "cannot mount configfs"

# udev, as on a desktop but without systemd as the first process: the host's
# systemd-udevd with the project's rule in the rules folder under /run (the
# host's /etc is read-only here), started before any device is plugged in so
# that it sees them come.
mkdir -p $H/run/udev/rules.d
cp "/hostview$BENCH_SOURCE/packaging/60-zorbix-bootloader.rules" $H/run/udev/rules.d/ ||
    die "cannot copy the udev rule"
chroot $H /lib/systemd/systemd-udevd --daemon --resolve-names=never >/out/udevd.log 2>&1 ||
    die "cannot start systemd-udevd"

# The storage device: one mass-storage gadget, two disks. lun.0 is the
# download device ("QLM"), lun.1 a stick of another maker whose vendor only
# begins like it.
G=$H/sys/kernel/config/usb_gadget/zorbix
F=$G/functions/mass_storage.0
mkdir $G $G/strings/0x409 $G/configs/c.1 $F $F/lun.1 || die "cannot make the storage gadget"
echo 0x1d6b >$G/idVendor
echo 0x0104 >$G/idProduct
echo "Zorbix bench" >$G/strings/0x409/product
echo 1 >$F/lun.0/removable
echo "QLM     Zorbix          0100" >$F/lun.0/inquiry_string
echo /out/qlm.img >$F/lun.0/file
echo 1 >$F/lun.1/removable
echo "QLMX    USB Stick       0100" >$F/lun.1/inquiry_string
echo /out/other.img >$F/lun.1/file
ln -s $F $G/configs/c.1/
echo "$STORAGE_UDC" >$G/UDC || die "cannot bind the storage gadget to $STORAGE_UDC"

# The bootloader: gadgetfs takes the controller still free when it is
# mounted, so this comes after the storage gadget is bound.
mount -t gadgetfs gadgetfs $H/dev/gadget || die "cannot mount gadgetfs"
BOOT_GADGET_UNPLUG_FILE=/run/bench/boot-unplug-after \
    chroot $H "$BENCH_BUILD/tests/vm/zorbix_boot_gadget" "$BOOTLOADER_STATE" /dev/gadget \
    >/out/boot-gadget.log 2>&1 &
echo $! >$H/run/bench/boot-gadget.pid

# Both devices enumerated: the two disks by their vendor, the bootloader by its ids.
devices_ready() {
    qlm= other= boot=
    for d in /sys/block/sd*; do
        [ -r $d/device/vendor ] || continue
        read -r v <$d/device/vendor
        case "$v" in QLM) qlm=1 ;; QLMX) other=1 ;; esac
    done
    for u in /sys/bus/usb/devices/*; do
        [ -r $u/idVendor ] || continue
        read -r v <$u/idVendor
        read -r p <$u/idProduct
        [ "$v:$p" = 04d8:000b ] && boot=1
    done
    [ "$qlm$other$boot" = 111 ]
}
tries=0
until devices_ready; do
    tries=$((tries + 1))
    [ $tries -lt 600 ] || die "the emulated devices did not enumerate within 60 s (qlm=$qlm other=$other boot=$boot)"
    sleep 0.1
done

# udev done with them too (its rules tagged and named what they tag and name).
# (udevadm ignores "settle" in a chroot unless told that this one is the system.)
SYSTEMD_IGNORE_CHROOT=1 chroot $H /bin/udevadm settle --timeout=60 || die "udev did not settle within 60 s"

read -r up _ </proc/uptime
echo "bench init: devices ready after $up s"
: >/out/begun
chroot $H /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb NO_AT_BRIDGE=1 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    SOURCE_DIR="$BENCH_SOURCE" BUILD_DIR="$BENCH_BUILD" BENCH_OUT=/run/bench/out \
    BOOTLOADER_STATE="$BOOTLOADER_STATE" BOOTLOADER_PID_FILE=/run/bench/boot-gadget.pid \
    BOOTLOADER_UNPLUG_FILE=/run/bench/boot-unplug-after \
    STORAGE_GADGET=/sys/kernel/config/usb_gadget/zorbix STORAGE_UDC="$STORAGE_UDC" \
    /bin/bash -c 'cd /tmp && exec /bin/bash /run/bench/out/command'
status=$?
read -r up _ </proc/uptime
echo "bench init: the command ended after $up s with status $status"
echo $status >/out/status
poweroff -f
