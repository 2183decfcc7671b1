#!/usr/bin/env bash
# What a waiting run costs, side by side in the same seconds in the world of
# bench/linux-env.sh: the native tarvix while a 10 min countdown runs (started
# by a click on "Starten" through the X server), a second tarvix at rest in its
# main window, the floor of its toolkit for that countdown
# (bench/status_floor.cpp: the status line alone, painted the cheapest way),
# qshutdown and KShutdown each counting down their own 10 minutes, and an idle
# Qt window that does nothing (bench/idle_window.cpp). The programs are
# sampled together TARVIX_BENCH_IDLE_PAIRS (40) times over windows of
# TARVIX_BENCH_IDLE_WINDOW (2) s; each window gives one pair of tarvix and its
# floor. Every program is ended long before its countdown could come due, and
# their buses are private with a mocked logind and power commands that only
# log, so none could act even then.
#
#   bench/linux-idle.sh [tarvix]
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="$(realpath "${1:-$repo/build/native/tarvix}")"
pairs=${TARVIX_BENCH_IDLE_PAIRS:-40}
window=${TARVIX_BENCH_IDLE_WINDOW:-2}
# Ten minutes are never reached: the peers' countdowns began before the warm-up.
if (($(awk -v p="$pairs" -v w="$window" 'BEGIN { print (p * w > 420) }'))); then
    echo "at most 420 s of samples: the countdowns run 10 min" >&2
    exit 2
fi
# shellcheck source=linux-env.sh
. "$repo/bench/linux-env.sh"
bench_env_up
out="$repo/build/bench/linux-idle.md"
samples="$BENCH_WORK/idle.tsv"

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
# A second start on the same session bus would only hand over to the first
# instance and end; the resting one has a session bus of its own.
bench_bus session-resting
bench_spawn env DBUS_SESSION_BUS_ADDRESS="$BENCH_BUS" "$exe"
resting=$BENCH_LAST
bench_wait_window "$resting" Tarvix >/dev/null
bench_spawn "$bench_build/bench/status_floor"
floor=$BENCH_LAST
bench_wait_window "$floor" status_floor >/dev/null
bench_spawn "$bench_build/bench/idle_window"
baseline=$BENCH_LAST
bench_wait_window "$baseline" idle_window >/dev/null

names=(running resting floor baseline)
pids=("$running" "$resting" "$floor" "$baseline")
peers=""
if command -v qshutdown >/dev/null; then
    # Its countdown of 10 minutes, started with the program (-s).
    mkdir -p "$HOME/.qshutdown"
    printf '[Time]\ncountdown_minutes=10\ncountdown_at_startup=true\n[CheckBoxes]\ncountdown=true\n' \
        >"$HOME/.qshutdown/qshutdown.conf"
    bench_spawn qshutdown -s
    # Its main window's title counts the minutes while the countdown runs.
    for _ in $(seq 500); do
        xdotool search --onlyvisible --pid "$BENCH_LAST" --name ' in [0-9]+ minutes' >/dev/null 2>&1 && break
        sleep 0.02
    done
    xdotool search --onlyvisible --pid "$BENCH_LAST" --name ' in [0-9]+ minutes' >/dev/null 2>&1 || {
        echo "qshutdown's countdown did not start" >&2
        exit 1
    }
    names+=(qshutdown)
    pids+=("$BENCH_LAST")
    peers+=" qshutdown"
fi
if command -v kshutdown >/dev/null; then
    # KShutdown's own action that does nothing ("Show Message"), due in 10 minutes.
    bench_spawn kshutdown --test 10m
    bench_wait_window "$BENCH_LAST" >/dev/null
    names+=(kshutdown)
    pids+=("$BENCH_LAST")
    peers+=" kshutdown"
fi
sleep 3 # past the first paint of each

# "name cpu-ns voluntary involuntary threads" of a process, all its threads.
sample() {
    echo "$1 $(cat /proc/"$2"/task/*/schedstat | awk '{ s += $1 } END { print s }')" \
        "$(bench_threads_sum "$2" voluntary_ctxt_switches) $(bench_threads_sum "$2" nonvoluntary_ctxt_switches)" \
        "$(ls /proc/"$2"/task | wc -l)"
}
# The whole machine's busy share while the samples ran, from /proc/stat.
busy() { awk '/^cpu / { print $2 + $3 + $4 + $7 + $8, $2 + $3 + $4 + $5 + $6 + $7 + $8 }' /proc/stat; }
echo "== $pairs windows of $window s: tarvix counting down, tarvix at rest, the floor, an idle Qt window,$peers"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
busy_before=$(busy)
: >"$samples"
for i in $(seq 0 "$pairs"); do
    echo "at $(bench_now)" >>"$samples"
    for k in "${!pids[@]}"; do sample "${names[k]}" "${pids[k]}" >>"$samples"; done
    [ "$i" -lt "$pairs" ] && sleep "$window"
done
busy_after=$(busy)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
for p in "${pids[@]}"; do
    kill -0 "$p" 2>/dev/null || {
        echo "a program ended during the measurement" >&2
        exit 1
    }
done
bench_no_action
for p in "${pids[@]}"; do bench_stop "$p"; done

