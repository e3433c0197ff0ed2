#!/usr/bin/env bash
# The README's commands on a fresh Debian 12 machine, as a newcomer runs
# them: an ordinary user with sudo rights, in fresh copies of a pristine
# minimal Debian 12 tree.
#   1. clones the commit under test and runs `./scripts/start.sh --demo`:
#      plintar's settings window must show the stand-in stick in its title,
#      drevlin's main window must come, a Save in plintar must leave the
#      80-byte run/demo-stick/config.cfg, and start.sh ends once both close;
#   2. then, in the same copy, `scripts/setup.sh --tests` and a configure of
#      the whole test tree (not built): the test set must be complete;
#   3. in another copy, `./scripts/package.sh`, then
#      `sudo apt-get install ./build-deb/zorbix-tools_*.deb`, and both
#      programs started as their menu entries start them.
# Prints each step's time; fails on the first step that fails, naming it,
# with the end of its log.
#
# Needs root (debootstrap, mounts), debootstrap, Xvfb and xdotool; makes a
# display of its own when none is set. Never installs anything on the machine
# itself. Kept between runs, outside the repository, in ZORBIX_FRESH_CACHE
# (default /var/cache/zorbix-fresh): the pristine tree (a new one whenever
# its recipe changes) and the packages the copies download. With
# ZORBIX_FRESH_SCREENSHOTS=FOLDER it leaves there screenshots of both windows
# of the first start.
#   scripts/fresh_machine_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root (debootstrap and mounts)"
for tool in debootstrap xdotool Xvfb xvfb-run git; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh --tests installs it)"
done
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
cache=${ZORBIX_FRESH_CACHE:-/var/cache/zorbix-fresh}
user=newcomer
home=/home/$user
# The copies clone the commit checked out here: changes not committed are not in it.
commit=$(git rev-parse HEAD)
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
    echo "fresh machine: changes not committed are left out: it tries commit $commit" >&2
begun=$SECONDS

work=$(mktemp -d /var/tmp/zorbix-fresh.XXXXXX)
running=()
# Copies are removed in the background: on a disk that discards freed blocks
# at once, removing a few GB of small files can take minutes.
remove_in_background() { setsid rm -rf "$@" </dev/null >/dev/null 2>&1 & }
cleanup() {
    set +e
    # Ending the namespace's first process ends everything in the copy.
    for pid in "${running[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    wait 2>/dev/null
    remove_in_background "$work"
}
trap cleanup EXIT

# --- Steps: each one's time, and on failure its name and the end of its log.
step_name=""
step_start=$SECONDS
step_log=/dev/null
begin() {
    step_name=$1
    step_start=$SECONDS
    step_log="$work/$(tr -c 'a-z0-9\n' - <<<"$1").log"
    : >"$step_log"
    echo "[fresh machine] $step_name ..."
}
done_step() { echo "[fresh machine] $step_name: $((SECONDS - step_start)) s"; }
step_failed() {
    echo "FAIL: fresh machine, $step_name: $*" >&2
    # The first errors may lie far above the end (CMake's own output comes after them).
    if grep -q -E '^CMake Error|^E: |error:' "$step_log"; then
        echo "--- its first errors:" >&2
        grep -m 6 -A 3 -E '^CMake Error|^E: |error:' "$step_log" >&2
    fi
    echo "--- the end of its log:" >&2
    tail -n 40 "$step_log" >&2
    exit 1
}
# Runs a command with its output in the step's log.
logged() { "$@" >>"$step_log" 2>&1 || step_failed "'$*' ended with status $?"; }

# --- The pristine tree: debootstrap from this machine's own package source.
# The key names the recipe: change the recipe and a new tree is made.
source scripts/lib/apt_sources.sh
suite=bookworm
variant=minbase
mapfile -t source_files < <(machine_source_files)
mirror=$(mirror_of_suite "$suite" "${source_files[@]}") ||
    fail "no package source of this machine serves $suite main (looked in: ${source_files[*]})"
