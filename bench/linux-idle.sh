#!/usr/bin/env bash
# What a waiting run costs: over TARVIX_BENCH_IDLE_SECONDS (60) the CPU time
# and the wake-ups of the native tarvix while a 10 min countdown runs, of a
# second tarvix at rest in its main window, and of an idle Qt window that does
# nothing (bench/idle_window.cpp), all three side by side in the same seconds
# in the world of bench/linux-env.sh. The countdown is started by a click on
# "Starten" through the X server; it cannot come due before the end, and its
# logind is a mock on a private bus all the same.
#
#   bench/linux-idle.sh [tarvix]        TARVIX_BENCH_IDLE_SECONDS=10 for a quick run
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="$(realpath "${1:-$repo/build/native/tarvix}")"
seconds=${TARVIX_BENCH_IDLE_SECONDS:-60}
# shellcheck source=linux-env.sh
. "$repo/bench/linux-env.sh"
bench_env_up
out="$repo/build/bench/linux-idle.md"
hz=$(getconf CLK_TCK)

bench_spawn "$exe"
running=$BENCH_LAST
win=$(bench_wait_window "$running" Tarvix)
bench_tarvix_type "$win" txtMin 10
bench_tarvix_click "$win" main cmd_start
# The run holds logind's idle inhibitor: its Inhibit call says it started.
for _ in $(seq 500); do
    grep -q ' Inhibit ' "$BENCH_LOGIND_LOG" && break
    sleep 0.01
done
grep -q ' Inhibit ' "$BENCH_LOGIND_LOG" || {
    echo "the countdown did not start" >&2
    exit 1
}
bench_spawn "$exe"
resting=$BENCH_LAST
bench_wait_window "$resting" Tarvix >/dev/null
bench_spawn "$bench_build/bench/idle_window"
baseline=$BENCH_LAST
bench_wait_window "$baseline" idle_window >/dev/null
sleep 2  # past the first paint of each

pids=("$running" "$resting" "$baseline")
# "cpu-ticks cpu-ns voluntary involuntary threads" of a process, all its threads.
sample() {
    echo "$(bench_cpu_ticks "$1") $(cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { print s }')" \
        "$(bench_threads_sum "$1" voluntary_ctxt_switches) $(bench_threads_sum "$1" nonvoluntary_ctxt_switches)" \
        "$(ls /proc/"$1"/task | wc -l)"
}
declare -A before after
echo "== ${seconds} s: tarvix counting down, tarvix at rest, an idle Qt window"
t0=$(bench_now)
for p in "${pids[@]}"; do before[$p]="$(sample "$p")"; done
sleep "$seconds"
for p in "${pids[@]}"; do after[$p]="$(sample "$p")"; done
t1=$(bench_now)
for p in "${pids[@]}"; do
    kill -0 "$p" 2>/dev/null || {
        echo "a program ended during the measurement" >&2
        exit 1
    }
done
bench_no_action
for p in "${pids[@]}"; do bench_stop "$p"; done

python3 - "$out" "$seconds" "$hz" "$(((t1 - t0) / 1000000))" \
    "${before[$running]}" "${after[$running]}" "${before[$resting]}" "${after[$resting]}" \
    "${before[$baseline]}" "${after[$baseline]}" <<'PY'
import sys
out, seconds, hz, ms = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
samples = [list(map(int, a.split())) for a in sys.argv[5:]]
span = ms / 1000
names = ["tarvix, 10 min countdown running", "tarvix at rest, main window", "idle Qt 6 window (baseline)"]
figs = []
for i, name in enumerate(names):
    b, a = samples[2 * i], samples[2 * i + 1]
    figs.append((name, (a[0] - b[0]) * 1000 / hz / span, (a[1] - b[1]) / 1e6 / span,
                 (a[2] - b[2]) / span, (a[3] - b[3]) / span, a[4]))
base = figs[2]
# The running tarvix's own timers: Timer1 every second, one of the two blink timers every 500 ms.
events = 3
lines = [
    "## Idle cost while a run waits, Linux build",
    "",
    "Produced by `bench/linux-idle.sh` (run by `make bench`, `bench/run.sh`; `TARVIX_BENCH_IDLE_SECONDS`,",
    f"here {seconds}, shortens it). Three programs side by side on the virtual display, measured over the same",
    f"{span:.1f} s: tarvix with a 10 min countdown started by a click on \"Starten\", a second tarvix at rest,",
    "and `build/native/bench/idle_window`, a Qt 6 window that does nothing (the baseline). CPU: utime + stime",
    f"of `/proc/PID/stat` (clock ticks of 1/{hz} s), and the run time in `/proc/PID/task/*/schedstat` (ns);",
    "wake-ups: `voluntary_ctxt_switches` of `/proc/PID/task/*/status`, added up over all threads. The baseline",
    "wakes up so rarely that a ratio to it means nothing; each figure is given as the excess over it, and for",
    f"the running countdown also per event of its own timers ({events} a second: `Timer1` every second, one of the",
    "two blink timers every 500 ms).",
    "",
    "| Program | CPU, utime + stime | CPU, schedstat | Over the baseline | Per timer event | Wake-ups | Over the baseline | Per timer event | Involuntary switches | Threads |",
    "|---|---|---|---|---|---|---|---|---|---|",
]
for i, (name, cpu, sched, vol, invol, threads) in enumerate(figs):
    per = lambda v, unit: f"{v / events:.3f} {unit}".strip() if i == 0 else "—"
    lines.append(f"| {name} | {cpu:.2f} ms/s | {sched:.3f} ms/s | {sched - base[2]:+.3f} ms/s | "
                 f"{per(sched - base[2], 'ms')} | {vol:.2f}/s | {vol - base[3]:+.2f}/s | {per(vol - base[3], '')} | "
                 f"{invol:.2f}/s | {threads} |")
run = figs[0]
met = lambda ok: "**met**" if ok else "**not met**"
lines += [
    "",
    f"- The waiting countdown, all threads: {run[3]:.2f} wake-ups/s, goal ≤ 3.5/s: {met(run[3] <= 3.5)}; "
    f"{run[2]:.3f} ms CPU/s (schedstat), goal ≤ 0.5 ms/s: {met(run[2] <= 0.5)}",
]
open(out, "w").write("\n".join(lines) + "\n")
print("\n".join(lines[-7:]))
PY
"$repo/bench/doc-section.py" linux-idle "$out"
