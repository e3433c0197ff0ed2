#!/usr/bin/env bash
# Runs one command inside the USB test bench: a Debian kernel in QEMU with two
# emulated USB devices (a mass-storage device with a "QLM" disk and a "QLMX"
# disk, and the bootloader 04d8:000b), the host's root shared read-only and
# chrooted into, so the build runs unchanged. Prints the command's output and
# exits with its status; 77 (a skip for CTest, a failure in CI) when QEMU
# cannot run here. Says which of these happened: the command's own status; the
# command began but handed back none (a failure, never run again); the
# machine handed back nothing because the command never began (it did not
# boot, or not within VM_BOOT_LIMIT seconds, default 240): then it boots once
# more.
#
#   tests/vm/vm_run.sh [--build DIR] [--timeout SECONDS] [--keep DIR] [--] COMMAND [ARG...]
#
# Inside: the working folder is /tmp (a tmpfs); SOURCE_DIR and BUILD_DIR name
# the tree and the build; BENCH_OUT is a folder shared with the host (--keep
# keeps it); BOOTLOADER_STATE is the bootloader's memory file, read at every
# plug-in; BOOTLOADER_PID_FILE holds the pid of the bootloader's program
# (SIGUSR1 unplugs it, SIGUSR2 plugs it in again); BOOTLOADER_UNPLUG_FILE,
# when a test writes N to it, makes the bootloader unplug itself after its
# N-th command from the next plug-in on; STORAGE_GADGET is the
# storage gadget's configfs folder, bound to the controller STORAGE_UDC
# (writing "" to its UDC file unplugs it). VM_CACHE (default
# BUILD/vm-cache) keeps the unpacked kernel.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build_dir="$source_dir/build"
timeout_s=600
keep=""
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build_dir=$(cd "$2" && pwd); shift 2 ;;
        --timeout) timeout_s=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        --) shift; break ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--build DIR] [--timeout SECONDS] [--keep DIR] [--] COMMAND [ARG...]" >&2; exit 2; }

skip() { echo "SKIP: $*"; exit 77; }
# mkfs.vfat and other tools live in /sbin, which a user's PATH may lack.
export PATH="$PATH:/usr/sbin:/sbin"
for tool in qemu-system-x86_64 objcopy readelf xz mkfs.vfat apt-get dpkg-deb; do
    command -v $tool >/dev/null || skip "$tool is not installed (scripts/setup.sh installs it)"
done
busybox=/bin/busybox
[ -x "$busybox" ] && [ "$(readelf -l "$busybox" 2>/dev/null | grep -c INTERP)" = 0 ] ||
    skip "no static busybox at $busybox (package busybox-static)"
[ -x "$build_dir/tests/vm/zorbix_boot_gadget" ] || { echo "no $build_dir/tests/vm/zorbix_boot_gadget: build first" >&2; exit 1; }

kernel_dir=$("$here/fetch_kernel.sh" "${VM_CACHE:-$build_dir/vm-cache}") ||
    { echo "vm_run: the kernel package could not be fetched (see above)" >&2; exit 1; }
