#!/bin/bash
# plintar-cli on stand-in sticks: its arguments; no device; list; write with
# and without config.ini, then show and check of what it wrote, for a table
# of config.ini files; check after one changed byte; settings refused; and
# show of records plintar would never write.
source "$(dirname "$0")/cli_e2e.sh"
source "$(dirname "$0")/ini_cases.sh"

in_private_mounts "$@"
make_root
work="$root/work"
mkdir -p "$work"

# --- Arguments.
cli_in "$work" --help
expect_status 0 "--help"
for text in "Usage: plintar-cli COMMAND [DRIVE|FILE]" "  list " "  show [DRIVE|FILE]" "  write " "  check " \
    "  0  done; for check: every device matches" "  6  a record plintar would never write"; do
    grep -qF -- "$text" <<<"$out" || fail "--help lacks '$text'"
done
# No line an 80-column console would wrap, mid-word.
long=$(awk 'length($0) > 79' <<<"$out")
[ -z "$long" ] || fail "--help lines over 79 columns: $long"
cli_in "$work" --version
expect_status 0 "--version"
[ "$out" = "plintar-cli $ZORBIX_VERSION" ] || fail "--version: '$out'"
for args in "" "frobnicate" "write E" "list x" "show a b" "--force list"; do
    # shellcheck disable=SC2086
    cli_in "$work" $args
    expect_status 2 "arguments '$args'"
    grep -q "Try 'plintar-cli --help'" <<<"$err" || fail "arguments '$args': $err"
    [ -z "$(awk 'length($0) > 79' <<<"$err")" ] || fail "arguments '$args': a line over 79 columns: $err"
done

# --- No device: a sysfs without disks.
show_empty_sysfs() { mkdir -p "$root/sys/block" && show_sticks; }
show_empty_sysfs
for command in list show write check; do
    cli_in "$work" $command
    expect_status 4 "$command without a device"
    grep -qF "No device drive found" <<<"$err" || fail "$command without a device: $err"
done
umount /sys

# --- Two sticks.
a="$root/a" b="$root/b"
add_stick "$a"
add_stick "$b"
show_sticks
cli_in "$work" list
expect_status 0 "list"
expect_line "$a: no config.cfg"
expect_line "$b: no config.cfg"
cli_in "$work" show
expect_status 5 "show without config.cfg"
# One result line per drive, no message as well.
expect_line "$a: no config.cfg"
expect_line "$b: no config.cfg"
[ -z "$err" ] || fail "show without config.cfg: a message besides the drives' lines: $err"

# Without config.ini: the defaults, said so, and config.ini not created.
cli_in "$work" write
expect_status 0 "write without config.ini"
expect_line "No config.ini in the working folder: the default settings apply."
expect_line "$a: config.cfg written"
expect_line "$b: config.cfg written"
[ ! -e "$work/config.ini" ] || fail "write created config.ini"
# The defaults' record (hand-computed bytes): all but the card, 90 days, DDD,
# the generic templates, and today's date in the clock.
[ "$(od -An -tx1 -N11 "$a/config.cfg" | tr -d ' \n')" = "3e000000000000005a5444" ] || fail "record bytes 0-10"
[ "$(od -An -tu1 -j14 -N3 "$a/config.cfg" | tr -s ' ' | sed 's/^ //')" = "$(date '+%-d %-m %y' | sed 's/ 0*/ /g')" ] ||
    fail "clock date bytes $(od -An -tu1 -j14 -N3 "$a/config.cfg")"
[ "$(dd if="$a/config.cfg" bs=1 skip=17 count=31 2>/dev/null | od -An -tx1 -v | tr -d ' \n')" = "$(printf '%062d' 0)" ] ||
    fail "reserved bytes and file type"
[ "$(dd if="$a/config.cfg" bs=1 skip=48 2>/dev/null)" = "cn_f_s_dt.DDD   cr_dt.DDD       " ] || fail "templates"
cli_in "$work" list
expect_line "$a: config.cfg"

# --- Each config.ini of the table: write, show gives the values back, check matches.
for entry in "${ini_cases[@]}"; do
    split_case "$entry"
    printf '%s\n' "$case_ini" >"$work/config.ini"
    before=$(md5sum <"$work/config.ini")
    cli_in "$work" write
    expect_status 0 "write, $case_name"
    expect_line "$a: config.cfg written"
    [ "$(md5sum <"$work/config.ini")" = "$before" ] || fail "$case_name: write changed config.ini"
    cli_in "$work" show "$a"
    expect_status 0 "show, $case_name"
    expect_line "$a/config.cfg:"
    grep -q "^  Written: $(date +%Y-%m-%d) " <<<"$out" || fail "$case_name: no time of writing: $out"
    IFS=';' read -ra lines <<<"$case_show"
    for line in "${lines[@]}"; do expect_line "  $line"; done
    cli_in "$work" check
    expect_status 0 "check after write, $case_name"
    expect_line "$a: matches config.ini"
    expect_line "$b: matches config.ini"
done

