# Sourced by the Linux benchmarks. bench_env_up gives the calling script, and
# everything it starts, a world of its own that ends when the script exits:
#
#  - a virtual X display (tests/linux/virtual-display.sh), no window manager;
#  - a private system bus and session bus (dbus-daemon, activating nothing),
#    with python3-dbusmock's logind on the system bus; every call it gets is
#    logged with its time to $BENCH_LOGIND_LOG, so the power action a program
#    hands over arrives there and nowhere else;
#  - a throwaway HOME and XDG folders under build/bench/, so that no program
#    reads or writes the user's settings (a peer with an autostarting timer in
#    its settings cannot pick it up);
#  - a PATH that starts with stubs of the power commands (shutdown, systemctl,
#    loginctl, ...), which only log to $BENCH_STUB_LOG.
#
# Helpers: bench_spawn CMD... (in the background, output to spawn.log, its pid in
# BENCH_LAST, ended with the rest); bench_wait_window PID [TITLE] (its first
# visible window); bench_watch_maps and bench_mapped_at SINCE ID... (when the X
# server mapped a window); bench_click, bench_tarvix_click and bench_tarvix_type
# (tarvix's controls found by its own layout table, build/native/bench/
# control_at); bench_cpu_ticks and bench_threads_sum (from /proc); bench_stop
# PID; bench_no_action (fails when anything reached logind's power methods or
# a stub).

bench_repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_build="${TARVIX_BUILD:-$bench_repo/build/native}"

