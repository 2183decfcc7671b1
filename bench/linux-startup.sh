#!/usr/bin/env bash
# Start-up of the native tarvix on a virtual X display against Debian's
# qshutdown and KShutdown, timed the same way in the same run: from exec to
# the first window of the program mapped (the X server's MapNotify, as xev on
# the root window sees it), and for tarvix also to its main window mapped. Each run starts the program, times it and
# ends it by its pid; nothing is clicked, and every program runs in the world
# of bench/linux-env.sh (throwaway home, private buses with a mocked logind,
# power commands that only log). One warm-up run each, then
# TARVIX_BENCH_RUNS (40) runs, the programs taking turns: each round gives a
# pair of tarvix's splash and the minimal Qt window for the ratio.
#
#   bench/linux-startup.sh [tarvix]
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="$(realpath "${1:-$repo/build/native/tarvix}")"
runs=${TARVIX_BENCH_RUNS:-40}
# shellcheck source=linux-env.sh
. "$repo/bench/linux-env.sh"
bench_env_up
bench_watch_maps
out="$repo/build/bench/linux-startup.md"
times="$BENCH_WORK/startup.tsv"
: >"$times"

# Times one start: NAME TITLE -- COMMAND...; appends "NAME first-us [titled-us]",
# the second when TITLE is not empty.
time_start() {
    local name="$1" title="$2" t0 t1 t2 pid
    shift 3
    t0=$(bench_now)
    bench_spawn "$@"
    pid=$BENCH_LAST
    # Polling only says when to look; the times are the X server's map events.
    bench_wait_window "$pid" >/dev/null || {
        echo "$name showed no window" >&2
        return 1
    }
    sleep 0.05
    # shellcheck disable=SC2046
    t1=$(bench_mapped_at "$t0" $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true))
    t2=
    if [ -n "$title" ]; then
        t2=$(bench_mapped_at "$t0" "$(bench_wait_window "$pid" "$title")")
    fi
    bench_stop "$pid"
    echo "$name $(((t1 - t0) / 1000)) ${t2:+$(((t2 - t0) / 1000))}" >>"$times"
}

programs=(tarvix)
command -v qshutdown >/dev/null && programs+=(qshutdown)
command -v kshutdown >/dev/null && programs+=(kshutdown)
programs+=(qtwindow)
start_program() {
    case "$1" in
        qtwindow) time_start qtwindow "" -- "$bench_build/bench/idle_window" ;;
        tarvix) time_start tarvix Tarvix -- "$exe" ;;
        qshutdown) time_start qshutdown "" -- qshutdown ;;
        kshutdown) time_start kshutdown "" -- kshutdown ;;
    esac
}

echo "== exec to first window mapped: ${programs[*]}, $runs runs each"
for p in "${programs[@]}"; do start_program "$p"; done
: >"$times"  # the warm-up runs fill the page cache and write the peers' first settings
busy() { awk '/^cpu / { print $2 + $3 + $4 + $7 + $8, $2 + $3 + $4 + $5 + $6 + $7 + $8 }' /proc/stat; }
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
busy_before=$(busy)
for _ in $(seq "$runs"); do
    for p in "${programs[@]}"; do start_program "$p"; done
done
busy_after=$(busy)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
bench_no_action

PYTHONPATH="$repo/bench" python3 - "$out" "$times" "$runs" "$load_before" "$load_after" "$busy_before" "$busy_after" \
    "$(nproc)" <<'PY'
import glob, os, statistics, sys
from ratio_stats import ratio_line
out, times, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
load_before, load_after, cores = sys.argv[4], sys.argv[5], sys.argv[8]
(b0, t0), (b1, t1) = (map(float, a.split()) for a in sys.argv[6:8])
busy = (b1 - b0) / (t1 - t0) * 100
first, titled, after = {}, {}, {}
for line in open(times):
    f = line.split()
    first.setdefault(f[0], []).append(int(f[1]) / 1000)
    if len(f) > 2:
        titled.setdefault(f[0], []).append(int(f[2]) / 1000)
        after.setdefault(f[0], []).append((int(f[2]) - int(f[1])) / 1000)
