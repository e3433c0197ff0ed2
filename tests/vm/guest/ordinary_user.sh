# Sourced by the bench's guest tests: an ordinary user, "bench" (uid and gid
# 1000), made inside the guest. The host's /etc is read-only here, so its
# passwd and group files are copied with the user added (any other user of
# uid or gid 1000 left out) and bound over the originals.
BENCH_UID=1000
BENCH_HOME=/tmp/bench-home

make_ordinary_user() {
    local file
    for file in passwd group; do
        grep -v -E '^bench:|^[^:]*:[^:]*:1000:' "/etc/$file" >"/tmp/$file" || true
    done
    echo "bench:x:$BENCH_UID:$BENCH_UID:bench user:$BENCH_HOME:/bin/bash" >>/tmp/passwd
    echo "bench:x:$BENCH_UID:" >>/tmp/group
    mount --bind /tmp/passwd /etc/passwd
    mount --bind /tmp/group /etc/group
    mkdir -p "$BENCH_HOME"
    chown "$BENCH_UID:$BENCH_UID" "$BENCH_HOME"
}

# Runs a command as the user, without any group of root's, in the current folder.
as_user() {
    setpriv --reuid="$BENCH_UID" --regid="$BENCH_UID" --clear-groups \
        env HOME="$BENCH_HOME" USER=bench LOGNAME=bench "$@"
}
