#!/usr/bin/env bash
# Builds both programs for 64-bit Windows into ./build-win64 (MinGW-w64 cross
# build): plintar.exe and drevlin.exe, linked statically so that they need only
# the system's DLLs, and the simulated device as lib/sim/mpusbapi.dll. The
# libraries come from scripts/build-windows-deps.sh, built on first use (long:
# see there) and kept outside the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(bash scripts/build-windows-deps.sh | tail -n 1)
[ -x "$prefix/bin/wx-config" ] || { echo "no wx-config in $prefix" >&2; exit 1; }

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# The toolchain file counts only when the build folder is made.
toolchain=()
[ -f build-win64/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
cmake -S . -B build-win64 "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DZORBIX_WIN64_PREFIX="$prefix" \
  "${launcher[@]}" >/dev/null
cmake --build build-win64 -j"${ZORBIX_JOBS:-$(nproc)}"
