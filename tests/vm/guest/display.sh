# Sourced by the bench's window tests: a virtual display of their own.
# xvfb-run costs many processes, which are slow under emulation; this starts
# Xvfb directly (local connections need no cookie) and waits for its socket.
if [ -z "${DISPLAY:-}" ]; then
    Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
    export DISPLAY=:7
    for _ in $(seq 600); do
        [ -S /tmp/.X11-unix/X7 ] && break
        sleep 0.1
    done
    [ -S /tmp/.X11-unix/X7 ] || { echo "FAIL: Xvfb did not start" >&2; cat /tmp/xvfb.log >&2; exit 1; }
fi

# Waits for plintar's settings window (under emulation on a busy host GTK can
# take minutes to show one), checks that its title is $1, and presses Save
# (the default button) once the window takes the focus, which it may not do
# while the program is still busy starting. Leaves the window in PLINTAR_WINDOW.
# Uses the test's fail().
save_in_plintar_window() {
    local expected=$1 started=$SECONDS title deadline
    PLINTAR_WINDOW=$(timeout 360 xdotool search --sync --onlyvisible --name "^Vaskor Configuration Utility" |
        head -n 1) || fail "plintar's settings window did not appear within 360 s"
    echo "[$SECONDS s] plintar's window appeared after $((SECONDS - started)) s"
    title=$(xdotool getwindowname "$PLINTAR_WINDOW")
    [ "$title" = "$expected" ] || fail "plintar's window is titled '$title', expected '$expected'"
    deadline=$((SECONDS + 120))
    until xdotool windowfocus --sync "$PLINTAR_WINDOW" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "plintar's window takes no focus"
        sleep 0.2
    done
    xdotool key Return
}
