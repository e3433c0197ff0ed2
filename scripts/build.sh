#!/usr/bin/env bash
# Configures and builds everything into ./build (out of tree).
#   scripts/build.sh              the programs, the test suites and the benchmarks
#   scripts/build.sh --no-tests   the programs only (no GoogleTest or Google Benchmark needed)
set -euo pipefail
cd "$(dirname "$0")/.."
with=ON
case "${1:-}" in
  "") ;;
  --no-tests) with=OFF ;;
  *) echo "usage: $0 [--no-tests]" >&2; exit 2 ;;
esac
# ccache keeps compiled objects between runs and between work trees of this
# repository (paths are taken relative to the folder above the tree).
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Both options given every time: one build folder serves scripts/start.sh
# (programs only) and scripts/test.sh (everything) in turn.
# CMake's file API describes the targets to scripts/layer_targets.sh.
mkdir -p build/.cmake/api/v1/query && touch build/.cmake/api/v1/query/codemodel-v2
# CMake's progress is kept quiet, but shown when it fails: it names what is
# missing (a library pkg-config did not find).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DZORBIX_BUILD_TESTS=$with -DZORBIX_BUILD_BENCHMARKS=$with >build/configure.log ||
  { cat build/configure.log; exit 1; }
cmake --build build -j"$(nproc)"
