#!/usr/bin/env bash
# The native tarvix on a virtual X display: the time from exec to the splash
# window mapped (polled with xwininfo), five cold runs, and the peak resident
# memory of a run past the splash into the main window. The display has no
# session and no bus; nothing is clicked.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
exe="${1:-$repo/build/native/tarvix}"
# shellcheck source=../tests/linux/virtual-display.sh
. "$repo/tests/linux/virtual-display.sh"
start_virtual_display

echo "== tarvix: exec to splash mapped, 5 runs"
for i in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$exe" 2>/dev/null &
    pid=$!
    until xwininfo -root -tree 2>/dev/null | awk '/510x389/ {print $1}' | while read -r id; do
        xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo yes; done | grep -q yes; do
        sleep 0.002
    done
    end=$(date +%s%N)
    echo "run $i: $(((end - start) / 1000000)) ms"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done

echo "== tarvix: peak memory over 4 s (splash, then the main window)"
/usr/bin/time -f '%M KiB' timeout -s INT 4 "$exe" 2>&1 | tail -n 1