mirror_key=${mirror#*$'\t'}
mirror=${mirror%%$'\t'*}
recipe_key=$(printf '%s\n' "debootstrap --variant=$variant $suite" "$mirror" | sha256sum | cut -c1-16)
pristine="$cache/pristine-$recipe_key"
mkdir -p "$cache/debs/partial"

begin "pristine Debian 12 tree"
if [ ! -f "$pristine.complete" ]; then
    # Trees of other recipes are of no more use.
    rm -rf "$cache"/pristine-*
    keyring=()
    [ -z "$mirror_key" ] || [ ! -f "$mirror_key" ] || keyring=(--keyring="$mirror_key")
    logged debootstrap --variant="$variant" "${keyring[@]}" "$suite" "$pristine" "$mirror"
    touch "$pristine.complete"
else
    echo "kept from an earlier run: $pristine" >>"$step_log"
fi
done_step

# The commit under test, as a repository the newcomer clones.
git init -q --bare "$work/zorbix.git"
git -C "$repo" push -q "$work/zorbix.git" "$commit:refs/heads/main"
git -C "$work/zorbix.git" symbolic-ref HEAD refs/heads/main

# A fresh copy of the pristine tree in folder $1, ready to enter.
new_copy() {
    local r=$1
    cp -a "$pristine" "$r"
    cp /etc/resolv.conf "$r/etc/resolv.conf"
    echo "127.0.1.1 $(hostname)" >>"$r/etc/hosts" # as the installer writes it; sudo looks the name up
    mkdir -p "$r/tmp/.X11-unix"
    cp "${XAUTHORITY:-/dev/null}" "$r/tmp/xauthority"
    chmod 644 "$r/tmp/xauthority"
    cp -a "$work/zorbix.git" "$r/srv/zorbix.git"
}

# Runs a command in copy $1 as user $2 (root or the newcomer): a private
# mount and process namespace, the copy as its root through pivot_root (a
# plain chroot refuses the user namespaces the demo needs), with the
# machine's display and the package cache.
in_copy() {
    local r=$1 as=$2
    shift 2
    local run=(env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
        DEBIAN_FRONTEND=noninteractive)
    if [ "$as" != root ]; then
        # The environment of a desktop user's terminal.
        run=(runuser -u "$as" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" USER="$as" LOGNAME="$as"
            SHELL=/bin/bash LANG=en_US.UTF-8 DISPLAY="$DISPLAY" XAUTHORITY=/tmp/xauthority NO_AT_BRIDGE=1)
    fi
    unshare -m -p -f --kill-child --propagation private bash -c '
        set -e
        r=$1 debs=$2
        shift 2
        mount --bind "$r" "$r"
        mount -t proc proc "$r/proc"
        mount -t sysfs sysfs "$r/sys"
        mount --rbind /dev "$r/dev"
        mount --bind /tmp/.X11-unix "$r/tmp/.X11-unix"
        mount --bind "$debs" "$r/var/cache/apt/archives"
        cd "$r"
        mkdir -p .oldroot
        pivot_root . .oldroot
        umount -l /.oldroot
        rmdir /.oldroot
        exec chroot / "$@"' in-copy "$r" "$cache/debs" "${run[@]}" "$@"
}

# What a newcomer has before reading the README: sudo rights, git, and the
# clone of the repository in the home folder.
prepare_copy() {
    local r=$1
    logged in_copy "$r" root apt-get update -q
    logged in_copy "$r" root apt-get install -y -q --no-install-recommends sudo git
    logged in_copy "$r" root useradd -m -s /bin/bash "$user"
    echo "$user ALL=(ALL) NOPASSWD: ALL" >"$r/etc/sudoers.d/$user"
    chmod 440 "$r/etc/sudoers.d/$user"
    # The clone's source belongs to root: git refuses it without this.
    logged in_copy "$r" "$user" git config --global --add safe.directory /srv/zorbix.git
    logged in_copy "$r" "$user" git clone -q /srv/zorbix.git "$home/zorbix"
    [ "$(git -c safe.directory="$r$home/zorbix" -C "$r$home/zorbix" rev-parse HEAD 2>/dev/null)" = "$commit" ] || step_failed "the clone is not at $commit"
}

# The first visible window whose name matches $1, waiting up to $2 s while
# process $3 runs; fails when the process ends first.
window_of() {
    local name=$1 deadline=$((SECONDS + $2)) pid=$3 win
    while :; do
        win=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1) || true
        [ -z "$win" ] || { echo "$win"; return 0; }
        kill -0 "$pid" 2>/dev/null || step_failed "it ended before a window named '$name' appeared"
        [ $SECONDS -lt $deadline ] || step_failed "no window named '$name' within $2 s"
        sleep 1
    done
}
# Presses a key in window $1 once it takes the focus (a program still busy
# starting may not take it yet).
press_in() {
    local win=$1 key=$2 deadline=$((SECONDS + 60))
    until xdotool windowfocus --sync "$win" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || step_failed "window $(xdotool getwindowname "$win") takes no focus"
        sleep 0.2
    done
    xdotool key "$key"
}
# Clicks drevlin's "Close", the right one of the two buttons centred in the
# bottom row of its main window.
close_drevlin() {
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --window "$1" $((WIDTH * 3 / 4)) $((HEIGHT - 28)) click 1
}
# Waits up to $2 s for process $1 to end, and checks its status is $3.
expect_end() {
    local pid=$1 deadline=$((SECONDS + $2)) status=0
    while kill -0 "$pid" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || step_failed "still running $2 s after both windows closed"
        sleep 0.5
    done
    wait "$pid" || status=$?
    [ "$status" -eq "$3" ] || step_failed "ended with status $status, expected $3"
}

# --- 1. The README's first command.
first="$work/first"
begin "copy 1: a newcomer's machine (sudo, git, the clone)"
new_copy "$first"
prepare_copy "$first"
done_step

