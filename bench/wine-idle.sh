#!/usr/bin/env bash
# What a waiting run of Tarvix.exe costs under Wine, on a virtual X display
# with a throwaway prefix under build/: its main window with a 10 min
# countdown started by a click on "Starten" (through the X server, at the
# centre the program's own layout table gives the controls:
# build/native/bench/control_at), beside bare_window.exe, which only shows a
# window. Two batches: TARVIX_BENCH_WINE_IDLE_SECONDS (30) of the CPU and the
# wake-ups of both processes and of the wineserver from /proc; then as long
# again with Wine's message trace (WINEDEBUG=+msg) on Tarvix.exe alone, for the
# timer messages it takes from its queue. The countdown is ended long before
# it comes due.
#
#   bench/wine-idle.sh [Tarvix.exe]
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ "${1:-}" = --inside ]; then
    exe="$2" bare="$3" out="$4" seconds="$5"
    control_at="$repo/build/native/bench/control_at"
    pids=()
    trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
    # The X window of a Win32 window holds its frame too: the client area
    # lies inside it, the frame as wide left, right and below.
    click_control() {
        local win="$1" name="$2" x y w h cw ch border
        read -r x y < <("$control_at" main "$name")
        eval "$(xdotool getwindowgeometry --shell "$win")"
        w=$WIDTH h=$HEIGHT
        cw=$(( (4230 + 7) / 15 )) ch=$(( (4365 + 7) / 15 ))
        border=$(( (w - cw) / 2 ))
        xdotool mousemove --window "$win" $(( border + x )) $(( h - border - ch + y )) click 1
    }
    window_of() {  # the X window with NAME, waiting up to 30 s
        local id _
        for _ in $(seq 3000); do
            id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
            [ -n "$id" ] && { echo "$id"; return 0; }
            sleep 0.01
        done
        return 1
    }
    start_countdown() {  # starts Tarvix.exe with WINEDEBUG=$1 and a countdown; its pid
        WINEDEBUG="$1" wine "$exe" >/dev/null 2>"$out.trace" &
        pids+=($!)
        local win
        win=$(window_of Tarvix) || { echo "Tarvix.exe showed no main window" >&2; return 1; }
        sleep 0.5
        click_control "$win" txtMin
        xdotool key --delay 20 End BackSpace BackSpace 1 0
        click_control "$win" cmd_start
        # The pointer then leaves the windows, as a user's hand leaves the mouse.
        xdotool mousemove 0 0
        xdotool getwindowpid "$win"
    }
    sample() { # "cpu-ns voluntary" of a process, all its threads
        echo "$(cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { print s }')" \
            "$(cat /proc/"$1"/task/*/status | awk '$1 == "voluntary_ctxt_switches:" { s += $2 } END { print s }')"
    }
    busy() { awk '/^cpu / { print $2 + $3 + $4 + $7 + $8, $2 + $3 + $4 + $5 + $6 + $7 + $8 }' /proc/stat; }

    wine "$bare" >/dev/null 2>&1 &
    pids+=($!)
    bwin=$(window_of "Bare window") || { echo "bare_window.exe showed no window" >&2; exit 1; }
    bpid=$(xdotool getwindowpid "$bwin")
    tpid=$(start_countdown -all | tail -n 1)
    server=$(pgrep -n -x wineserver || pgrep -n wineserver)
    sleep 3
    {
        echo "load $(cut -d' ' -f1-3 /proc/loadavg) $(busy)"
        echo "tarvix $(sample "$tpid")"; echo "bare $(sample "$bpid")"; echo "server $(sample "$server")"
        echo "at $(date +%s%N)"
        sleep "$seconds"
        echo "at $(date +%s%N)"
        echo "tarvix $(sample "$tpid")"; echo "bare $(sample "$bpid")"; echo "server $(sample "$server")"
        echo "load $(cut -d' ' -f1-3 /proc/loadavg) $(busy)"
    } >"$out"
    kill "$tpid" 2>/dev/null || true
    sleep 1
    # The trace: each message the program takes from its queue is one line.
    tpid=$(start_countdown +msg | tail -n 1)
    sleep 3
    : >"$out.trace"
    echo "trace-at $(date +%s%N)" >>"$out"
    sleep "$seconds"
    echo "trace-at $(date +%s%N)" >>"$out"
    # The timer messages of the window's own timers, taken from the queue.
    grep -ac "got type .* msg 113 " "$out.trace" | sed 's/^/timers /' >>"$out" || echo "timers 0" >>"$out"
    grep -a "got type .* msg 113 " "$out.trace" | grep -ao 'wp [0-9a-f]*' | sort | uniq -c | sed 's/^/ids /' >>"$out" || true
    kill "$tpid" 2>/dev/null || true
    exit 0
fi

