#!/usr/bin/env bash
# Sets up, builds and runs every test on a virtual display, then the Windows
# build and its tests under wine. Fails when a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
cd build
export NO_AT_BRIDGE=1
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure "$@"
cd ..
# ZORBIX_WINDOWS_TESTS=0 leaves out the Windows stage (its first run builds
# the Windows libraries, which takes long).
if [ "${ZORBIX_WINDOWS_TESTS:-1}" != 0 ]; then bash scripts/test-windows.sh; fi
