#!/usr/bin/env bash
# Firing accuracy of the native tarvix on its real timers: a 10 s countdown of
# "Herunterfahren", started by a click on "Starten" through the X server
# (xdotool on the virtual display), until logind's PowerOff call arrives, once
# on an idle machine and once with every core busy (stress-ng, which stops by
# itself). The logind is python3-dbusmock's, on a private system bus: the call
# is logged there with its time and does nothing else.
#
#   bench/linux-firing.sh [tarvix]      TARVIX_BENCH_LOAD_SECONDS=20: how long the load lasts
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="$(realpath "${1:-$repo/build/native/tarvix}")"
load_seconds=${TARVIX_BENCH_LOAD_SECONDS:-20}
# shellcheck source=linux-env.sh
. "$repo/bench/linux-env.sh"
bench_env_up
out="$repo/build/bench/linux-firing.md"
cores=$(nproc)

# One run; sets RESULT to "click-to-PowerOff-seconds end-after-PowerOff-ms
# PowerOff-calls load-average", the load average of the last minute before the click.
fire_once() {
    local load="$1" win t_click line t_fire n _ before loadavg
    # The mock keeps its log open: only the lines of this run count.
    before=$(wc -l <"$BENCH_LOGIND_LOG")
    since() { tail -n +"$((before + 1))" "$BENCH_LOGIND_LOG"; }
    bench_spawn "$exe"
    local pid=$BENCH_LAST
    win=$(bench_wait_window "$pid" Tarvix)
    bench_tarvix_type "$win" txtSek 10
    read -r x y < <("$bench_build/bench/control_at" main cmd_start)
    xdotool mousemove --window "$win" "$x" "$y"
    if [ "$load" = load ]; then
        stress-ng --cpu 0 --timeout "${load_seconds}s" --quiet >/dev/null 2>&1 &
        local stress=$!
        sleep 2  # every worker running before the click
    fi
    # The button acts on the release, which xdotool sends last, just before it
    # returns (without --delay it would wait 100 ms after it).
    read -r loadavg _ </proc/loadavg
    xdotool click --delay 0 1
    t_click=$(bench_now)
    line=
    for _ in $(seq 3000); do
        line=$(since | grep -m 1 ' PowerOff' || true)
        [ -n "$line" ] && break
        sleep 0.01
    done
    [ -n "$line" ] || {
        echo "no PowerOff within 30 s" >&2
        return 1
    }
    t_fire=${line%% *}
    # The program ends once it has handed the action over.
    for _ in $(seq 1000); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.005
    done
    local t_end
    t_end=$(bench_now)
    kill -0 "$pid" 2>/dev/null && t_end=0
    bench_stop "$pid"
    [ -n "${stress:-}" ] && wait "$stress" 2>/dev/null || true
    n=$(since | grep -c ' PowerOff' || true)
    RESULT=$(python3 -c "c=$t_click/1e9; f=$t_fire; e=$t_end/1e9
print(f'{f-c:.3f} {((e-f)*1e3) if e else -1:.0f} $n $loadavg')")
}

echo "== tarvix: 10 s countdown, click on Starten to PowerOff at the mocked logind"
fire_once idle
read -r idle idle_end idle_n idle_avg <<<"$RESULT"
echo "idle:   $idle s"
fire_once load
read -r busy busy_end busy_n busy_avg <<<"$RESULT"
echo "loaded: $busy s ($cores cores busy)"
bench_power_calls | grep -v PowerOff && exit 1
[ -s "$BENCH_STUB_LOG" ] && { cat "$BENCH_STUB_LOG"; exit 1; }

python3 - "$out" "$idle" "$idle_end" "$idle_n" "$idle_avg" "$busy" "$busy_end" "$busy_n" "$busy_avg" "$cores" \
    "$load_seconds" <<'PY'
import sys
out, idle, idle_end, idle_n, idle_avg, busy, busy_end, busy_n, busy_avg, cores, load = sys.argv[1:]
idle, busy = float(idle), float(busy)
goal = 11.0
def row(name, avg, t, end, n, ref):
    ok = "yes" if abs(t - goal) <= 0.5 else "**no**"
    end = f"{end} ms" if int(end) >= 0 else "still running"
    return f"| {name} | {avg} | {t:.3f} s | {t - goal:+.3f} s | {t / goal:.4f} | {ref} | {ok} | {n} | {end} |"
lines = [
    "## Firing accuracy, real time, Linux build",
    "",
    "Produced by `bench/linux-firing.sh` (run by `make bench`, `bench/run.sh`). The real `tarvix` runs on a",
    "virtual X display (Xvfb) with its system and session buses private (dbus-daemon) and python3-dbusmock's",
    "logind template on the system bus (`/usr/bin/python3 -m dbusmock --template logind -l LOG`). The",
    "benchmark chooses nothing (\"Herunterfahren\" is preselected), types 10 into the seconds field and clicks",
    "\"Starten\" with `xdotool` through the X server, at the centre the program's own layout table gives the",
    "button (`build/native/bench/control_at`). The figure is the time from the click to the PowerOff call in",
    "the mock's log (its own time stamp, milliseconds); the click's time is taken when `xdotool click --delay 0 1`",
    "returns, a few milliseconds after it sent the release that the button acts on. The loaded run keeps every core busy with",
    f"`stress-ng --cpu 0 --timeout {load}s` ({cores} workers on {cores} cores, started 2 s before the click,",
    "tarvix and stress-ng at the same priority). Goal: 11 ± 0.5 s (the countdown fires on the tick after",
    "00:00:00). The load average is the machine's (1 min) just before the click; the unloaded run adds no",
    "load of its own, whatever else runs on the machine.",
    "",
    "| Run | Load average before | Click → PowerOff | Error against 11 s | Ratio to 11 s | Ratio to the idle run | Within ± 0.5 s | PowerOff calls | Program ended after the call |",
    "|---|---|---|---|---|---|---|---|---|",
    row("no load of its own", idle_avg, idle, idle_end, idle_n, "1"),
    row(f"{cores} cores busy", busy_avg, busy, busy_end, busy_n, f"{busy / idle:.4f}"),
]
open(out, "w").write("\n".join(lines) + "\n")
print("\n".join(lines[-4:]))
PY
"$repo/bench/doc-section.py" linux-firing "$out"
