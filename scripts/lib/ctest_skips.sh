#!/usr/bin/env bash
# Lists what a ctest run did not really run, one line each: the tests CTest
# reports as skipped or disabled ("The following tests did not run:"), and
# every "[  SKIPPED ]" test inside a suite that passed, each with the reason
# it printed (a skipped test's "SKIP:" line or last line; a suite test's
# message after "Skipped").
#   ctest_skips.sh CONSOLE_OUTPUT LAST_TEST_LOG
# CONSOLE_OUTPUT is what ctest printed, LAST_TEST_LOG its
# Testing/Temporary/LastTest.log (which holds every test's output).
set -euo pipefail
console=${1:?ctest console output}
log=${2:?Testing/Temporary/LastTest.log}
[ -f "$log" ] || log=/dev/null

awk -v log_file="$log" '
    # Pass 1 (the test log): each test output, kept by name.
    FILENAME == log_file {
        if (match($0, /^[0-9]+\/[0-9]+ Test: /)) { name = substr($0, RLENGTH + 1); inside = 0; next }
        if ($0 == "Output:") { getline; inside = 1; output[name] = ""; next }
        if ($0 == "<end of output>") { inside = 0; next }
        if (inside) output[name] = output[name] $0 "\n"
        next
    }
    # Pass 2 (the console): the tests that did not run.
    /^The following tests did not run:/ { listing = 1; next }
    listing && /^\t/ {
        line = $0
        sub(/^[ \t]*[0-9]+ - /, "", line)
        how = line
        sub(/ \([^)]*\)$/, "", line)
        sub(/^.* \(/, "", how)
        sub(/\)$/, "", how)
        skipped[line] = how
        order[++n] = line
        next
    }
    listing { listing = 0 }
    END {
        for (i = 1; i <= n; i++) {
            t = order[i]
            print t ": " tolower(skipped[t]) ": " reason(output[t])
        }
        for (t in output) suite_skips(t, output[t])
    }
    # A skipped test s reason: its "SKIP:" line, else its last line.
    function reason(text,    lines, k, count, last) {
        count = split(text, lines, "\n")
        last = ""
        for (k = 1; k <= count; k++) {
            if (lines[k] ~ /^SKIP:/) { last = substr(lines[k], 6); sub(/^ +/, "", last); return last }
            if (lines[k] != "") last = lines[k]
        }
        return last == "" ? "(printed nothing)" : last
    }
    # GoogleTest: "file:line: Skipped", the message, then "[  SKIPPED ] Suite.Test (N ms)".
    function suite_skips(t, text,    lines, k, count, why, collecting, name) {
        count = split(text, lines, "\n")
        why = ""; collecting = 0
        for (k = 1; k <= count; k++) {
            if (lines[k] ~ /^\[ RUN      \]/) { why = ""; collecting = 0; continue }
            if (lines[k] ~ /: Skipped$/) { collecting = 1; continue }
            if (lines[k] ~ /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/) {
                name = lines[k]
                sub(/^\[  SKIPPED \] /, "", name)
                sub(/ \([0-9]+ ms\)$/, "", name)
                print t " (" name "): skipped: " (why == "" ? "(no reason given)" : why)
                why = ""; collecting = 0
                continue
            }
            if (collecting && lines[k] != "") why = why == "" ? lines[k] : why " " lines[k]
        }
    }
' "$log" "$console"
