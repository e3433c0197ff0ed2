#!/usr/bin/env bash
# Builds both programs for 32-bit Windows (x86) into ./build-win32 (MinGW-w64
# cross build): plintar.exe and drevlin.exe, linked statically so that they
# need only the system's DLLs, and the simulated device as lib/sim/mpusbapi.dll.
# The libraries come from scripts/build-windows-deps.sh, built on first use
# (long: see there) and kept outside the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-win32
toolchain=cmake/mingw-w64-i686.cmake
prefix=$(ZORBIX_WIN_ARCH=i686 bash scripts/build-windows-deps.sh | tail -n 1)
[ -x "$prefix/bin/wx-config" ] || { echo "no wx-config in $prefix" >&2; exit 1; }

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# CMake reads the toolchain file only when it configures a fresh cache: a
# folder configured with other compilers (an older tree's 64-bit ones) is
# configured afresh instead of kept.
fresh=()
if [ -f "$build/CMakeCache.txt" ]; then
  compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
  if [ "$(basename "$compiler")" != i686-w64-mingw32-g++-posix ]; then
    echo "$build was configured with $compiler: configuring it afresh" >&2
    fresh=(--fresh)
  fi
fi
# The libraries' prefix on every run: a new one (a new recipe or source
# version) replaces the cached wx-config.
cmake "${fresh[@]}" -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DZORBIX_WIN_PREFIX="$prefix" -DwxWidgets_CONFIG_EXECUTABLE="$prefix/bin/wx-config" \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${ZORBIX_JOBS:-$(nproc)}"
