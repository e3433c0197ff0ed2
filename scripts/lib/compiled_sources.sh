#!/usr/bin/env bash
# Prints, once each and relative to the source tree, the files of the source
# tree that have a compile command in a build folder's compile_commands.json;
# none from a build folder (generated files). Used by the naming and layer
# checks.
#   compiled_sources.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
top=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
[ -f "$build/compile_commands.json" ] || { echo "FAIL: no compile_commands.json in $build (configure first)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "FAIL: python3 is not installed" >&2; exit 1; }
python3 - "$build/compile_commands.json" "$top" "$build" <<'EOF'
import json, os, sys
database, top, build = sys.argv[1:]
seen = set()
for entry in json.load(open(database)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    inside = os.path.relpath(path, top)
    if inside.startswith("..") or inside.startswith("build") or path.startswith(build + os.sep):
        continue
    if path not in seen:
        seen.add(path)
        print(inside)
EOF
