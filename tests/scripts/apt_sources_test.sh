#!/usr/bin/env bash
# The deb-src entries scripts/build-windows-deps.sh adds, made from the
# machine's own binary entries (scripts/lib/apt_sources.sh): from a one-line
# sources.list, from a deb822 .sources file, from both, and from a local
# mirror's entry. The entries carry the address, suite, components and key of
# the binary entry, and apt itself reads them as source entries of that
# address (apt-get update --print-uris, which fetches nothing). The fixtures'
# mirrors are local folders (file: addresses) that need not exist: nothing is
# fetched, and no network address is written here.
set -euo pipefail
: "${SOURCE_DIR:?source folder}"
source "$SOURCE_DIR/scripts/lib/apt_sources.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# --- Fixtures: what a machine may have in /etc/apt.
cat >"$work/sources.list" <<'LIST'
# the office mirror, with its own key
deb [ arch=amd64 signed-by=/usr/share/keyrings/office-mirror.gpg ] file:/srv/office-mirror/debian bookworm main contrib
deb-src file:/srv/office-mirror/debian bookworm main
deb file:/srv/office-mirror/debian-security bookworm-security main
deb [trusted=yes] file:/srv/office-mirror/debian bookworm-updates main # updates too
LIST
cat >"$work/debian.sources" <<'SOURCES'
Types: deb
URIs: file:/srv/lab-mirror/debian
 file:/srv/lab-mirror-2/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

# a disabled entry and the security suite give nothing
Types: deb
URIs: file:/srv/old-lab-mirror/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb
URIs: file:/srv/lab-mirror/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
cat >"$work/local.sources" <<'SOURCES'
Types: deb deb-src
URIs: file:/srv/debian-mirror
Suites: bookworm
Components: main non-free-firmware
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 bW9jayBrZXk=
 -----END PGP PUBLIC KEY BLOCK-----
SOURCES

# --- Expected entries, written out by hand.
one_line='Types: deb-src
URIs: file:/srv/office-mirror/debian
Suites: bookworm
Components: main contrib
Signed-By: /usr/share/keyrings/office-mirror.gpg

Types: deb-src
URIs: file:/srv/office-mirror/debian
Suites: bookworm-updates
Components: main
Trusted: yes
'
deb822='Types: deb-src
URIs: file:/srv/lab-mirror/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: file:/srv/lab-mirror/debian
Suites: bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: file:/srv/lab-mirror-2/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: file:/srv/lab-mirror-2/debian
Suites: bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
'
local_mirror='Types: deb-src
URIs: file:/srv/debian-mirror
Suites: bookworm
Components: main non-free-firmware
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 bW9jayBrZXk=
 -----END PGP PUBLIC KEY BLOCK-----
'

check() { # name, expected text, files...
    local name=$1 expected=$2 got
    shift 2
    got=$(deb_src_entries "bookworm bookworm-updates" "$@")
    if [ "$got" != "${expected%$'\n'}" ]; then
        fail "$name: entries differ (< expected, > made)"
        diff <(echo "${expected%$'\n'}") <(echo "$got") >&2 || true
    fi
}
check "one-line sources.list" "$one_line" "$work/sources.list"
check "deb822 .sources" "$deb822" "$work/debian.sources"
check "both formats" "$one_line
$deb822" "$work/sources.list" "$work/debian.sources"
check "local mirror" "$local_mirror" "$work/local.sources"
[ -z "$(deb_src_entries "trixie" "$work/sources.list" "$work/debian.sources")" ] ||
    fail "entries for a suite no binary entry has"

# --- apt reads the entries made from both formats as source entries of the
# machines' addresses.
mkdir -p "$work/parts" "$work/lists/partial"
: >"$work/empty.list"
deb_src_entries "bookworm bookworm-updates" "$work/sources.list" "$work/local.sources" >"$work/parts/made.sources"
uris=$(apt-get -o Dir::Etc::SourceList="$work/empty.list" -o Dir::Etc::SourceParts="$work/parts" \
    -o Dir::State::Lists="$work/lists" --print-uris update 2>&1 | grep -o "^'[^']*Sources[^']*'" | tr -d "'" |
    sed -E 's/\.(xz|gz|bz2|lzma|zst)$//' | sort)
expected_uris="file:/srv/debian-mirror/dists/bookworm/main/source/Sources
file:/srv/debian-mirror/dists/bookworm/non-free-firmware/source/Sources
file:/srv/office-mirror/debian/dists/bookworm-updates/main/source/Sources
file:/srv/office-mirror/debian/dists/bookworm/contrib/source/Sources
file:/srv/office-mirror/debian/dists/bookworm/main/source/Sources"
if [ "$uris" != "$expected_uris" ]; then
    fail "apt does not read the made entries as expected (< expected, > apt)"
    diff <(echo "$expected_uris") <(echo "$uris") >&2 || true
fi

# --- The mirror debootstrap gets: the first binary entry of the suite with main.
for case in "bookworm|$work/sources.list|file:/srv/office-mirror/debian	/usr/share/keyrings/office-mirror.gpg" \
    "bookworm|$work/debian.sources|file:/srv/lab-mirror/debian	/usr/share/keyrings/debian-archive-keyring.gpg" \
    "bookworm-security|$work/debian.sources|file:/srv/lab-mirror/debian-security	/usr/share/keyrings/debian-archive-keyring.gpg"; do
    IFS='|' read -r suite file expected <<<"$case"
    got=$(mirror_of_suite "$suite" "$file") || got="(none)"
    [ "$got" = "$expected" ] || fail "mirror of $suite in $(basename "$file"): '$got', expected '$expected'"
done
! mirror_of_suite trixie "$work/sources.list" "$work/debian.sources" >/dev/null ||
    fail "a mirror for a suite no entry has"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
