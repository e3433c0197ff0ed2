#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, and the locales the
# language tests use. Installs only what is missing; safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ccache
  libwxgtk3.2-dev libusb-1.0-0-dev
  libgtest-dev googletest libbenchmark-dev libx11-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps imagemagick
  g++-mingw-w64-x86-64 binutils
  libz-mingw-w64-dev dpkg-dev make xz-utils wine wine64 icoutils wixl msitools
  locales gettext
  qemu-system-x86 busybox-static dosfstools
  udev desktop-file-utils appstream
)
LOCALES=(en_US es_ES fr_FR fr_BE fr_CA de_DE)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z')
for l in "${LOCALES[@]}"; do
  if ! grep -qx "$(echo "$l.utf8" | tr 'A-Z' 'a-z')" <<<"$have"; then
    echo "Generating locale $l.UTF-8"
    $SUDO localedef -i "$l" -f UTF-8 "$l.UTF-8"
  fi
done
