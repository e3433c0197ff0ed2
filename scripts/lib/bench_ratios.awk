# The ratios of one scripts/bench.sh run, each beside its goal: reads the
# JSON files of Google Benchmark (--benchmark_out_format=json, one key per
# line) and prints a table. With repetitions the median is taken; a figure
# that was not measured (a filter left it out, or it failed) shows as "-".

function value(line) {
    sub(/^[^:]*:[ \t]*/, "", line)
    sub(/,[ \t]*$/, "", line)
    gsub(/"/, "", line)
    return line
}

function ms(amount, unit) {
    if (unit == "ns") return amount / 1e6
    if (unit == "us") return amount / 1e3
    if (unit == "s") return amount * 1e3
    return amount
}

/^[ \t]*\{/ { delete field; next }
/^[ \t]*"[a-z_]+":/ {
    key = $0
    sub(/^[ \t]*"/, "", key)
    sub(/".*/, "", key)
    field[key] = value($0)
    next
}
/^[ \t]*\}/ {
    if (!("name" in field) || field["error_occurred"] == "true") next
    if (field["run_type"] == "aggregate" && field["aggregate_name"] != "median") next
    name = field["run_name"] != "" ? field["run_name"] : field["name"]
    # A repetition's row gives way to the median that follows it.
    if ((name in wall) && field["run_type"] != "aggregate") next
    wall[name] = ms(field["real_time"], field["time_unit"])
    cpu[name] = ms(field["cpu_time"], field["time_unit"])
    ratio[name] = field["ratio"]
    cpuMs[name] = field["cpu_ms"]
}

function find(prefix,    n) {
    for (n in wall) if (index(n, prefix) == 1) return n
    return ""
}

function row(what, measured, goal, met) {
    printf "| %-52s | %-17s | %-6s | %-3s |\n", what, measured == "" ? "-" : measured, goal,
           measured == "" ? "-" : (met ? "yes" : "no")
}

function updateRow(latency, goal,    n, what) {
    n = find("BM_UpdateInDialog/" latency "/")
    what = "update in the dialog, " latency " ms per command (wall/device)"
    if (n == "" || ratio[n] == "") row(what, "", sprintf("<= %.2f", goal), 0)
    else row(what, sprintf("%.3f", ratio[n]), sprintf("<= %.2f", goal), ratio[n] + 0 <= goal)
}

# Each program's start over its reference program's (the same window built
# with plain toolkit calls): the wall time decides, the ratio of the programs'
# CPU times is shown beside it, as the steadier figure on a loaded machine.
# The ratio to the empty dialog follows in a row of its own, for information.
function startRatio(n, floor,    measured) {
    if (n == "" || floor == "" || wall[floor] <= 0) return ""
    measured = sprintf("%.2f", wall[n] / wall[floor])
    if (cpuMs[n] > 0 && cpuMs[floor] > 0) measured = measured sprintf(" (CPU %.2f)", cpuMs[n] / cpuMs[floor])
    return measured
}

function startRows(program, label, reference, goal,    n, floor, measured) {
    n = find("BM_StartToWindow_" program)
    floor = find("BM_StartToWindow_" reference)
    measured = startRatio(n, floor)
    row(label " start to first window / its reference's", measured, sprintf("<= %.2f", goal),
        measured != "" && wall[n] / wall[floor] <= goal)
    measured = startRatio(n, find("BM_StartToWindow_MinimalDialog"))
    printf "| %-52s | %-17s | %-6s | %-3s |\n", label " start / empty dialog's (for information)",
           measured == "" ? "-" : measured, "-", "-"
}

END {
    print ""
    print "| ratio | measured | goal | met |"
    print "|---|---|---|---|"
    updateRow(1, 1.10)
    updateRow(2, 1.05)
    startRows("Plintar", "plintar", "SettingsWindowReference", 1.05)
    startRows("Drevlin", "drevlin", "MainWindowReference", 1.05)
    n = find("BM_FirmwareFileToImage")
    if (n == "") row("firmware file read, checked and built: CPU time (ms)", "", "<= 1", 0)
    else row("firmware file read, checked and built: CPU time (ms)", sprintf("%.2f", cpu[n]), "<= 1", cpu[n] <= 1)
}
