#!/usr/bin/env bash
# The DLL search limit every Windows program of the package starts with: a
# DLL of a test-only name planted in the working folder is loaded by a probe
# built without the limit and not by the same probe built with it, which
# still finds the DLL in its own folder. plintar-cli and drevlin-cli set the
# limit before anything else asks the loader for a DLL (wine's call trace);
# each shipped program and the launcher carry the start-up call (the
# function is looked up by its name).
source "$(dirname "$0")/wine_e2e.sh"

probes="$WIN_BUILD/tests/windows"
planted="$probes/planted/planted_test.dll"
[ -f "$planted" ] || fail "planted_test.dll was not built"
for probe in limited open; do cp "$probes/dll_search_probe_$probe.exe" "$WORK/app/"; done
cp "$planted" "$WORK/run/"

# Runs probe $1 from $WORK/app with $WORK/run as working folder; prints its line.
probe() { (cd "$WORK/run" && WINEDEBUG=-all wine "$WORK/app/dll_search_probe_$1.exe" 2>>"$WORK/wine.log" | tr -d '\r') || true; }

open=$(probe open)
[[ "$open" == "loaded "*'run\planted_test.dll' ]] ||
    fail "without the limit the planted DLL was not taken from the working folder: '$open'"
echo "without the limit: $open"
limited=$(probe limited)
[[ "$limited" == "not loaded (error 126)" ]] || fail "with the limit: '$limited' (expected: not loaded, error 126)"
echo "with the limit: $limited"

# The program's own folder stays searched.
cp "$planted" "$WORK/app/"
own=$(probe limited)
[[ "$own" == "loaded "*'app\planted_test.dll' ]] || fail "with the limit, from the program's folder: '$own'"
echo "with the limit, the DLL beside the program: $own"

# The command lines, traced by wine as they start (every call into a system
# DLL): the limit is set, with both folders (0x200 | 0x800) and success, by
# the program's thread before it asks the loader for anything.
for exe in config_tool/plintar-cli.exe firmware_updater/drevlin-cli.exe; do
    (cd "$WORK/run" && WINEDEBUG=+relay wine "$WIN_BUILD/$exe" --version >/dev/null 2>"$WORK/relay.log") ||
        fail "$exe --version failed"
    verdict=$(awk '
        /Call (KERNEL32|KERNELBASE)\.LoadLibrary/ { early[substr($0, 1, 5)] = 1; next }
        index($0, "Call KERNEL32.SetDefaultDllDirectories(00000a00)") {
            thread = substr($0, 1, 5)
            if (early[thread]) { print "late"; exit }
            next
        }
        thread != "" && index($0, thread "Ret  KERNEL32.SetDefaultDllDirectories() retval=00000001") { print "set"; exit }
    ' "$WORK/relay.log")
    [ "$verdict" = set ] || fail "$exe: the DLL search limit was not set first (${verdict:-never set})"
    echo "$exe: SetDefaultDllDirectories(0xa00) succeeded before any LoadLibrary call of its thread"
done
rm -f "$WORK/relay.log"

# The window programs and the launcher carry the same start-up code.
for exe in config_tool/plintar.exe config_tool/plintar-cli.exe firmware_updater/drevlin.exe \
    firmware_updater/drevlin-cli.exe windows_startup/zorbix-launch.exe; do
    [ -f "$WIN_BUILD/$exe" ] || fail "$exe was not built"
    grep -qa SetDefaultDllDirectories "$WIN_BUILD/$exe" || fail "$exe does not limit its DLL search at start"
done
echo "ok"
