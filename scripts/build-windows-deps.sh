#!/usr/bin/env bash
# Builds the libraries the Windows (MinGW-w64) programs link against: libpng,
# libjpeg-turbo and wxWidgets 3.2 (base, core, adv) from Debian's source
# packages, over zlib from libz-mingw-w64-dev. Static libraries only.
#
# The architecture is i686 (32-bit x86, what the programs ship as) unless
# ZORBIX_WIN_ARCH=x86_64 asks for 64-bit ones. They go into a prefix outside
# the repository that is kept between runs, one cache folder per architecture:
#   i686:   ${ZORBIX_WIN32_CACHE:-/var/cache/zorbix-win32}/<key>/
#   x86_64: ${ZORBIX_WIN64_CACHE:-/var/cache/zorbix-win64}/<key>/
# where <key> comes from the source versions fetched, the compilers and the
# recipe below (this file's build functions), so a new Debian point release or
# a changed recipe builds a new prefix.
# A prefix is used only once it is complete (the ".complete" stamp).
#
#   scripts/build-windows-deps.sh                 builds when missing, prints the prefix last
#   scripts/build-windows-deps.sh --print-prefix  prints the prefix it would use, builds nothing
#
# Needs root for apt (it adds a deb-src entry for the suites in use when there is none).
# ZORBIX_JOBS sets the parallel jobs (default: number of cores).
set -euo pipefail

arch="${ZORBIX_WIN_ARCH:-i686}"
case "$arch" in
  i686) cache="${ZORBIX_WIN32_CACHE:-/var/cache/zorbix-win32}" cmake_processor=X86 ;;
  x86_64) cache="${ZORBIX_WIN64_CACHE:-/var/cache/zorbix-win64}" cmake_processor=AMD64 ;;
  *) echo "ZORBIX_WIN_ARCH must be i686 or x86_64, not '$arch'" >&2; exit 2 ;;
