#!/usr/bin/env bash
# Installs the package built by scripts/package.sh into a fresh Debian 12
# chroot (made with debootstrap, outside the repository) and starts both
# programs there, as the menu entries do, on this machine's display.
# Never installs the package on the machine itself. Needs root.
#
#   xvfb-run -a scripts/chroot_package_test.sh [CHROOT_FOLDER]   (default /var/tmp/zorbix-chroot)
#
# The first run downloads a minimal Debian 12 (a few minutes); later runs
# copy that pristine tree afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-/var/tmp/zorbix-chroot}
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root (debootstrap and chroot)"
[ -n "${DISPLAY:-}" ] || fail "no display (run under xvfb-run)"
deb=$(ls -1t build-deb/zorbix-tools_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package: run scripts/package.sh first"
command -v debootstrap >/dev/null || apt-get -o DPkg::Lock::Timeout=900 install -y debootstrap

if [ ! -f "$base/pristine/etc/debian_version" ]; then
    rm -rf "$base/pristine"
    # The mirror and key of this machine's own entry for the suite.
    source scripts/apt_sources.sh
    mapfile -t files < <(machine_source_files)
    mirror=$(mirror_of_suite bookworm "${files[@]}") ||
        fail "no package source of this machine serves bookworm main (looked in: ${files[*]})"
    keyring=()
    key=${mirror#*$'\t'}
    [ -z "$key" ] || [ ! -f "$key" ] || keyring=(--keyring="$key")
    debootstrap --variant=minbase "${keyring[@]}" bookworm "$base/pristine" "${mirror%%$'\t'*}"
fi
root="$base/run"
cleanup() {
    set +e
    for m in tmp/.X11-unix dev/pts dev proc; do umount "$root/$m" 2>/dev/null; done
}
trap cleanup EXIT
cleanup
rm -rf "$root"
cp -a "$base/pristine" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
[ -n "${XAUTHORITY:-}" ] && cp "$XAUTHORITY" "$root/tmp/xauthority"
cp "$deb" "$root/tmp/"
in_chroot() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=en_US.UTF-8 \
    DISPLAY="$DISPLAY" XAUTHORITY=/tmp/xauthority NO_AT_BRIDGE=1 "$@"; }

in_chroot apt-get update -q
# A desktop user's locale (a bare system has only C, which plintar refuses
# with its locale error).
in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -q locales
in_chroot localedef -i en_US -f UTF-8 en_US.UTF-8
in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")"

# The command of each menu entry, run from a working folder of its own.
exec_of() { sed -n 's/^Exec=//p' "$root/usr/share/applications/$1.desktop"; }
mkdir -p "$root/root/work"
echo "plintar: $(exec_of plintar)"
in_chroot sh -c "cd /root/work && exec $(exec_of plintar)" &
pid=$!
box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zorbix not connected!$' | head -1) ||
    fail "plintar did not ask for the Zorbix"
xdotool windowfocus --sync "$box" key Escape
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "plintar ended with $status after Cancel, expected 0"
# The menu entry works in a folder of the user's own, here Zorbix in the
# home folder (root has no documents folder apart from it).
[ -f "$root/root/Zorbix/config.ini" ] || fail "plintar wrote no config.ini in /root/Zorbix"
[ ! -e "$root/root/work/config.ini" ] || fail "plintar wrote config.ini where it was started, not in /root/Zorbix"

echo "drevlin: $(exec_of drevlin)"
in_chroot sh -c "cd /root/work && exec $(exec_of drevlin)" &
pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^MainWindow$' | head -1) || fail "drevlin showed no window"
# "Close" is the right one of the two buttons centred in the bottom row.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove --window "$win" $((WIDTH * 3 / 4)) $((HEIGHT - 28)) click 1
status=0
wait "$pid" || status=$?
[ "$status" -eq 255 ] || fail "drevlin ended with $status, expected 255 (-1)"
echo "ok: $(basename "$deb") installed in a fresh Debian 12 and both programs started"
