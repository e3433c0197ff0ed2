# Helpers for the installer tests under wine (sourced after wine_e2e.sh):
# msiexec, the Apps & Features entries, registry values, and the properties
# the package's source sets.

# A property's value as packaging/windows/zorbix-tools.wxs sets it: the tests
# compare the built package with its source rather than write the value again.
wxs_property() {
    sed -n 's/.*<Property Id="'"$1"'" Value="\([^"]*\)".*/\1/p' "$SOURCE_DIR/packaging/windows/zorbix-tools.wxs"
}

# msiexec with its log in the test's folder; sets MSI_STATUS.
msiexec() {
    MSI_STATUS=0
    wine msiexec "$@" /qn /l*v "$(windows_path "$WORK/msiexec.log")" >/dev/null 2>&1 || MSI_STATUS=$?
    wineserver -w
}

# reg.exe is asked for the 64-bit view of the registry (/reg:64), as a 64-bit
# Windows shows it: a 32-bit package's values are under WOW6432Node there.

# The uninstall entries of Zorbix Tools, one key a block: the key's values
# as "name<TAB>value" lines, a blank line after each key. Both the 64-bit
# Uninstall key and the one under WOW6432Node, where a 32-bit package's entry
# goes.
uninstall_keys() {
    { wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:64 2>/dev/null
      wine reg query 'HKLM\Software\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:64 2>/dev/null
    } | tr -d '\r' |
        awk '/^HKEY/ { if (name == "Zorbix Tools") printf "%s\n", block; name = ""; block = ""; next }
             /^    [A-Za-z]+ +REG_[A-Z_]+/ { field = $1; value = $0; sub(/^ +[A-Za-z]+ +REG_[A-Z_]+ +/, "", value)
                                            if (field == "DisplayName") name = value
                                            block = block field "\t" value "\n" }
             END { if (name == "Zorbix Tools") printf "%s\n", block }'
}
# The Apps & Features entries of the package: "name|version|publisher" lines.
entries() {
    uninstall_keys | awk -F'\t' '$1 == "DisplayName" { n = $2 } $1 == "DisplayVersion" { v = $2 }
                                 $1 == "Publisher" { p = $2 }
                                 /^$/ { if (n != "") print n "|" v "|" p; n = v = p = "" }'
}
# The entry's install location and links: "location|help link|about link".
entry_details() {
    uninstall_keys | awk -F'\t' '$1 == "InstallLocation" { l = $2 } $1 == "HelpLink" { h = $2 }
                                 $1 == "URLInfoAbout" { u = $2 } /^$/ { print l "|" h "|" u; l = h = u = "" }'
}

# The value $2 of registry key $1 (as reg.exe shows it), or nothing.
registry_value() {
    wine reg query "$1" /v "$2" /reg:64 2>/dev/null | tr -d '\r' |
        awk -v name="$2" '$1 == name { sub(/^ +[^ ]+ +REG_[A-Z_]+ +/, ""); print }'
}
