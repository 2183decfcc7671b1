#!/usr/bin/env bash
# Tarvix.exe's size, and the time from process start to its splash on screen
# under Wine on a virtual X display (its own prefix under build/). Nothing is
# clicked: the program only shows its splash and is then ended.
#
#   bench/wine-startup.sh [Tarvix.exe]        TARVIX_BENCH_RUNS=20 by default
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

median() { sort -n | awk '{ v[NR] = $1 } END { printf "min %.0f ms, median %.0f ms, max %.0f ms", v[1], v[int((NR + 1) / 2)], v[NR] }'; }

# From the shell: `wine PROGRAM` until X shows its window (by title) mapped.
from_shell() {
    local title="$1" t0 t1 pid
    shift
    t0=$(date +%s%N)
    wine "$@" >/dev/null 2>&1 &
    pid=$!
    until xwininfo -name "$title" 2>/dev/null | grep -q IsViewable; do sleep 0.002; done
    t1=$(date +%s%N)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    while xwininfo -name "$title" >/dev/null 2>&1; do sleep 0.01; done
    echo $(( (t1 - t0) / 1000000 ))
}

if [ "${1:-}" = --inside ]; then
    exe="$2" probe="$3" runs="$4"
    wine "$probe" "Z:${exe//\//\\}" 2 >/dev/null  # warms the prefix and the page cache
    echo "== inside Wine, CreateProcess to the splash picture on screen (splash_probe.exe, $runs runs)"
    wine "$probe" "Z:${exe//\//\\}" "$runs"
    # The baseline is Wine's own Notepad, timed the same way in the same run.
    echo "== from the shell to the first window mapped on the X display (wineserver running, $runs runs each)"
    base=$(for _ in $(seq "$runs"); do from_shell "Untitled - Notepad" notepad; done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    ours=$(for _ in $(seq "$runs"); do from_shell Form1 "$exe"; done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    python3 -c "print(f'Wine Notepad median {$base} ms, Tarvix.exe splash median {$ours} ms, ratio {$ours/$base:.2f}x')"
    echo "== the same with the wineserver started by the run (3 runs)"
    for _ in 1 2 3; do
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
        from_shell Form1 "$exe"
    done | median
    echo
    exit 0
fi

exe="$(realpath "${1:-$repo/build/windows/Tarvix.exe}")"
probe="$(dirname "$exe")/bench/splash_probe.exe"
[ -f "$probe" ] || probe="$repo/build/windows/bench/splash_probe.exe"
for f in "$exe" "$probe"; do
    [ -f "$f" ] || { echo "missing $f: build first (make windows)" >&2; exit 1; }
done
echo "== Tarvix.exe: $(stat -c %s "$exe") bytes ($exe)"
export TARVIX_WINEPREFIX="${TARVIX_WINEPREFIX:-$repo/build/wineprefix-bench}"
exec "$repo/tests/windows/run-in-wine.sh" --bash "$repo/bench/wine-startup.sh" --inside "$exe" "$probe" \
    "${TARVIX_BENCH_RUNS:-20}"
