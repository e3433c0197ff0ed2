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
