#!/usr/bin/env bash
# Footprint: the peak resident memory (VmHWM, read from /proc just before the
# program is ended) of the native tarvix, qshutdown, KShutdown and an idle Qt
# window, each shown for TARVIX_BENCH_SHOW_SECONDS (2) past its main window in
# the world of bench/linux-env.sh; the size on disk of each program and the
# shared libraries it loads (Tarvix.exe's: bench/windows-footprint.sh).
# Nothing is clicked.
#
#   bench/linux-footprint.sh [tarvix]
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="$(realpath "${1:-$repo/build/native/tarvix}")"
show=${TARVIX_BENCH_SHOW_SECONDS:-2}
# shellcheck source=linux-env.sh
. "$repo/bench/linux-env.sh"
bench_env_up
out="$repo/build/bench/linux-footprint.md"
rows="$BENCH_WORK/footprint.tsv"
: >"$rows"

# The size of a program file with its symbols and debug information taken off
# (Debian's packages ship them so; a RelWithDebInfo build does not).
stripped_size() {
    local tool="$1" copy
    copy="$BENCH_WORK/stripped.$(basename "$2")"
    cp -L "$2" "$copy"
    "$tool" --strip-all "$copy"
    stat -c %s "$copy"
}

# NAME TITLE FILE -- COMMAND...: shows it, reads its memory, ends it.
footprint() {
    local name="$1" title="$2" file="$3" pid hwm rss libs
    shift 4
    bench_spawn "$@"
    pid=$BENCH_LAST
    bench_wait_window "$pid" "$title" >/dev/null
    sleep "$show"
    hwm=$(awk '$1 == "VmHWM:" { print $2 }' /proc/"$pid"/status)
    rss=$(awk '$1 == "VmRSS:" { print $2 }' /proc/"$pid"/status)
    # Shared objects mapped, the program's own file left out.
    libs=$(awk -v self="$(readlink -f /proc/"$pid"/exe)" '$6 ~ /\.so/ && $6 != self { print $6 }' \
        /proc/"$pid"/maps | sort -u | wc -l)
    bench_stop "$pid"
    printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$hwm" "$rss" "$(stripped_size strip "$file")" "$libs" >>"$rows"
}

echo "== peak memory past the main window, ${show} s on screen"
footprint "tarvix" Tarvix "$exe" -- "$exe"
command -v qshutdown >/dev/null && footprint "qshutdown 1.7.4 (Qt 5)" "" "$(command -v qshutdown)" -- qshutdown
command -v kshutdown >/dev/null &&
    footprint "KShutdown 5.2 (Qt 5, KDE Frameworks)" "" "$(command -v kshutdown)" -- kshutdown
footprint "idle Qt 6 window (bench/idle_window.cpp)" idle_window "$bench_build/bench/idle_window" -- \
    "$bench_build/bench/idle_window"
bench_no_action

python3 - "$out" "$rows" "$show" <<'PY'
import sys
out, rows, show = sys.argv[1], sys.argv[2], sys.argv[3]
data = [l.rstrip("\n").split("\t") for l in open(rows)]
by = {d[0].split()[0]: d for d in data}
q = by.get("qshutdown")
idle = next(d for d in data if d[0].startswith("idle"))
def ratio(v, base):
    return f"{int(v) / int(base):.2f}" if base else "—"
lines = [
    "## Footprint, Linux build",
    "",
    "Produced by `bench/linux-footprint.sh` (run by `make bench`, `bench/run.sh`). Each program is started",
    f"in the same world as the start-up benchmark, shown for {show} s past its main window",
    "(`TARVIX_BENCH_SHOW_SECONDS`), then its peak resident memory is read as `VmHWM` from",
    "`/proc/PID/status` and it is ended by its pid; nothing is clicked. The idle Qt 6 window",
    "(`build/native/bench/idle_window`, a QLabel in a window) is the floor of the toolkit tarvix uses.",
    "Program file: its size with symbols and debug information stripped (`strip --strip-all` on a copy), as",
    "Debian ships its programs. Shared objects: distinct `.so` files in `/proc/PID/maps`.",
    "",
    "| Program | Peak RSS (VmHWM) | Ratio to qshutdown | Ratio to the idle Qt 6 window | RSS at the end | Program file, stripped | Shared objects mapped |",
    "|---|---|---|---|---|---|---|",
]
for name, hwm, rss, size, libs in data:
    lines.append(f"| {name} | {int(hwm) / 1024:.1f} MiB | {ratio(hwm, q[1] if q else None)} | "
                 f"{ratio(hwm, idle[1])} | {int(rss) / 1024:.1f} MiB | {int(size) / 1024:.0f} KiB | {libs} |")
lines += [
    "",
    "No goal: the figures compare tarvix with its peers and with the floor of its toolkit. Tarvix.exe's",
    "size and imports: its own section.",
]
open(out, "w").write("\n".join(lines) + "\n")
print("\n".join(l for l in lines if l.startswith("|")))
PY
"$repo/bench/doc-section.py" linux-footprint "$out"
