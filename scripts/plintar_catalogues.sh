#!/usr/bin/env bash
# plintar's message catalogues ("vkr"): the template extracted from the code
# and the translations beside it, one <lang>.po per language.
#
#   scripts/plintar_catalogues.sh update       re-extract config_tool/lng/vkr.pot from the code and
#                                              merge it into every <lang>.po (new texts come untranslated)
#   scripts/plintar_catalogues.sh check        fail unless every .po holds a translation of every text
#                                              the code passes through the translation lookup, and
#                                              keeps the rules of scripts/lib/plintar_catalogue_rules.py
#   scripts/plintar_catalogues.sh extract OUT  write a freshly extracted template to OUT
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lng="$root/config_tool/lng"

# The translation lookups plintar uses: _() and wxGetTranslation for texts,
# wxTRANSLATE for texts looked up later, and the toolkit's plural and
# context forms should they appear.
extract() {
    local out=$1
    (cd "$root" && find config_tool -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
        xgettext --files-from=- --output="$out" --language=C++ --from-code=UTF-8 \
            --keyword=_ --keyword=wxTRANSLATE --keyword=wxGetTranslation:1 --keyword=wxPLURAL:1,2 \
            --keyword=wxGETTEXT_IN_CONTEXT:1c,2 --keyword=wxTRANSLATE_IN_CONTEXT:1c,2 \
            --keyword=wxGETTEXT_IN_CONTEXT_PLURAL:1c,2,3 --add-comments=TRANSLATORS: \
            --add-location=file --sort-by-file --package-name=plintar \
            --msgid-bugs-address=support@vaskor.example)
    # A header of our own; the creation date, which changes on every run and
    # says nothing about the texts, is left out.
    sed -i -e '1,4c # Texts of plintar, the Zorbix/Quenta configuration tool, for translation.\
# Made by scripts/plintar_catalogues.sh update: do not edit by hand.' \
        -e '/^"POT-Creation-Date:/d' "$out"
}

case "${1:-}" in
extract)
    extract "${2:?output file}"
    ;;
update)
    extract "$lng/vkr.pot"
    for po in "$lng"/*.po; do
        msgmerge --quiet --update --backup=none --no-fuzzy-matching "$po" "$lng/vkr.pot"
    done
    echo "Updated $lng; now translate what 'scripts/plintar_catalogues.sh check' lists."
    ;;
check)
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    extract "$tmp/fresh.pot"
    status=0
    if ! msgcmp --use-untranslated "$lng/vkr.pot" "$tmp/fresh.pot" 2>"$tmp/err"; then
        echo "FAIL: vkr.pot misses texts of the code (run: scripts/plintar_catalogues.sh update)"
        cat "$tmp/err"
        status=1
    fi
    for po in "$lng"/*.po; do
        lang=$(basename "$po" .po)
        # Every text of the code has an entry, and no entry is fuzzy or empty.
        if ! msgcmp "$po" "$tmp/fresh.pot" 2>"$tmp/err"; then
            echo "FAIL: $lang.po lacks texts of the code"
            cat "$tmp/err"
            status=1
        fi
        if ! msgfmt --check --statistics -o /dev/null "$po" 2>"$tmp/stats"; then
            echo "FAIL: $lang.po does not compile"
            status=1
        fi
        if grep -Eq 'fuzzy|untranslated' "$tmp/stats"; then
            echo "FAIL: $lang.po: $(cat "$tmp/stats")"
            msgattrib --untranslated --only-fuzzy "$po" 2>/dev/null | grep '^msgid' || true
            msgattrib --untranslated "$po" 2>/dev/null | grep '^msgid' | grep -v '^msgid ""$' || true
            status=1
        fi
    done
    # Placeholders, accelerators, what stays as written, English left over.
    python3 "$root/scripts/lib/plintar_catalogue_rules.py" "$lng/vkr.pot" "$lng"/*.po || status=1
    [ $status -eq 0 ] && echo "ok: every text is translated in $(cd "$lng" && echo *.po)"
    exit $status
    ;;
*)
    sed -n '2,10p' "$0"
    exit 2
    ;;
esac
