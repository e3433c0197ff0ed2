# The machine's own package sources, read from its apt configuration: the
# scripts take every mirror address from here and never write one of their
# own. Sourced by scripts/build-windows-deps.sh and
# scripts/fresh_machine_test.sh; tested by tests/scripts/apt_sources_test.sh.

# The source files apt reads: the main list and the *.list and *.sources
# files of the parts folder (apt ignores files with other names).
machine_source_files() {
    local SL="" SP="" f
    eval "$(apt-config shell SL Dir::Etc::sourcelist/f SP Dir::Etc::sourceparts/d)"
    [ -z "$SL" ] || [ ! -f "$SL" ] || echo "$SL"
    for f in "${SP%/}"/*.list "${SP%/}"/*.sources; do
        [ -f "$f" ] && echo "$f"
    done
    return 0
}

# The binary ("deb") entries of the files given, in one-line (*.list) or
# deb822 (*.sources) format, one line per address and suite, the fields
# separated by the unit separator (\037; a tab would let `read` merge empty
# fields): URI, SUITE, COMPONENTS, SIGNED-BY, TRUSTED.
# SIGNED-BY is empty when the entry names no key; a key written into a
# deb822 entry itself keeps its lines, joined by "\n" (the two characters).
# TRUSTED is "yes" or empty. Disabled entries (Enabled: no) are left out.
binary_entries() {
    local f
    for f in "$@"; do
        case "$f" in
            *.sources) deb822_binary_entries "$f" ;;
            *) one_line_binary_entries "$f" ;;
        esac
    done
}

one_line_binary_entries() {
    awk '
        { sub(/#.*/, "") }
        $1 != "deb" { next }
        {
            key = ""; trusted = ""; i = 2
            if ($2 ~ /^\[/) {
                # Options: [name=value ...], spaces allowed after "[" and before "]".
                options = ""
                for (; i <= NF; i++) {
                    options = options " " $i
                    if ($i ~ /\]$/) { i++; break }
                }
                gsub(/[\[\]]/, " ", options)
                n = split(options, parts, " ")
                for (k = 1; k <= n; k++) {
                    if (tolower(parts[k]) ~ /^signed-by=/) key = substr(parts[k], 11)
                    if (tolower(parts[k]) == "trusted=yes") trusted = "yes"
                }
            }
            uri = $i; suite = $(i + 1); components = ""
            for (k = i + 2; k <= NF; k++) components = components (components == "" ? "" : " ") $k
            if (uri != "" && suite != "") printf "%s\037%s\037%s\037%s\037%s\n", uri, suite, components, key, trusted
        }
    ' "$1"
}

deb822_binary_entries() {
    awk '
        function flush(   nu, ns, u, s, uris, suites, has_deb, types, k, nt) {
            if (nfields > 0 && tolower(field["enabled"]) != "no") {
                nt = split(field["types"], types, /[ \t]+/)
                has_deb = 0
                for (k = 1; k <= nt; k++) if (types[k] == "deb") has_deb = 1
                if (has_deb) {
                    nu = split(field["uris"], uris, /[ \t]+/)
                    ns = split(field["suites"], suites, /[ \t]+/)
                    for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++) if (uris[u] != "" && suites[s] != "")
                        printf "%s\037%s\037%s\037%s\037%s\n", uris[u], suites[s], field["components"],
                            field["signed-by"], tolower(field["trusted"]) == "yes" ? "yes" : ""
                }
            }
            split("", field)
            nfields = 0
            name = ""
        }
        /^#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]/ {
            # A continuation line: a key written into the entry keeps its lines.
            if (name == "signed-by") field[name] = field[name] (field[name] == "" ? "" : "\\n") $0
            else if (name != "") { line = $0; sub(/^[ \t]+/, "", line); field[name] = field[name] " " line }
            next
        }
        {
            colon = index($0, ":")
            if (colon == 0) next
            name = tolower(substr($0, 1, colon - 1))
            value = substr($0, colon + 1)
            sub(/^[ \t]+/, "", value); sub(/[ \t]+$/, "", value)
            field[name] = value
            nfields++
        }
        END { flush() }
    ' "$1"
}

# deb822 deb-src entries for the suites named in $1 (space-separated), made
# from the binary entries of the files that follow: the same addresses,
# suites, components and signing keys. Prints nothing when no binary entry
# has one of those suites.
deb_src_entries() {
    local wanted=" $1 " uri suite components key trusted seen=" "
    shift
    while IFS=$'\037' read -r uri suite components key trusted; do
        [[ "$wanted" == *" $suite "* ]] || continue
        [[ "$seen" != *" $uri|$suite "* ]] || continue
        seen+="$uri|$suite "
        echo "Types: deb-src"
        echo "URIs: $uri"
        echo "Suites: $suite"
        echo "Components: ${components:-main}"
        case "$key" in
            "") ;;
            [[:space:]]*) printf 'Signed-By:\n%b\n' "$key" ;; # a key written into the entry, line by line
            *) echo "Signed-By: $key" ;;
        esac
        [ -z "$trusted" ] || echo "Trusted: yes"
        echo
    done < <(binary_entries "$@")
}

# The address and key ("URI<TAB>SIGNED-BY") of the first binary entry that
# serves suite $1 with component main, from the files that follow; fails
# when there is none.
mirror_of_suite() {
    local suite=$1 uri s components key trusted
    shift
    while IFS=$'\037' read -r uri s components key trusted; do
        if [ "$s" = "$suite" ] && [[ " $components " == *" main "* ]]; then
            printf '%s\t%s\n' "$uri" "$key"
            return 0
        fi
    done < <(binary_entries "$@")
    return 1
}