bench_env_up() {
    # Before anything else could talk D-Bus: the real buses are out of reach.
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/tarvix-bench-system
    export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tarvix-bench-session
    unset DBUS_STARTER_ADDRESS DBUS_STARTER_BUS_TYPE

    mkdir -p "$bench_repo/build/bench"
    BENCH_WORK="$(mktemp -d "$bench_repo/build/bench/linux.XXXXXX")"
    BENCH_PIDS=()
    # shellcheck source=../tests/linux/virtual-display.sh
    . "$bench_repo/tests/linux/virtual-display.sh"
    start_virtual_display
    # virtual-display.sh pointed the buses nowhere; they come back below.
    trap bench_env_down EXIT
    local _
    for _ in $(seq 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.05
    done

    local home="$BENCH_WORK/home"
    mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/.local/state" "$BENCH_WORK/runtime"
    chmod 700 "$BENCH_WORK/runtime"
    export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
    export XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$BENCH_WORK/runtime"
    unset XDG_SESSION_ID XDG_CURRENT_DESKTOP XDG_SESSION_TYPE KDE_FULL_SESSION DESKTOP_SESSION
    export LC_ALL=C.UTF-8 LANG=C.UTF-8

    local system session
    bench_bus system
    system="$BENCH_BUS"
    bench_bus session
    session="$BENCH_BUS"
    BENCH_LOGIND_LOG="$BENCH_WORK/logind.log"
    DBUS_SYSTEM_BUS_ADDRESS="$system" /usr/bin/python3 -m dbusmock --template logind -l "$BENCH_LOGIND_LOG" \
        >/dev/null 2>&1 &
    BENCH_PIDS+=($!)
    for _ in $(seq 300); do
        /usr/bin/dbus-send --bus="$system" --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
            org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 && break
        sleep 0.05
    done
    /usr/bin/dbus-send --bus="$system" --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
        org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || {
        echo "the mocked logind did not come up" >&2
        return 1
    }
    export DBUS_SYSTEM_BUS_ADDRESS="$system" DBUS_SESSION_BUS_ADDRESS="$session"

    BENCH_STUB_LOG="$BENCH_WORK/stubs.log"
    : >"$BENCH_STUB_LOG"
    mkdir -p "$BENCH_WORK/stubs"
    local tool
    for tool in shutdown systemctl loginctl reboot poweroff halt pm-suspend pm-hibernate qdbus qdbus-qt5 dbus-send \
        gdbus sudo pkexec xdg-screensaver; do
        printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$BENCH_STUB_LOG" >"$BENCH_WORK/stubs/$tool"
        chmod +x "$BENCH_WORK/stubs/$tool"
    done
    export PATH="$BENCH_WORK/stubs:$PATH"
}

# A dbus-daemon that allows everything and activates nothing; its address in BENCH_BUS.
bench_bus() {
    local name="$1" dir="$BENCH_WORK/bus-$1"
    mkdir -p "$dir"
    cat >"$dir/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    /usr/bin/dbus-daemon --config-file="$dir/bus.conf" --nofork --print-address=3 3>"$dir/address" >/dev/null 2>&1 &
    BENCH_PIDS+=($!)
    local _
    for _ in $(seq 200); do
        [ -s "$dir/address" ] && break
        sleep 0.02
    done
    [ -s "$dir/address" ] || {
        echo "dbus-daemon for the $name bus did not start" >&2
        return 1
    }
    BENCH_BUS="$(head -n 1 "$dir/address")"
}

bench_env_down() {
    local pid i
    # Programs first, the buses and the mocked logind last.
    for ((i = ${#BENCH_PIDS[@]} - 1; i >= 0; i--)); do kill "${BENCH_PIDS[i]}" 2>/dev/null || true; done
    stop_virtual_display
    # The throwaway home, buses and logs go too, unless asked to stay.
    [ -n "${TARVIX_BENCH_KEEP:-}" ] || rm -rf "$BENCH_WORK"
    return 0
}

bench_spawn() {
    "$@" >>"$BENCH_WORK/spawn.log" 2>&1 &
    BENCH_LAST=$!
    BENCH_PIDS+=("$BENCH_LAST")
}

# From now on every top-level window mapped is logged with the time it was
# mapped to $BENCH_MAP_LOG ("ns window-id"); bench_mapped_at reads it.
bench_watch_maps() {
    BENCH_MAP_LOG="$BENCH_WORK/maps.log"
    : >"$BENCH_MAP_LOG"
    # xev writes each event as it comes; the time is taken as its line arrives.
    xev -root -event substructure 2>/dev/null | /usr/bin/python3 -u -c '
import re, sys, time
mapping = False
for line in sys.stdin:
    m = re.search(r"event 0x[0-9a-f]+, window (0x[0-9a-f]+), override", line)
    if m and mapping:
        print(time.time_ns(), int(m.group(1), 16), flush=True)
    mapping = line.startswith("MapNotify")' >>"$BENCH_MAP_LOG" &
    BENCH_PIDS+=($!)
    sleep 0.3
}

# The earliest time (ns) after SINCE (ns) at which one of the windows (decimal
# ids, as xdotool gives them) was mapped. The server hands the ids of an ended
# client to the next one, hence SINCE.
bench_mapped_at() {
    local since="$1" id t best= _
    shift
    for id in "$@"; do
        t=
        for _ in $(seq 100); do
            t="$(awk -v w="$id" -v s="$since" '$2 == w && $1 >= s { print $1; exit }' "$BENCH_MAP_LOG")"
            [ -n "$t" ] && break
            sleep 0.01
        done
        [ -n "$t" ] && { [ -z "$best" ] || [ "$t" -lt "$best" ]; } && best=$t
    done
    echo "$best"
}

bench_now() {
    date +%s%N
}

# The id of the first visible top-level window of PID (with title NAME when
# given); waits up to 30 s. Prints nothing on time-out.
bench_wait_window() {
    local pid="$1" name="${2:-}" id _
    for _ in $(seq 15000); do
        if [ -n "$name" ]; then
            id="$(xdotool search --all --onlyvisible --pid "$pid" --name "^$name\$" 2>/dev/null | head -n 1 || true)"
        else
            id="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)"
        fi
        [ -n "$id" ] && {
            echo "$id"
            return 0
        }
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.002
    done
    return 1
}

# A left click at X Y of a window's client area, through the X server as a mouse gives it.
bench_click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# A button of tarvix's window (start, main, frmAbout) clicked through the X
# server, at the centre the program's own layout table gives it.
bench_tarvix_click() {
    local win="$1" form="$2" name="$3" x y
    read -r x y < <("$bench_build/bench/control_at" "$form" "$name")
    bench_click "$win" "$x" "$y"
}

# A number from 10 to 59 typed into a time field of tarvix's main window, by
# mouse and keys as a user does it: the field emptied, then both digits, which
# stand as typed in the focused field and count when the run starts.
bench_tarvix_type() {
    local win="$1" field="$2" digits="$3"
    bench_tarvix_click "$win" main "$field"
    xdotool key --delay 20 End BackSpace BackSpace "${digits:0:1}" "${digits:1:1}"
}

# FIELD (a count such as voluntary_ctxt_switches) added up over every thread of PID.
bench_threads_sum() {
    local pid="$1" field="$2"
    cat /proc/"$pid"/task/*/status 2>/dev/null | awk -v f="$field:" '$1 == f { s += $2 } END { print s + 0 }'
}

# CPU time of PID, all threads, in clock ticks (utime + stime).
bench_cpu_ticks() {
    # The name in field 2 may hold blanks: count from after its closing bracket.
    sed 's/.*) //' /proc/"$1"/stat | awk '{ print $12 + $13 }'
}

bench_stop() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# Power methods that reached the mocked logind, and the stubs' log.
bench_power_calls() {
    grep -E ' (PowerOff|Reboot|Suspend|Hibernate|HybridSleep|SuspendThenHibernate|Halt|Lock|Terminate|KillSession|LockSessions|TerminateSession|TerminateUser)\b' \
        "$BENCH_LOGIND_LOG" 2>/dev/null || true
}

# Fails when a program handed over anything: no peer may act, and neither may
# a measured tarvix outside the firing benchmark.
bench_no_action() {
    local calls
    calls="$(bench_power_calls)$(cat "$BENCH_STUB_LOG")"
    if [ -n "$calls" ]; then
        echo "unexpected power action (mocked, nothing happened): $calls" >&2
        return 1
    fi
}
