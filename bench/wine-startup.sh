#!/usr/bin/env bash
# Tarvix.exe's size, and the time from CreateProcess to its splash on screen
# under Wine on a virtual X display with a warm wineserver (a prefix of its own
# under build/), against a bare Win32 window that the Windows build makes
# (bench/bare_window.cpp) and against Wine's own Notepad, all timed the same way
# in the same run by startup_probe.exe. Nothing is clicked: the program only
# shows its splash, gives way to its main window and is then ended.
#
#   bench/wine-startup.sh [--docs] [Tarvix.exe]     TARVIX_BENCH_RUNS=40 by default
#
# --docs writes the figures into docs/benchmarks.md, between the markers
# <!-- wine-startup --> and <!-- /wine-startup -->, and leaves the rest alone.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

winpath() { echo "Z:${1//\//\\}"; }

if [ "${1:-}" = --inside ]; then
    exe="$2" probe="$3" bare="$4" runs="$5" markdown="$6"
    echo "== inside Wine, from CreateProcess ($runs runs each, taking turns, after one to warm up)"
    busy() { awk '/^cpu / { print $2 + $3 + $4 + $7 + $8, $2 + $3 + $4 + $5 + $6 + $7 + $8 }' /proc/stat; }
    { cut -d' ' -f1-3 /proc/loadavg; busy; } >"$markdown.load"
    wine "$probe" --markdown "$(winpath "$markdown")" "$runs" "$(winpath "$bare")" "$(winpath "$exe")" \
        'C:\windows\system32\notepad.exe'
    { cut -d' ' -f1-3 /proc/loadavg; busy; } >>"$markdown.load"
    echo "== from the shell with the wineserver started by the run (3 runs each): until X maps the window"
    for target in "Bare window|$bare" "Form1|$exe"; do
        title="${target%%|*}" program="${target#*|}"
        for _ in 1 2 3; do
            wineserver -k 2>/dev/null || true
            wineserver -w 2>/dev/null || true
            t0=$(date +%s%N)
            wine "$program" >/dev/null 2>&1 &
            pid=$!
            # A cold start that shows nothing in 30 s counts as missing, not as a hang.
            until xwininfo -name "$title" 2>/dev/null | grep -q IsViewable; do
                [ $(( ($(date +%s%N) - t0) / 1000000 )) -lt 30000 ] || break
                sleep 0.002
            done
            echo $(( ($(date +%s%N) - t0) / 1000000 ))
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        done | sort -n | awk -v name="${program##*/}" '{ v[NR] = $1 } END { printf "  %-16s median %d ms (%d-%d)\n", name, v[2], v[1], v[3] }'
    done
    exit 0
fi

docs=0
if [ "${1:-}" = --docs ]; then
    docs=1
    shift
fi
exe="$(realpath "${1:-$repo/build/windows/Tarvix.exe}")"
bench_dir="$(dirname "$exe")/bench"
[ -d "$bench_dir" ] || bench_dir="$repo/build/windows/bench"
probe="$bench_dir/startup_probe.exe" bare="$bench_dir/bare_window.exe"
for f in "$exe" "$probe" "$bare"; do
    [ -f "$f" ] || { echo "missing $f: build first (make windows)" >&2; exit 1; }
done
out="$repo/build/bench"
mkdir -p "$out"
markdown="$out/wine-startup.md"
rm -f "$markdown" "$markdown.runs" "$markdown.load"

echo "== $(python3 "$repo/tests/windows/wine/check_footprint.py" "$exe" || true)"
export TARVIX_WINEPREFIX="${TARVIX_WINEPREFIX:-$repo/build/wineprefix-bench}"
"$repo/tests/windows/run-in-wine.sh" --bash "$repo/bench/wine-startup.sh" --inside "$exe" "$probe" "$bare" \
    "${TARVIX_BENCH_RUNS:-40}" "$markdown"

if [ "$docs" = 1 ]; then
    [ -s "$markdown" ] || { echo "no figures to write" >&2; exit 1; }
    PYTHONPATH="$repo/bench" python3 - "$repo/docs/benchmarks.md" "$markdown" "$(stat -c %s "$exe")" \
        "$(wine --version 2>/dev/null || echo Wine)" "${TARVIX_BENCH_RUNS:-40}" "$(nproc)" <<'PY'
import datetime, os, sys
from ratio_stats import ratio_line
path, figures, size, wine, runs, cores = sys.argv[1:]
times = {}
for line in open(figures + ".runs"):
    name, mapped, painted = line.split()
    times.setdefault(name, []).append((float(mapped), float(painted)))
load = open(figures + ".load").read().split("\n")
(b0, t0), (b1, t1) = (map(float, l.split()) for l in (load[1], load[3]))
busy = (b1 - b0) / (t1 - t0) * 100
goal = []
for k, what in ((0, "window mapped"), (1, "picture painted")):
    pairs = [(t[k], b[k]) for t, b in zip(times["Tarvix.exe"], times["bare_window.exe"]) if t[k] > 0 and b[k] > 0]
    goal.append("- " + ratio_line(f"Tarvix.exe against bare_window.exe, {what}", pairs, goal=1.1))
begin, end = "<!-- wine-startup -->", "<!-- /wine-startup -->"
section = "\n".join([
    begin,
    "## Tarvix.exe's start under Wine",
    "",
    "From `bench/wine-startup.sh --docs` (run so by `make bench`, `bench/run.sh`), %s, %s on Xvfb, "
    "a warm wineserver, %s runs of each program taking turns. *Mapped*: the window is visible, which is when "
    "Wine maps it on the X display. *Painted*: the screen at the window's centre shows what it keeps showing. "
    "The bare window is `bench/bare_window.cpp`: a class, one borderless window of the splash's size, "
    "painted white by its class brush. Tarvix.exe's size and imports: the section on its footprint." % (
        datetime.date.today().isoformat(), wine, runs),
    "The goal compares each run of Tarvix.exe with the bare window's run of the same round: the median of "
    "the per-round ratios, with a 95 %% interval bootstrapped over the rounds. "
    "Load: the machine (%s cores) is shared with other work building and testing at the same time; its load "
    "average was %s (1, 5, 15 min) before the batch and %s after it, and all cores together were %.0f %% busy "
    "over the batch (`/proc/stat`)." % (cores, load[0], load[2], busy),
    "",
    open(figures).read().strip(),
] + goal + [
    end,
])
text = open(path).read() if os.path.exists(path) else "# Benchmarks\n"
if begin in text and end in text:
    text = text[:text.index(begin)] + section + text[text.index(end) + len(end):]
else:
    text = text.rstrip("\n") + "\n\n" + section + "\n"
open(path, "w").write(text)
print("wrote the figures into", path)
PY
fi