# --- One changed byte: check names the field; the other stick still matches.
printf '' >"$work/config.ini"
cli_in "$work" write
flip() { # $1 file, $2 offset, $3 byte as \ooo
    printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc 2>/dev/null
}
flip "$a/config.cfg" 41 '\001'
cli_in "$work" check
expect_status 1 "check after a changed file type"
expect_line "$a: differs from config.ini"
expect_line "  FileType: device 1 (ESM), expected 0 (DDD)"
expect_line "$b: matches config.ini"
flip "$a/config.cfg" 41 '\000'
flip "$a/config.cfg" 0 '\077'
flip "$a/config.cfg" 50 'X'
cli_in "$work" check
expect_status 1 "check after a changed switch and template"
expect_line "  CardDownload: device 1, expected 0"
expect_line '  fileNameC: device "cnXf_s_dt.DDD   ", expected "cn_f_s_dt.DDD   "'
flip "$a/config.cfg" 13 '\027' # the clock alone differs: a match
flip "$a/config.cfg" 0 '\076'
flip "$a/config.cfg" 50 '_'
cli_in "$work" check
expect_status 0 "check after a changed clock"
rm "$b/config.cfg"
cli_in "$work" check
expect_status 5 "check with no config.cfg"
expect_line "$b: no config.cfg"

# --- Settings plintar's Save refuses: nothing written, config.ini kept.
cp "$a/config.cfg" "$root/before.cfg"
for refused in "ActivitiesFormLast=1|Invalid start and end date for download period." \
    "ActivitiesFormLast=1\nActivitiesStart=1969-12-31|The date 1969-12-31 cannot be stored" \
    "ActivitiesFormLast=1\nActivitiesEnd=2106-02-08|The date 2106-02-08 cannot be stored" \
    "fileNameC=abcdefghijklmnopq|longer than 16 characters" \
    "fileNameV=cr_€.DDD|contains characters the Zorbix cannot store"; do
    printf "[VUDownload]\n${refused%%|*}\n" >"$work/config.ini"
    for command in write check; do
        cli_in "$work" $command
        expect_status 3 "$command with '${refused%%|*}'"
        grep -qF "${refused#*|}" <<<"$err" || fail "$command with '${refused%%|*}': $err"
    done
    cmp -s "$a/config.cfg" "$root/before.cfg" || fail "written despite '${refused%%|*}'"
done

# --- Records plintar would never write: shown field by field, status 6.
good="$root/good.cfg"
cp "$root/before.cfg" "$good"
bad() { # $1 name, $2 offset, $3 byte
    cp "$good" "$root/$1.cfg"
    flip "$root/$1.cfg" "$2" "$3"
}
bad month13 15 '\015'
bad tag 10 'E'
bad flags 0 '\376'
bad filetype 41 '\005'
bad reserved 20 '\001'
head -c 79 "$good" >"$root/short.cfg"
{ cat "$good"; printf x; } >"$root/long.cfg"
# Only 81 bytes of a larger file are read: 300 MB (sparse) take no more memory than 81 bytes.
truncate -s 300000000 "$root/huge.cfg"
for record in "month13|fault: ClockMonth: 13, not 1-12" "tag|fault: ClockTag: 54 45, not 54 44 (\"TD\")" \
    "flags|fault: ContentFlags: FE: bits 6-7 set" "filetype|fault: FileType: 5, not 0-4" \
    "reserved|fault: reserved bytes 17-40: not zero: 20=01" "short|fault: size: 79 bytes, not 80" \
    "long|fault: size: 81 bytes, not 80" "huge|fault: size: 300000000 bytes, not 80"; do
    file="$root/${record%%|*}.cfg"
    cli_in "$work" show "$file"
    expect_status 6 "show of ${record%%|*}"
    expect_line "$file: not a record plintar writes"
    expect_line "  ${record#*|}"
done
memory=$(/usr/bin/time -f %M "$PLINTAR_CLI" show "$root/huge.cfg" 2>&1 >/dev/null | tail -1)
[ "$memory" -lt 100000 ] || fail "show of a 300 MB file took $memory KB"
cli_in "$work" show "$good"
expect_status 0 "show of the record before the changes"

# Texts from a record are printed with their control characters escaped: an
# escape sequence in a template never reaches the terminal.
cp "$good" "$root/escapes.cfg"
flip "$root/escapes.cfg" 48 '\033'
flip "$root/escapes.cfg" 49 '['
flip "$root/escapes.cfg" 64 '\233'
cli_in "$work" show "$root/escapes.cfg"
grep -q $'\x1b' <<<"$out" && fail "an escape character reached the output: $out"
grep -q $'\x9b' <<<"$out" && fail "a C1 control reached the output: $out"
grep -qE '^  fileNameC=\\x1B\[' <<<"$out" || fail "no escaped card template: $out"
grep -qE '^  fileNameV=\\x9B' <<<"$out" || fail "no escaped vehicle template: $out"
cli_in "$work" show "$root/none.cfg"
expect_status 5 "show of a file that is not there"
# A message, on standard error only, once.
[ -z "$out" ] || fail "show of a file that is not there: output '$out'"
[ "$err" = "plintar-cli: $root/none.cfg: no config.cfg" ] || fail "show of a file that is not there: '$err'"
echo "ok"
