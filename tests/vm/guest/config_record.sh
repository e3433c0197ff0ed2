# Sourced by the bench's guest tests: config.cfg checked against bytes worked
# out by hand. Two settings files, FIRST_INI and SECOND_INI, and the record
# each gives; the clock bytes must hold today's date.

FIRST_INI='[VUDownload]
ActivitiesFormLast=2
ActivitiesEnd=90
FileType=0
fileNameC=first_c.DDD
fileNameV=first_v.DDD'
# All but the card, 90 days (0x5a), "TD"; DDD (0); the two templates, blank-filled.
FIRST_HEAD=3e000000000000005a5444 FIRST_TYPE=00
FIRST_TEMPLATES='first_c.DDD     first_v.DDD     '

SECOND_INI='[VUDownload]
ActivitiesFormLast=2
ActivitiesEnd=250
FileType=4
fileNameC=second_c.DTG
fileNameV=second_v.DTG'
# 250 days (0xfa); DTG (4).
SECOND_HEAD=3e00000000000000fa5444 SECOND_TYPE=04
SECOND_TEMPLATES='second_c.DTG    second_v.DTG    '

# Whether file $1 is the record of FIRST ($2 = FIRST) or SECOND: 80 bytes,
# the fields above, zero where nothing is set, today's date in the clock.
is_record() {
    local file=$1 head type templates
    eval "head=\$${2}_HEAD type=\$${2}_TYPE templates=\$${2}_TEMPLATES"
    [ -f "$file" ] && [ "$(stat -c %s "$file")" = 80 ] || return 1
    [ "$(od -An -tx1 -N11 "$file" | tr -d ' \n')" = "$head" ] || return 1
    [ "$(od -An -tu1 -j14 -N3 "$file" | tr -s ' ' | sed 's/^ //')" = "$(date '+%-d %-m %y' | sed 's/ 0*/ /g')" ] ||
        return 1
    [ "$(od -An -tx1 -v -j17 -N31 "$file" | tr -d ' \n')" = "$(printf '%048d' 0)${type}000000000000" ] || return 1
    [ "$(dd if="$file" bs=1 skip=48 2>/dev/null)" = "$templates" ]
}
