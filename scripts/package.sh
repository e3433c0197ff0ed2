#!/usr/bin/env bash
# Builds the Debian package of plintar and drevlin into build-deb/:
# zorbix-tools_<version>_<arch>.deb (install it with: sudo apt-get install ./<file>.deb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --package
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# CMake's progress is kept quiet, but shown when it fails (it names what is missing).
mkdir -p build-deb
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DZORBIX_BUILD_TESTS=OFF -DZORBIX_BUILD_BENCHMARKS=OFF -DZORBIX_BUILD_MAN_PAGES=ON "${launcher[@]}" >build-deb/configure.log ||
  { cat build-deb/configure.log; exit 1; }
cmake --build build-deb -j"$(nproc)"
(cd build-deb && cpack -G DEB)
ls -1 build-deb/*.deb
