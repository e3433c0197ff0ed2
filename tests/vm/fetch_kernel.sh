#!/usr/bin/env bash
# Fetches the kernel of Debian 12's linux-image-amd64 into a cache folder and
# prints the folder: vmlinux (uncompressed, booted by QEMU through its PVH
# entry) and lib/modules/<version>/. The package is downloaded and unpacked,
# never installed. Done once per kernel version.
#   fetch_kernel.sh CACHE_DIR
set -euo pipefail
cache=${1:?cache folder}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

kernel_package() {
    apt-cache depends linux-image-amd64 2>/dev/null | awk '$1 == "Depends:" && $2 ~ /^linux-image-/ {print $2; exit}'
}
package=$(kernel_package)
if [ -z "$package" ]; then
    # A machine whose package lists were never fetched (nothing installed since
    # it was made) knows no package yet: fetch them once.
    echo "fetch_kernel: apt knows no linux-image-amd64; updating the package lists" >&2
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo -n"
    $sudo apt-get update -q >&2 ||
        { echo "fetch_kernel: apt-get update failed (as root, or with sudo without a password)" >&2; exit 1; }
    package=$(kernel_package)
    [ -n "$package" ] ||
        { echo "fetch_kernel: no package source of this machine offers linux-image-amd64" >&2; exit 1; }
fi
target="$cache/$package"
if [ -f "$target/vmlinux" ]; then
    echo "$target"
    exit 0
fi

exec 9>"$cache/.lock"
flock 9
if [ ! -f "$target/vmlinux" ]; then
    work=$(mktemp -d "$cache/.fetch.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    # apt's download user cannot write to every folder; root downloads unsandboxed.
    (cd "$work" && apt-get download -q "$package" >&2 2>/dev/null) ||
        (cd "$work" && apt-get -o APT::Sandbox::User=root download -q "$package" >&2)
    dpkg-deb -x "$work"/"$package"_*.deb "$work/root"
    vmlinuz=$(ls "$work"/root/boot/vmlinuz-*)
    # The compressed kernel follows the first xz magic in the bzImage.
    offset=$(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$vmlinuz" | head -1 | cut -d: -f1)
    [ -n "$offset" ] || { echo "fetch_kernel: no xz stream in $vmlinuz" >&2; exit 1; }
    tail -c +$((offset + 1)) "$vmlinuz" | xz -dc >"$work/vmlinux" 2>/dev/null || true
    [ "$(head -c 4 "$work/vmlinux" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] ||
        { echo "fetch_kernel: the kernel did not unpack to an ELF file" >&2; exit 1; }
    mkdir -p "$work/out/lib"
    mv "$work/root/lib/modules" "$work/out/lib/"
    mv "$work/vmlinux" "$work/out/vmlinux"
    rm -rf "$target"
    mv "$work/out" "$target"
fi
echo "$target"
