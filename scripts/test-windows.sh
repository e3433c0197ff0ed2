#!/usr/bin/env bash
# Builds the Windows programs (scripts/build-windows.sh; the libraries are
# built on first use and kept) and runs the tests under wine on a virtual
# display, after the naming check over the Windows build's files. Fails when
# a name is out of style or a test fails. SCREENSHOT_DIR=<folder> keeps pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
t0=$SECONDS
bash scripts/build-windows.sh
echo "Windows build: $((SECONDS - t0)) s"
# The Windows-only files have compile commands only here.
bash scripts/check_naming.sh . build-win32
xvfb-run -a -s "-screen 0 1280x1024x24" bash tests/windows/run_wine_tests.sh build-win32 "$@"
