#!/usr/bin/env bash
# Before and after: two builds of tarvix, each counting down 10 minutes, side
# by side in the same seconds with the floor of bench/linux-idle.sh, in the
# world of bench/linux-env.sh. Each window of TARVIX_BENCH_IDLE_WINDOW (2) s is
# one pair; the ratios are medians of the TARVIX_BENCH_IDLE_PAIRS (40) per-pair
# ratios with a 95 % interval bootstrapped over the pairs. Not part of make
# bench: it compares a build with another, for instance a worktree of the
# commit before a change.
#
#   bench/linux-idle-ab.sh BEFORE-TARVIX AFTER-TARVIX
set -euo pipefail
[ $# = 2 ] || {
    sed -n '10p' "$0" >&2
    exit 2
}
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
before="$(realpath "$1")" after="$(realpath "$2")"
pairs=${TARVIX_BENCH_IDLE_PAIRS:-40}
window=${TARVIX_BENCH_IDLE_WINDOW:-2}
# shellcheck source=linux-env.sh
. "$repo/bench/linux-env.sh"
bench_env_up

# Each on a session bus of its own: on a shared one the second would only
# hand over to the first and end.
counting() {
    bench_bus "session-$1"
    bench_spawn env DBUS_SESSION_BUS_ADDRESS="$BENCH_BUS" "$2"
    local pid=$BENCH_LAST win
    win=$(bench_wait_window "$pid" Tarvix)
    bench_tarvix_type "$win" txtMin 10
    bench_tarvix_click "$win" main cmd_start
    COUNTING=$pid
}
counting before "$before"
a=$COUNTING
counting after "$after"
b=$COUNTING
bench_spawn "$bench_build/bench/status_floor"
f=$BENCH_LAST
bench_wait_window "$f" status_floor >/dev/null
sleep 3

cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { print s }'; }
load=$(cut -d' ' -f1-3 /proc/loadavg)
samples="$BENCH_WORK/ab.tsv"
for _ in $(seq "$pairs"); do
    a0=$(cpu "$a") b0=$(cpu "$b") f0=$(cpu "$f")
    sleep "$window"
    echo "$(($(cpu "$a") - a0)) $(($(cpu "$b") - b0)) $(($(cpu "$f") - f0))"
done >"$samples"
bench_no_action

PYTHONPATH="$repo/bench" python3 - "$samples" "$window" "$load" <<'PY'
import statistics, sys
from ratio_stats import bootstrap_median
samples, window, load = sys.argv[1], float(sys.argv[2]), sys.argv[3]
rows = [list(map(int, line.split())) for line in open(samples)]
ms = [statistics.median(r[i] for r in rows) / 1e6 / window for i in range(3)]
print(f"CPU, ms/s (median of {len(rows)} windows of {window:g} s; load average before {load}): "
      f"before {ms[0]:.3f}, after {ms[1]:.3f}, floor {ms[2]:.3f}")
for name, x, y in (("after against before", 1, 0), ("before against the floor", 0, 2),
                   ("after against the floor", 1, 2)):
    m, lo, hi = bootstrap_median([r[x] / r[y] for r in rows if r[y] > 0])
    print(f"- {name}: **{m:.2f}x**, 95 % interval {lo:.2f}–{hi:.2f}x")
PY
