#!/usr/bin/env bash
# Installs on Debian 12 what building and running both programs need
# (scripts/start.sh), and with --tests also what the tests add
# (scripts/test.sh): GoogleTest, Google Benchmark, Xvfb and xdotool, clang for
# the fuzzers, clang-format and clang-tidy for the style checks, MinGW-w64 and
# wine for the Windows stage (the programs are 32-bit: wine32 from the i386
# architecture, which it adds; the 64-bit C compiler makes the tests' library
# of the other bitness), QEMU for the USB test bench (with setfacl, which
# grants the bench's ordinary user the device), the accessibility stack the
# window tests read boxes through, and the locales the language tests use.
# With --package, also what the package adds (help2man for the manual
# pages, file for cpack; scripts/package.sh). Installs only what is missing; safe to run
# again.
#   scripts/setup.sh [--package|--tests]
set -euo pipefail

# Building and running: compiler, CMake, the toolkit, libusb, the
# translations' tools, a UTF-8 locale for plintar (it refuses the bare C
# locale), udev's folder for the rule.
PACKAGES=(
  build-essential cmake pkg-config ccache
  libwxgtk3.2-dev libgtk-3-dev libusb-1.0-0-dev
  locales gettext udev
)
LOCALES=(en_US)

# What the package adds: the command lines' manual pages, and file, through
# which cpack finds the programs whose libraries make the dependencies.
PACKAGE_PACKAGES=(help2man file)

# What the tests add (the package's set included).
TEST_PACKAGES=(
  libgtest-dev googletest libbenchmark-dev libx11-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  xvfb xauth xdotool x11-apps imagemagick
  binutils
  g++-mingw-w64-i686 gcc-mingw-w64-x86-64 libz-mingw-w64-dev dpkg-dev make xz-utils
  wine wine64 wine32:i386 icoutils wixl msitools
  qemu-system-x86 busybox-static dosfstools acl
  desktop-file-utils appstream help2man lintian xdg-user-dirs
  at-spi2-core python3-pyatspi dbus python3
  fonts-dejavu-core
  time procps util-linux
  debootstrap
)
TEST_LOCALES=(es_ES fr_FR fr_BE fr_CA de_DE pl_PL pt_PT nb_NO el_GR bg_BG)

case "${1:-}" in
  "") ;;
  --package) PACKAGES+=("${PACKAGE_PACKAGES[@]}") ;;
  --tests)
    PACKAGES+=("${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}")
    LOCALES+=("${TEST_LOCALES[@]}")
    ;;
  *) echo "usage: $0 [--package|--tests]" >&2; exit 2 ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# wine32 is an i386 package: the architecture must be known to dpkg, and the
# machine's sources must serve it.
needs_i386() {
  local p
  for p in "${PACKAGES[@]}"; do [[ "$p" == *:i386 ]] && return 0; done
  return 1
}
if needs_i386; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture (for wine32)"
    $SUDO dpkg --add-architecture i386
    $SUDO apt-get update -q
  fi
  if ! apt-cache show wine32:i386 >/dev/null 2>&1; then
    echo "setup: the machine's package sources serve no i386 packages (no wine32:i386): the 32-bit Windows programs cannot be tested under wine" >&2
    exit 1
  fi
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q \
    --no-install-recommends "${missing[@]}"
fi

have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z')
for l in "${LOCALES[@]}"; do
  if ! grep -qx "$(echo "$l.utf8" | tr 'A-Z' 'a-z')" <<<"$have"; then
    echo "Generating locale $l.UTF-8"
    $SUDO localedef -i "$l" -f UTF-8 "$l.UTF-8"
  fi
done
