#!/usr/bin/env bash
# Configures and builds everything into ./build (out of tree).
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache keeps compiled objects between runs and between work trees of this
# repository (paths are taken relative to the folder above the tree).
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)"
