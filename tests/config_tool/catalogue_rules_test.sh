#!/usr/bin/env bash
# The catalogue rules catch each kind of fault: every shipped catalogue,
# copied and spoilt in one place at a time, must fail with that fault's
# message; the unspoilt copies pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rules="$root/scripts/lib/plintar_catalogue_rules.py"
pot="$root/config_tool/lng/vkr.pot"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0

python3 "$rules" "$pot" "$root"/config_tool/lng/*.po >"$tmp/out" ||
    { echo "FAIL: the shipped catalogues break the rules:"; cat "$tmp/out"; status=1; }

# catalogue | text as shipped | spoilt | the fault's message
cases=(
    'pl|msgstr "Dane techniczne"|msgstr "Technical data"|left in English: "Technical data"'
    'el|msgstr "Λήψη κάρτας"|msgstr "Card download"|left in English: "Card download"'
    'sv|msgstr "&Spara"|msgstr "&Sp&ara"|2 accelerators instead of 1'
    'it|msgstr "&Annulla"|msgstr "Annulla"|0 accelerators instead of 1'
    'pl|msgstr "&Anuluj"|msgstr "&Zamknij"|share the accelerator'
    'hu|msgstr "Mé&gse"|msgstr "&Mégse"|share the accelerator'
    'cs|(chyba %lu: %s).|(chyba %s: %lu).|placeholders'
    'fi|"Lyhennä sitä."|"Lyhennä sitä (%s)."|placeholders'
    'de|msgstr "DDD"|msgstr "ddd"|stored as written'
    'bg|msgstr "cr_dt.DDD"|msgstr "cr_dt.ДДД"|stored as written'
    'nl|"t - tijd van download\n"|"u - tijd van download\n"|placeholder letters'
    'da|msgstr "Tekniske data"|msgstr ""|not translated: "Technical data"'
)
for case in "${cases[@]}"; do
    IFS='|' read -r lang shipped spoilt message <<<"$case"
    mkdir -p "$tmp/case"
    po="$tmp/case/$lang.po"
    python3 - "$root/config_tool/lng/$lang.po" "$po" "$shipped" "$spoilt" <<'PY'
import sys
text = open(sys.argv[1], encoding="utf-8").read()
if sys.argv[3] not in text:
    sys.exit(f"{sys.argv[1]} no longer holds {sys.argv[3]}")
open(sys.argv[2], "w", encoding="utf-8").write(text.replace(sys.argv[3], sys.argv[4], 1))
PY
    if python3 "$rules" "$pot" "$po" >"$tmp/out"; then
        echo "FAIL: $lang.po with '$spoilt' passes the rules"
        status=1
    elif ! grep -qF "$message" "$tmp/out"; then
        echo "FAIL: $lang.po with '$spoilt': expected '$message', got:"
        cat "$tmp/out"
        status=1
    else
        echo "ok: $lang.po with '$spoilt': $(grep -F "$message" "$tmp/out" | head -n 1)"
    fi
    rm -rf "$tmp/case"
done
exit $status
