# Sourced by the scripts that run the Linux program without a display of the
# user's: start_virtual_display starts Xvfb on a free display number, exports
# DISPLAY and stops the server when the script exits. With `managed` it also
# starts openbox, where installed, so that the windows get their frames.
# Neither has a session: the buses point nowhere, so the program can reach
# neither logind nor a desktop from there.
start_virtual_display() {
    local fdfile
    fdfile="$(mktemp)"
    # -noreset: by default Xvfb resets when its last client leaves, and a
    # program that connects during the reset fails.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
    VIRTUAL_XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.05
    done
    if ! [ -s "$fdfile" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$(tr -d '\n' <"$fdfile")"
    rm -f "$fdfile"
    trap stop_virtual_display EXIT
    export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/session
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/system
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
    VIRTUAL_WM_PID=
    if [ "${1:-}" = managed ] && command -v openbox >/dev/null; then
        openbox --sm-disable >/dev/null 2>&1 &
        VIRTUAL_WM_PID=$!
        sleep 0.5
    fi
}

stop_virtual_display() {
    [ -n "${VIRTUAL_WM_PID:-}" ] && kill "$VIRTUAL_WM_PID" 2>/dev/null
    [ -n "${VIRTUAL_XVFB_PID:-}" ] && kill "$VIRTUAL_XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    return 0
}