def fig(v):
    return f"{statistics.median(v):.0f} ms ({min(v):.0f}–{max(v):.0f})"
def ratio(v, key):
    return f"{statistics.median(v) / statistics.median(first[key]):.2f}" if key in first else "—"
rows = [("tarvix: splash mapped", first["tarvix"]), ("tarvix: main window mapped", titled["tarvix"])]
# The splash's timer runs 800 ms; the main window is due 20 ms after it at most.
gap = after["tarvix"]
gap_row = f"| tarvix: splash mapped → main window mapped, every run (goal ≤ 820 ms) | {fig(gap)} | — | {'goal met' if max(gap) <= 820 else 'goal not met'} |"
names = {"qshutdown": "qshutdown 1.7.4 (Qt 5): first window mapped",
         "kshutdown": "KShutdown 5.2 (Qt 5, KDE Frameworks): first window mapped",
         "qtwindow": "minimal Qt 6 window (bench/idle_window.cpp): window mapped"}
for key, label in names.items():
    if key in first:
        rows.append((label, first[key]))
splash = ratio_line("tarvix's splash against the minimal Qt 6 window, exec → mapped",
                    list(zip(first["tarvix"], first["qtwindow"])), goal=1.1)
# What the peers' start depends on: a theme whose icon cache is older than its folders makes Qt read the folders.
def cache_state(theme):
    cache = os.path.join(theme, "icon-theme.cache")
    if not os.path.exists(cache):
        return "no cache"
    newest = max(os.path.getmtime(d) for d in [theme] + glob.glob(os.path.join(theme, "*")) if os.path.isdir(d))
    return "current" if os.path.getmtime(cache) >= newest else "stale"
themes = ", ".join(f"{os.path.basename(t)} {cache_state(t)}"
                   for t in sorted(glob.glob("/usr/share/icons/*")) if os.path.exists(os.path.join(t, "index.theme")))
lines = [
    "## Start-up, Linux build",
    "",
    "Produced by `bench/linux-startup.sh` (run by `make bench`, `bench/run.sh`; `TARVIX_BENCH_RUNS` runs,",
    f"here {runs}, after one warm-up run each, the programs taking turns). Each run starts the program from the",
    "shell on a virtual X display (Xvfb, no window manager); the time is the X server's MapNotify of the",
    "earliest window of the process on screen, as `xev -root -event substructure` receives it (the windows",
    "are found with `xdotool search --onlyvisible --pid PID`; tarvix's main window by its title \"Tarvix\").",
    "The program is then ended by its pid. Nothing is clicked. Every program gets a throwaway",
    "home, private buses with a mocked logind and a PATH of power-command stubs that only log (none was",
    "called). The minimal Qt 6 window (`build/native/bench/idle_window`, a QLabel in a window) is the floor",
    "of the toolkit tarvix uses. Median (min–max) from exec; ratios of the medians, and for the goal the",
    "median of the per-round ratios with a 95 % interval bootstrapped over the rounds.",
    f"Load: the machine ({cores} cores) is shared with other work building and testing at the same time; its",
    f"load average was {load_before} (1, 5, 15 min) before the batch and {load_after} after it, and all cores",
    f"together were {busy:.0f} % busy over the batch (`/proc/stat`).",
    "",
    "| What | Exec → mapped | Ratio to the minimal Qt 6 window | Ratio to qshutdown |",
    "|---|---|---|---|",
] + [f"| {label} | {fig(v)} | {ratio(v, 'qtwindow')} | {ratio(v, 'qshutdown')} |" for label, v in rows] + [gap_row] + [
    "",
    f"- {splash}",
    "",
    "The peers' ratio depends on the machine more than tarvix's: Qt 5 and the KDE Frameworks look up their",
    "icons at start, and a theme whose `icon-theme.cache` is older than its folders (or has none) is read",
    "folder by folder; on a machine with stale caches that alone doubles qshutdown's and KShutdown's start.",
    f"The caches here: {themes}. tarvix asks the theme for none of its icons.",
]
open(out, "w").write("\n".join(lines) + "\n")
print("\n".join(l for l in lines if l.startswith(("|", "-"))))
PY
"$repo/bench/doc-section.py" linux-startup "$out"