esac
# Debian spells the architecture with a dash in package names.
pkg_arch=${arch//_/-}
jobs="${ZORBIX_JOBS:-$(nproc)}"
host=$arch-w64-mingw32
# The posix thread model: the simulated device uses std::thread and std::mutex,
# and everything linked into one program must come from the same libstdc++.
cc="$host-gcc-posix"
cxx="$host-g++-posix"
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
sources=("wxwidgets3.2" "libpng1.6" "libjpeg-turbo")

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
source "$(dirname "$0")/lib/apt_sources.sh"

log() { echo "[windows-deps $(date +%H:%M:%S)] $*" >&2; }

# Adds deb-src entries for the Debian suites already used for binaries, except
# the security suite (its source entries are not always served): made from
# the machine's own binary entries (addresses, components, signing keys), so
# that a machine on a local mirror fetches the sources from there too.
ensure_deb_src() {
  if apt-get source --print-uris -qq "${sources[0]}/$codename" >/dev/null 2>&1; then
    return
  fi
  local list=/etc/apt/sources.list.d/zorbix-deb-src.sources entries files
  mapfile -t files < <(machine_source_files | grep -vxF "$list")
  entries=$(deb_src_entries "$codename $codename-updates" "${files[@]}")
  if [ -z "$entries" ]; then
    log "no package source of this machine serves $codename (looked in: ${files[*]})"
    exit 1
  fi
  log "adding deb-src entries ($list) from the machine's own entries and updating the package lists"
  echo "$entries" | $SUDO tee "$list" >/dev/null
  $SUDO apt-get update -q >&2
}

# "name_version" of each source package as the suite serves it today.
fetched_versions() {
  local s
  for s in "${sources[@]}"; do
    apt-get source --print-uris -qq "$s/$codename" | grep -o "'[^']*\.dsc'" | tr -d "'" | xargs -n1 basename
  done
  dpkg-query -W -f='libz-mingw-w64-dev_${Version}\n' libz-mingw-w64-dev
  dpkg-query -W -f="gcc-mingw-w64-$pkg_arch-posix_\${Version}\n" "gcc-mingw-w64-$pkg_arch-posix"
}

ensure_tools() {
  local need=(dpkg-dev make cmake "g++-mingw-w64-$pkg_arch-posix" "gcc-mingw-w64-$pkg_arch-posix"
    "binutils-mingw-w64-$pkg_arch" libz-mingw-w64-dev xz-utils)
  local missing=() p
  for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    $SUDO apt-get update -q >&2
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q \
      --no-install-recommends "${missing[@]}" >&2
  fi
}

# The recipe: what the key hashes (bash prints the functions without comments,
# so only a change in what is run builds a new prefix).
build_png() (
  log "libpng"
  cd "$(srcdir libpng1.6)"
  ./configure --host=$host --prefix="$prefix" CC="$cc" --disable-shared --enable-static >&2
  make -j"$jobs" >&2
  make install >&2
)

build_jpeg() (
  log "libjpeg-turbo"
  cd "$(srcdir libjpeg-turbo)"
  cmake -S . -B build -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=$cmake_processor \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_RC_COMPILER=$host-windres -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF >&2
  cmake --build build -j"$jobs" --target jpeg-static >&2
  install -d "$prefix/include" "$prefix/lib"
  install -m644 jpeglib.h jerror.h jmorecfg.h build/jconfig.h "$prefix/include/"
  install -m644 build/libjpeg.a "$prefix/lib/"
)

build_wx() (
  log "wxWidgets"
  cd "$(srcdir wxwidgets3.2)"
  mkdir -p build-msw
  cd build-msw
  # Only the libraries the programs use (base, core, adv); the image
  # libraries above instead of the bundled ones, which Debian's source drops.
  ../configure --host=$host --build="$(gcc -dumpmachine)" --prefix="$prefix" \
    CC="$cc" CXX="$cxx" --with-msw --disable-shared --enable-unicode \
    --with-libpng=sys --with-libjpeg=sys --with-zlib=sys --without-libtiff \
    --without-expat --without-regex --without-opengl --without-libcurl --with-nanosvg \
    --disable-tests --disable-precomp-headers --disable-debug_info \
    --disable-html --disable-htmlhelp --disable-xrc --disable-aui --disable-propgrid \
    --disable-ribbon --disable-richtext --disable-stc --disable-webview --disable-mediactrl \
    --disable-debugreport --disable-sockets --disable-webrequest --disable-url \
    --disable-protocol --disable-fs_inet --disable-ftp --disable-http \
    >configure.log 2>&1 || { tail -n 40 configure.log >&2; exit 1; }
  tail -n 25 configure.log >&2
  make -j"$jobs" >&2
  make install >&2
)


ensure_tools
ensure_deb_src
versions=$(fetched_versions)
key=$( { echo "$versions"; echo "$cc $cxx"; declare -f build_png build_jpeg build_wx; } | sha256sum | cut -c1-16)
prefix="$cache/$key"

if [ "${1:-}" = "--print-prefix" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  log "cached: $prefix"
  echo "$prefix"
  exit 0
fi

log "building into $prefix from:"
echo "$versions" | sed 's/^/    /' >&2
start=$(date +%s)
rm -rf "$prefix" "$prefix.work"
mkdir -p "$prefix" "$prefix.work"
work="$prefix.work"
cd "$work"

for s in "${sources[@]}"; do
  apt-get source -q "$s/$codename" 2>&1 | tail -n 2 >&2
done
srcdir() { find . -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n1; }

export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export CPPFLAGS="-I$prefix/include"
export LDFLAGS="-L$prefix/lib"
export CFLAGS="-O2" CXXFLAGS="-O2"
build_png
build_jpeg
build_wx

touch "$prefix/.complete"
cd "$cache"
rm -rf "$work"
log "done in $(( ($(date +%s) - start) / 60 )) min: $prefix"
echo "$prefix"
