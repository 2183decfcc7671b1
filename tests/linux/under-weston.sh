#!/usr/bin/env bash
# Runs a command on Qt's wayland platform under a headless weston of its own,
# with a private runtime folder, and ends weston afterwards:
#   under-weston.sh COMMAND [ARGS...]
# The command's exit code is the script's.
set -u
runtime="$(mktemp -d /tmp/tarvix-weston-XXXXXX)"
chmod 700 "$runtime"
socket="tarvix-weston-$$"
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    --no-config --width=1024 --height=768 --log="$runtime/weston.log" >/dev/null 2>&1 &
weston_pid=$!
cleanup() {
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
for _ in $(seq 200); do
    [ -S "$runtime/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.05
done
if ! [ -S "$runtime/$socket" ]; then
    echo "weston did not start:" >&2
    cat "$runtime/weston.log" >&2 2>/dev/null
    exit 1
fi
export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
# Qt's Wayland text input reaches for the seat's keyboard, and the headless
# compositor has no seat: the compose input method does without one.
export QT_IM_MODULE=compose
unset DISPLAY
"$@"