modules_dir=$(echo "$kernel_dir"/lib/modules/*)

work=$(mktemp -d /tmp/zorbix-vm.XXXXXX)
qemu_pid=""
cleanup() {
    [ -z "$qemu_pid" ] || kill "$qemu_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
out="$work/out"
if [ -n "$keep" ]; then
    mkdir -p "$keep"
    out=$(cd "$keep" && pwd)
fi
mkdir -p "$out" "$work/initramfs/modules"
rm -f "$out/status"

# Modules with their parameters, in an order that satisfies every module's
# "depends" (read from its .modinfo; soft dependencies are listed here).
module_params() {
    case "$1" in
        usb_storage) echo "delay_use=0" ;;
        dummy_hcd) echo "num=2" ;;
        scsi_debug) echo "inq_vendor=QLM dev_size_mb=8" ;;  # a disk on no USB bus that says QLM
    esac
}
wanted=(virtio_pci 9pnet_virtio 9p crct10dif_generic crc64_rocksoft_generic usb_storage sd_mod
    dummy_hcd libcomposite usb_f_mass_storage gadgetfs vfat nls_cp437 nls_ascii scsi_debug)
declare -A module_path=() loaded=()
while IFS= read -r path; do
    name=${path##*/}
    name=${name%.ko}
    module_path[${name//-/_}]=$path
done < <(find "$modules_dir/kernel" -name '*.ko')
order=()
add_module() {
    local name=${1//-/_} dep deps
    [ -z "${loaded[$name]:-}" ] || return 0
    [ -n "${module_path[$name]:-}" ] || { echo "vm_run: no module $name in $modules_dir" >&2; exit 1; }
    loaded[$name]=1
    deps=$(objcopy -O binary --only-section=.modinfo "${module_path[$name]}" /dev/stdout | tr '\0' '\n' |
        sed -n 's/^depends=//p')
    for dep in ${deps//,/ }; do add_module "$dep"; done
    order+=("$name")
}
for m in "${wanted[@]}"; do add_module "$m"; done
for m in "${order[@]}"; do
    cp "${module_path[$m]}" "$work/initramfs/modules/$m.ko"
    echo "$m.ko $(module_params "$m")" >>"$work/initramfs/modules/order"
done
mkdir -p "$work/initramfs/bin" "$work/initramfs/proc" "$work/initramfs/sys" "$work/initramfs/dev"
cp "$busybox" "$work/initramfs/bin/busybox"
cp "$here/guest/init.sh" "$work/initramfs/init"
chmod 755 "$work/initramfs/init"
(cd "$work/initramfs" && find . | "$busybox" cpio -o -H newc 2>/dev/null) >"$work/initramfs.cpio"

# The two disks of the storage gadget.
mkfs.vfat -C -n ZORBIX "$out/qlm.img" 4096 >/dev/null
mkfs.vfat -C -n OTHER "$out/other.img" 4096 >/dev/null

{
    printf 'BENCH_SOURCE=%q\nBENCH_BUILD=%q\n' "$source_dir" "$build_dir"
    printf 'STORAGE_UDC=dummy_udc.0\nBOOTLOADER_STATE=/tmp/bootloader-state.bin\n'
} >"$out/job"
printf '%q ' exec "$@" >"$out/command"
echo >>"$out/command"

echo "vm_run: prepared in $SECONDS s"
boot_limit=${VM_BOOT_LIMIT:-240}

# One boot: the guest's init leaves "begun" in the results folder just before
# the command starts, "status" when it ends, "init-failed" when it cannot get
# that far. A boot that has not begun the command within the boot limit is
# stopped.
boot() {
    rm -f "$out/status" "$out/begun" "$out/init-failed"
    started=$SECONDS
    timeout --foreground -k 10 "$timeout_s" qemu-system-x86_64 \
        -machine pc -accel tcg -cpu max -smp 2 -m 1024 \
        -nodefaults -no-reboot -display none -serial stdio -monitor none -net none \
        -kernel "$kernel_dir/vmlinux" -initrd "$work/initramfs.cpio" \
        -append "console=ttyS0 quiet loglevel=3 panic=-1 rdinit=/init" \
        -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
        -virtfs "local,path=$out,mount_tag=benchout,security_model=none" \
        </dev/null > >(tr -d '\r') &
    qemu_pid=$!
    while [ ! -e "$out/begun" ] && kill -0 "$qemu_pid" 2>/dev/null; do
        if [ $((SECONDS - started)) -ge "$boot_limit" ]; then
            echo "vm_run: the command had not begun after $boot_limit s; stopping the machine"
            kill "$qemu_pid" 2>/dev/null || true
            break
        fi
        sleep 1
    done
    wait "$qemu_pid" || true
    qemu_pid=""
}

for attempt in 1 2; do
    echo "vm_run: booting (attempt $attempt)"
    boot
    [ ! -e "$out/status" ] && [ ! -e "$out/begun" ] && [ ! -e "$out/init-failed" ] || break
    echo "vm_run: the virtual machine handed back no status: the command never began (no boot, or none within $boot_limit s)"
    [ $attempt -eq 1 ] && echo "vm_run: booting once more (a boot that handed back nothing)"
done

print_gadget_log() { [ ! -s "$out/boot-gadget.log" ] || { echo "--- bootloader gadget:"; cat "$out/boot-gadget.log"; }; }
status=$(cat "$out/status" 2>/dev/null || true)
if [ -z "$status" ]; then
    if [ -e "$out/init-failed" ]; then
        echo "vm_run: the guest could not start the command: $(cat "$out/init-failed")"
    elif [ -e "$out/begun" ]; then
        echo "vm_run: the command began but handed back no status after $((SECONDS - started)) s (time-out ${timeout_s} s, or the machine stopped); not run again"
    fi
    print_gadget_log
    exit 1
fi
[ "$status" = 0 ] || print_gadget_log
echo "vm_run: the command's own exit status $status after $((SECONDS - started)) s in the virtual machine"
exit "$status"
