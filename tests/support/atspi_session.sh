# Sourced by the end-to-end tests that read the programs' windows as a screen
# reader does (tests/support/atspi_read.py): the accessibility interface
# (AT-SPI) on a D-Bus session of the test's own.
#
# `atspi_session "$@"`, called before the test does anything, runs the calling
# script again inside a new D-Bus session, with the accessibility bridge
# switched on (NO_AT_BRIDGE unset, whatever the caller set) and the sockets in
# a temporary folder; so a test works the same from CTest, scripts/test.sh or
# a shell. It then names the session's accessibility bus to the programs and
# to the reader: left to themselves they would take the bus named on the X
# display, which another test on the same display may have set.

ATSPI_READ="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/atspi_read.py"

atspi_session() {
    if [ -z "${ZORBIX_ATSPI_SESSION:-}" ]; then
        local runtime status=0
        command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is missing (package dbus)" >&2; exit 1; }
        /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
            { echo "FAIL: /usr/bin/python3 cannot import pyatspi (package python3-pyatspi)" >&2; exit 1; }
        runtime=$(mktemp -d /tmp/zorbix-atspi.XXXXXX)
        env -u NO_AT_BRIDGE -u AT_SPI_BUS_ADDRESS -u DBUS_SESSION_BUS_ADDRESS \
            ZORBIX_ATSPI_SESSION=1 XDG_RUNTIME_DIR="$runtime" \
            dbus-run-session -- bash "$0" "$@" || status=$?
        rm -rf "$runtime"
        exit "$status"
    fi
    if [ -z "${AT_SPI_BUS_ADDRESS:-}" ]; then
        AT_SPI_BUS_ADDRESS=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress | tr -d ' ')
        [ -n "$AT_SPI_BUS_ADDRESS" ] || { echo "FAIL: the accessibility bus did not start" >&2; exit 1; }
        export AT_SPI_BUS_ADDRESS
    fi
}

# atspi_read COMMAND PID [ARG...]: tests/support/atspi_read.py with the
# system's Python (another python3 earlier on PATH may lack pyatspi).
atspi_read() {
    /usr/bin/python3 "$ATSPI_READ" "$@"
}

# Waits up to $2 seconds for process $1 to show a message box and prints its
# texts as a screen reader reads them, one line each, buttons last.
atspi_box() {
    atspi_read box "$1" --timeout "${2:-30}"
}
