#!/usr/bin/env bash
# Lists the build's targets and what each links, as CMake's file API
# describes the build folder: the layer of its sources, whether the toolkit's
# GUI part is off (wxUSE_GUI=0), the targets it depends on and, for programs
# and shared libraries, the wxWidgets libraries on its link line.
#   layer_targets.sh [BUILD_DIR]            the table
#   layer_targets.sh --check [BUILD_DIR]    fails unless every logic/, platform/
#       and cli/ target (and wx_common's base/) is compiled without the GUI part,
#       depends on no ui/ target and (a program) links no GUI library of the
#       toolkit, and unless no target of one program depends on one of the
#       other, nor one of wx_common or file_writer on either
set -euo pipefail
check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
query=$build/.cmake/api/v1/query/codemodel-v2
reply=$build/.cmake/api/v1/reply
if [ ! -d "$reply" ]; then
    # A build configured before the query existed: one more configure answers it.
    mkdir -p "$(dirname "$query")" && touch "$query"
    cmake "$build" >/dev/null
fi
python3 - "$reply" "$check" <<'EOF'
import glob, json, os, re, sys

reply, check = sys.argv[1], sys.argv[2] == "1"
def load(name): return json.load(open(os.path.join(reply, name)))
index = load(sorted(glob.glob(os.path.join(reply, "index-*.json")))[-1])
model = load(index["reply"]["codemodel-v2"]["jsonFile"])
source_dir = model["paths"]["source"]
targets = {t["id"]: load(t["jsonFile"]) for t in model["configurations"][0]["targets"]}

def layer(t):
    folders = {m.group(1) for s in t.get("sources", [])
               for m in [re.match(r"(?:config_tool|firmware_updater)/(logic|platform|cli|ui)/", s["path"])] if m}
    folders |= {"base" if m.group(1) == "base" else "ui" for s in t.get("sources", [])
                for m in [re.match(r"wx_common/(base|gui)/", s["path"])] if m}
    if not folders: return "-"
    if folders <= {"logic", "platform", "cli", "base"}: return "+".join(sorted(folders))
    return "ui" if "ui" in folders else "+".join(sorted(folders))

def gui(t):
    groups = t.get("compileGroups", [])
    defines = [{d["define"] for d in g.get("defines", [])} for g in groups if g["language"] == "CXX"]
    if not defines or not any("__WXGTK__" in d or "__WXMSW__" in d for d in defines): return "no wx"
    return "GUI off" if all("wxUSE_GUI=0" in d for d in defines) else "GUI"

def wx_libs(t):
    frags = " ".join(f["fragment"] for f in t.get("link", {}).get("commandFragments", []))
    return sorted(set(re.findall(r"(?:-l|lib)(wx_[a-z0-9]+(?:_[a-z]+)?)-\d", frags)))

# Whose code a target holds: one program's, or the shared libraries'.
def rooms(t):
    return {m.group(1) for s in t.get("sources", [])
            for m in [re.match(r"(config_tool|firmware_updater|wx_common|file_writer)/", s["path"])] if m}
PROGRAMS = {"config_tool", "firmware_updater"}

failures = []
rows = []
for t in sorted(targets.values(), key=lambda t: t["name"]):
    if t["type"] == "UTILITY": continue
    deps = sorted(targets[d["id"]]["name"] for d in t.get("dependencies", []))
    lay, g, libs = layer(t), gui(t), wx_libs(t)
    rows.append((t["name"], t["type"].replace("_LIBRARY", "").lower(), lay, g,
                 " ".join(deps) or "-", " ".join(libs)))
    if lay not in ("-", "ui") and "ui" not in lay:
        if g != "GUI off" and g != "no wx":
            failures.append(f"{t['name']} ({lay}) is compiled with the toolkit's GUI part")
        ui_deps = [d for d in deps if d.endswith("_ui")]
        if ui_deps: failures.append(f"{t['name']} ({lay}) depends on {' '.join(ui_deps)}")
        gui_libs = [l for l in libs if not l.startswith("wx_base")]
        if gui_libs: failures.append(f"{t['name']} ({lay}) links {' '.join(gui_libs)}")
    own = rooms(t)
    if own:
        if len(own & PROGRAMS) > 1:
            failures.append(f"{t['name']} holds files of both programs: the programs share file_writer and wx_common only")
        for d in t.get("dependencies", []):
            reached = rooms(targets[d["id"]]) & PROGRAMS
            foreign = reached - own if own & PROGRAMS else reached
            if foreign:
                failures.append(f"{t['name']} ({' '.join(sorted(own))}) depends on {targets[d['id']]['name']}"
                                f" ({' '.join(sorted(reached))}): the programs share file_writer and wx_common only")
        # Nor an include folder that reaches the other program's files (or
        # the top, from which both are reached).
        for g in t.get("compileGroups", []):
            for inc in g.get("includes", []):
                folder = os.path.relpath(inc["path"], source_dir)
                top = folder.split(os.sep)[0]
                if folder == "." or (top in PROGRAMS and top not in own):
                    failures.append(f"{t['name']} ({' '.join(sorted(own))}) includes from {inc['path']}:"
                                    " the programs share file_writer and wx_common only")

if check:
    for f in failures: print("FAIL: " + f, file=sys.stderr)
    if failures: sys.exit(1)
    print(f"ok: {sum(1 for r in rows if r[2] not in ('-', 'ui'))} logic/platform/cli targets without the GUI part")
else:
    head = ("target", "type", "layer", "toolkit", "depends on (targets, all it links)", "wx libraries linked")
    widths = [max(len(r[i]) for r in rows + [head]) for i in range(4)]
    for r in [head] + rows:
        print("  ".join(r[i].ljust(widths[i]) for i in range(4)) + "  " + r[4] +
              (("  | " + r[5]) if r[5] else ""))
EOF