exe="$(realpath "${1:-$repo/build/windows/Tarvix.exe}")"
bare="$(dirname "$exe")/bench/bare_window.exe"
[ -f "$bare" ] || bare="$repo/build/windows/bench/bare_window.exe"
for f in "$exe" "$bare" "$repo/build/native/bench/control_at"; do
    [ -e "$f" ] || { echo "missing $f: make bench builds it" >&2; exit 1; }
done
mkdir -p "$repo/build/bench"
raw="$repo/build/bench/wine-idle.txt"
out="$repo/build/bench/wine-idle.md"
seconds=${TARVIX_BENCH_WINE_IDLE_SECONDS:-30}
rm -f "$raw" "$raw.trace"
export TARVIX_WINEPREFIX="${TARVIX_WINEPREFIX:-$repo/build/wineprefix-bench}"
"$repo/tests/windows/run-in-wine.sh" --bash "$repo/bench/wine-idle.sh" --inside "$exe" "$bare" "$raw" "$seconds"

python3 - "$raw" "$out" "$seconds" "$(nproc)" "$(wine --version 2>/dev/null || echo Wine)" <<'PY'
import sys
raw, out, seconds, cores, wine = sys.argv[1:]
at, trace, s, loads, ids = [], [], {}, [], []
timers = 0
for line in open(raw):
    f = line.split()
    if f[0] == "at": at.append(int(f[1]))
    elif f[0] == "trace-at": trace.append(int(f[1]))
    elif f[0] == "load": loads.append(f[1:])
    elif f[0] == "timers": timers = int(f[1])
    elif f[0] == "ids": ids.append(f"{f[1]} × `wParam` {f[3]}")
    else: s.setdefault(f[0], []).append((int(f[1]), int(f[2])))
span = (at[1] - at[0]) / 1e9
tspan = (trace[1] - trace[0]) / 1e9
fig = {k: ((v[1][0] - v[0][0]) / 1e6 / span, (v[1][1] - v[0][1]) / span) for k, v in s.items()}
(b0, t0), (b1, t1) = (tuple(map(float, l[3:5])) for l in loads)
busy = (b1 - b0) / (t1 - t0) * 100
rate = timers / tspan
names = {"tarvix": "Tarvix.exe, 10 min countdown running", "bare": "bare_window.exe (bench/bare_window.cpp)",
         "server": "wineserver, serving both"}
lines = [
    "## Idle cost while a run waits, Tarvix.exe under Wine",
    "",
    f"Produced by `bench/wine-idle.sh` (run by `make bench`, `bench/run.sh`), {wine} on Xvfb, a throwaway prefix.",
    "Tarvix.exe with a 10 min countdown started by a click on \"Starten\" (through the X server, where the",
    "program's layout table puts the controls), beside `bare_window.exe`, which only shows a window; both are",
    f"measured over the same {span:.1f} s. CPU: the run time of all threads of each process",
    "(`/proc/PID/task/*/schedstat`); wake-ups: `voluntary_ctxt_switches`, added up over all threads (under Wine",
    "each message taken from the queue is a request to the wineserver, so a process wakes more often than it",
    "handles messages; the pointer leaves the windows after the click). Timer messages: a second run with Wine's message trace (`WINEDEBUG=+msg`) on Tarvix.exe",
    f"alone, over {tspan:.1f} s: every `WM_TIMER` (0x113) the program took from its queue.",
    f"Load: the machine ({cores} cores) is shared with other work building and testing at the same time; its",
    f"load average was {' '.join(loads[0][:3])} (1, 5, 15 min) before the batch and {' '.join(loads[1][:3])} after it,",
    f"and all cores together were {busy:.0f} % busy over the batch (`/proc/stat`).",
    "",
    "| Process | CPU | Wake-ups |",
    "|---|---|---|",
] + [f"| {names[k]} | {fig[k][0]:.3f} ms/s | {fig[k][1]:.2f}/s |" for k in ("tarvix", "bare", "server") if k in fig] + [
    "",
    f"- Tarvix.exe's waiting countdown: {rate:.2f} timer messages handled a second ({timers} in {tspan:.1f} s; "
    f"by timer id: {', '.join(ids) or 'none'}), goal 2/s (at most 2.05): {'**met**' if 0 < rate <= 2.05 else '**not met**'}",
    f"- Tarvix.exe's CPU beside the bare window's: {fig['tarvix'][0]:.3f} against {fig['bare'][0]:.3f} ms/s "
    f"(+{fig['tarvix'][0] - fig['bare'][0]:.3f} ms/s; the bare window wakes too rarely for a ratio). No goal.",
    "",
    "Most of Tarvix.exe's wake-ups are not its own: from the click on \"Starten\" on, Wine runs a loop in the",
    "program's thread about 86 times a second (an X `QueryPointer` and a few wineserver requests each round),",
    "in the build before one timer a window as in this one, while the trace shows no message but the timers'",
    "and the repaints. Its cause is not settled here; the goal counts the timer messages.",
]
open(out, "w").write("\n".join(lines) + "\n")
print("\n".join(lines[-2:]))
PY
"$repo/bench/doc-section.py" wine-idle "$out"