begin "copy 1: ./scripts/start.sh --demo"
in_copy "$first" "$user" bash -c 'cd ~/zorbix && ./scripts/start.sh --demo' >>"$step_log" 2>&1 &
start_pid=$!
running+=("$start_pid")
# Set-up and build come first: on two cores and without a package cache that
# takes minutes.
plintar=$(window_of "^Vaskor Configuration Utility" 2700 "$start_pid")
title=$(xdotool getwindowname "$plintar")
[ "$title" = "Vaskor Configuration Utility ($home/zorbix/run/demo-stick)" ] ||
    step_failed "plintar's window is titled '$title', expected the stand-in stick $home/zorbix/run/demo-stick"
echo "plintar's window: $title (after $((SECONDS - step_start)) s)"
drevlin=$(window_of '^MainWindow$' 120 "$start_pid")
echo "drevlin's window: $(xdotool getwindowname "$drevlin")"
if [ -n "${ZORBIX_FRESH_SCREENSHOTS:-}" ]; then
    sleep 2 # both drawn
    logged import -window "$plintar" "$ZORBIX_FRESH_SCREENSHOTS/first-start-plintar.png"
    xdotool windowraise "$drevlin" # no window manager: plintar's window may cover it
    sleep 1
    logged import -window "$drevlin" "$ZORBIX_FRESH_SCREENSHOTS/first-start-drevlin.png"
fi
# "&Save" is plintar's default button; its confirmation closes plintar.
press_in "$plintar" Return
box=$(window_of '^Vaskor Config TOOL$' 60 "$start_pid")
press_in "$box" Return
cfg="$first$home/zorbix/run/demo-stick/config.cfg"
deadline=$((SECONDS + 60))
# The stand-in stick's files come back into the folder when plintar ends.
until [ -f "$cfg" ]; do
    [ $SECONDS -lt $deadline ] || step_failed "no run/demo-stick/config.cfg after plintar's save"
    sleep 0.5
done
[ "$(stat -c %s "$cfg")" = 80 ] || step_failed "run/demo-stick/config.cfg has $(stat -c %s "$cfg") bytes, expected 80"
echo "saved: run/demo-stick/config.cfg, 80 bytes"
close_drevlin "$drevlin"
expect_end "$start_pid" 60 0
done_step

# --- 2. The test set, in the same copy.
begin "copy 1: scripts/setup.sh --tests and the test tree configured"
logged in_copy "$first" "$user" bash -c 'cd ~/zorbix && ./scripts/setup.sh --tests'
logged in_copy "$first" "$user" bash -c 'cd ~/zorbix && cmake -S . -B build-tests -DZORBIX_BUILD_TESTS=ON -DZORBIX_BUILD_BENCHMARKS=ON'
done_step
mv "$first" "$work.first" && remove_in_background "$work.first"

# --- 3. The package, in another copy.
second="$work/second"
begin "copy 2: a newcomer's machine (sudo, git, the clone)"
new_copy "$second"
prepare_copy "$second"
done_step

begin "copy 2: ./scripts/package.sh and sudo apt-get install ./build-deb/zorbix-tools_*.deb"
logged in_copy "$second" "$user" bash -c 'cd ~/zorbix && ./scripts/package.sh'
logged in_copy "$second" "$user" bash -c 'cd ~/zorbix && sudo apt-get install -y ./build-deb/zorbix-tools_*.deb'
done_step

begin "copy 2: both programs started as their menu entries start them"
exec_of() { sed -n 's/^Exec=//p' "$second/usr/share/applications/$1.desktop"; }
documents=$(in_copy "$second" "$user" sh -c 'xdg-user-dir DOCUMENTS 2>/dev/null || echo ~')
echo "plintar: $(exec_of plintar)" >>"$step_log"
in_copy "$second" "$user" sh -c "cd /tmp && exec $(exec_of plintar)" >>"$step_log" 2>&1 &
pid=$!
running+=("$pid")
# No device here: plintar asks for one; Cancel ends it.
box=$(window_of '^Zorbix not connected!$' 60 "$pid")
press_in "$box" Escape
expect_end "$pid" 30 0
# Zorbix in the documents folder, or in the home folder when there is none apart from it.
[ -f "$second$documents/Zorbix/config.ini" ] || step_failed "plintar wrote no config.ini in $documents/Zorbix"
[ ! -e "$second/tmp/config.ini" ] || step_failed "plintar wrote config.ini where it was started, not in the Zorbix folder"
echo "drevlin: $(exec_of drevlin)" >>"$step_log"
in_copy "$second" "$user" sh -c "cd /tmp && exec $(exec_of drevlin)" >>"$step_log" 2>&1 &
pid=$!
running+=("$pid")
drevlin=$(window_of '^MainWindow$' 60 "$pid")
close_drevlin "$drevlin"
expect_end "$pid" 30 255 # drevlin's Close ends it with -1
done_step
# The package cache keeps only what the package source still serves.
in_copy "$second" root apt-get autoclean -q >/dev/null 2>&1 || true

echo "ok: fresh machine ($((SECONDS - begun)) s): the README's start command and package as an ordinary user on Debian 12"