PYTHONPATH="$repo/bench" python3 - "$out" "$samples" "$pairs" "$window" "$load_before" "$load_after" \
    "$busy_before" "$busy_after" "$(nproc)" <<'PY'
import statistics, sys
from ratio_stats import bootstrap_median, ratio_line, verdict
out, samples, pairs, window, load_before, load_after, busy_before, busy_after, cores = sys.argv[1:]
b0, t0 = map(float, busy_before.split())
b1, t1 = map(float, busy_after.split())
busy = (b1 - b0) / (t1 - t0) * 100
cols = {}
stamps = []
for line in open(samples):
    f = line.split()
    if f[0] == "at":
        stamps.append(int(f[1]))
        continue
    cols.setdefault(f[0], []).append(list(map(int, f[1:])))
spans = [(b - a) / 1e9 for a, b in zip(stamps, stamps[1:])]
def per_window(name, field):
    v = cols[name]
    return [(v[i + 1][field] - v[i][field]) / spans[i] for i in range(len(spans))]
cpu = {n: [x / 1e6 for x in per_window(n, 0)] for n in cols}        # ms/s
wake = {n: per_window(n, 1) for n in cols}
invol = {n: per_window(n, 2) for n in cols}
threads = {n: cols[n][-1][3] for n in cols}
labels = {
    "running": "tarvix, 10 min countdown running",
    "floor": "floor: the status line alone (bench/status_floor.cpp)",
    "resting": "tarvix at rest, main window",
    "qshutdown": "qshutdown 1.7.4 (Qt 5), 10 min countdown",
    "kshutdown": "KShutdown 5.2 (Qt 5, KDE Frameworks), 10 min countdown",
    "baseline": "idle Qt 6 window, no timer (bench/idle_window.cpp)",
}
total = sum(spans)
def med(v):
    return statistics.median(v)
def ci(v):
    m, lo, hi = bootstrap_median(v)
    return f"{m:.3f} ({lo:.3f}–{hi:.3f})"
lines = [
    "## Idle cost while a run waits, Linux build",
    "",
    "Produced by `bench/linux-idle.sh` (run by `make bench`, `bench/run.sh`). Side by side on one virtual X display",
    "(Xvfb, no window manager), in the same seconds: tarvix with a 10 min countdown started by a click on",
    "\"Starten\" through the X server; its floor, `build/native/bench/status_floor`, a Qt 6 window of the main",
    "window's size that shows only the status line, in tarvix's place, font and colours, blinking red and brown",
    "every 500 ms and counting down every second, shaped once and repainting only the digits' glyphs in the",
    "text's box (the cheapest Qt painting with the same look); a second tarvix at rest; qshutdown and KShutdown",
    "each counting down their own 10 minutes (qshutdown started with `-s` and 10 countdown minutes in its",
    "settings, KShutdown with `--test 10m`, its action that only shows a message); and an idle Qt 6 window",
    "without a timer. All of them run with a throwaway home, private buses with a mocked logind and power",
    "commands that only log (none was called), and are ended long before their countdowns come due.",
    f"The programs are sampled together {pairs} times over windows of {window} s ({total:.1f} s in all); each window",
    "is one pair of tarvix and its floor. CPU: the run time of all threads in `/proc/PID/task/*/schedstat`;",
    "wake-ups: `voluntary_ctxt_switches` of `/proc/PID/task/*/status`, added up over all threads.",
    f"Load: the machine ({cores} cores) is shared with other work building and testing at the same time; its",
    f"load average was {load_before} (1, 5, 15 min) before the batch and {load_after} after it, and all cores",
    f"together were {busy:.0f} % busy over the batch (`/proc/stat`).",
    "",
    "| Program | CPU, ms/s: median of the windows (95 % interval) | Wake-ups/s: median (mean) | Involuntary switches/s | Threads |",
    "|---|---|---|---|---|",
]
for n in labels:
    if n not in cols:
        continue
    lines.append(f"| {labels[n]} | {ci(cpu[n])} | {med(wake[n]):.2f} ({statistics.mean(wake[n]):.2f}) | "
                 f"{statistics.mean(invol[n]):.2f} | {threads[n]} |")
pairs_cpu = list(zip(cpu["running"], cpu["floor"]))
# Over the whole batch: a window's few wake-ups make its own rate coarse.
wm = (cols["running"][-1][1] - cols["running"][0][1]) / total
lines += [
    "",
    "- " + ratio_line("tarvix's waiting countdown against its floor, CPU", pairs_cpu, goal=1.1),
    f"- tarvix's waiting countdown, all threads: {wm:.2f} wake-ups/s over the whole batch, "
    f"goal 2/s (at most 2.05): {'**met**' if wm <= 2.05 else '**not met**'}",
]
for peer in ("qshutdown", "kshutdown"):
    if peer in cols:
        lines.append("- " + ratio_line(f"{labels[peer]} against the floor, CPU (no goal)",
                                       list(zip(cpu[peer], cpu["floor"]))))
open(out, "w").write("\n".join(lines) + "\n")
print("\n".join(lines[-5:]))
PY
"$repo/bench/doc-section.py" linux-idle "$out"
