# Sourced by the bench's guest tests: pulls the bootloader's plug and plugs it
# in again (it then reads its memory file), waiting for the host each time:
# up to 180 s for each, which a busy host under emulation can need.

# Whether the host has the bootloader configured ("1"), sees it ("") or not (1).
bootloader_configuration() {
    local d
    for d in /sys/bus/usb/devices/*; do
        [ "$(cat "$d/idVendor" 2>/dev/null)" = 04d8 ] && [ "$(cat "$d/idProduct")" = 000b ] || continue
        cat "$d/bConfigurationValue"
        return 0
    done
    return 1
}

replug_bootloader() {
    local pid deadline
    pid=$(cat "$BOOTLOADER_PID_FILE")
    kill -USR1 "$pid"
    deadline=$((SECONDS + 180))
    while bootloader_configuration >/dev/null; do
        [ $SECONDS -lt $deadline ] || { echo "the bootloader did not go away" >&2; return 1; }
        sleep 0.1
    done
    kill -USR2 "$pid"
    deadline=$((SECONDS + 180))
    until [ "$(bootloader_configuration)" = 1 ]; do
        [ $SECONDS -lt $deadline ] || { echo "the bootloader did not come back" >&2; return 1; }
        sleep 0.1
    done
}
