#!/usr/bin/env bash
# Reruns every measurement of docs/benchmarks.md from the current build, in one
# run: each section is written anew with its figures, their goals, met or not,
# and the baseline measured in the same run beside them. A section that cannot
# be measured fails the run instead of leaving an older one standing.
set -euo pipefail
cd "$(dirname "$0")/.."
for f in build/native/tarvix build/native/bench/core_bench build/native/bench/status_floor build/windows/Tarvix.exe; do
    [ -e "$f" ] || { echo "missing $f: make bench builds it" >&2; exit 1; }
done
out=build/bench
mkdir -p "$out"
started=$(date +%s)

echo "== the build measured"
{
    echo "## This run"
    echo
    echo "Every section below was written by one run of \`make bench\` (\`bench/run.sh\`), $(date -u +%Y-%m-%d),"
    echo "on the build of commit \`$(git rev-parse --short HEAD)\`$(git diff --quiet HEAD -- src resources bench CMakeLists.txt cmake || echo ' with changes not yet committed'):"
    echo "\`build/native/tarvix\` $(stat -c %s build/native/tarvix) bytes, \`build/windows/Tarvix.exe\` $(stat -c %s build/windows/Tarvix.exe) bytes."
    echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, Linux $(uname -r),"
    echo "shared with other work (the load average before each loaded run is given where it matters)."
} >"$out/run.md"
bench/doc-section.py run "$out/run.md"

echo "== firing accuracy, simulated"
build/native/bench/firing_sim >"$out/firing-sim.md"
# Wherever the wall clock holds still, the countdown and the clock time fire
# within one tick interval of their moment.
python3 - "$out/firing-sim.md" <<'PY' | tee -a "$out/firing-sim.md"
import re, sys
worst = 0.0
for line in open(sys.argv[1]):
    cells = [c.strip() for c in line.strip().strip("|").split("|")]
    if len(cells) < 3 or not cells[0].startswith(("In:", "Um:")) or "wall clock" in cells[1]:
        continue
    worst = max([worst] + [abs(float(c.split("/")[0])) for c in cells[2:]])
print()
print(f"Goal: wherever the wall clock holds still, Tarvix fires within one tick interval (1 s) of its moment; "
      f"worst here {worst:.3f} s: **{'met' if worst <= 1.0 else 'not met'}**.")
PY
bench/doc-section.py firing-sim "$out/firing-sim.md"

# The native tarvix against its Debian peers and a minimal Qt 6 window, on a
# virtual display with private buses; Tarvix.exe against a bare Win32 window
# under Wine.
bench/linux-firing.sh
bench/linux-startup.sh
bench/wine-startup.sh --docs
bench/wine-idle.sh
bench/windows-footprint.sh
bench/linux-footprint.sh
bench/linux-idle.sh
if [ -x bench/linux-slow-bus.sh ]; then bench/linux-slow-bus.sh; fi

# Throughput is not what users feel; it comes last.
echo "== core event throughput"
bench=build/native/bench/core_bench
n=${TARVIX_BENCH_EVENTS:-100000}
repeats=15
for _ in $(seq "$repeats"); do "$bench" "$n"; done >"$out/core-runs.txt"
rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
python3 - "$out/core-runs.txt" "$n" "$repeats" "$(rss "$bench" 0)" "$(rss "$bench" "$n")" \
    "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')" \
    "$(sed -n 's/^CMAKE_CXX_COMPILER:FILEPATH=//p' build/native/CMakeCache.txt | xargs -r -I{} sh -c '{} --version | head -n 1')" \
    "$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' build/native/CMakeCache.txt)" <<'PY' | tee "$out/core-throughput.md"
import statistics, sys
runs, n, repeats, base, load, cpu, compiler, build = sys.argv[1:]
kinds = {}
for line in open(runs):
    f = line.split()
    if len(f) == 3:
        kinds.setdefault(f[0], []).append((int(f[1]), int(f[2])))
labels = {"edits": "a typed edit of a time field", "arrows": "an arrow click of a spinner",
          "ticks": "a tick of `Timer1` in a countdown"}
print("## Core event throughput and memory")
print()
print(f"Produced by `bench/run.sh` from `build/native/bench/core_bench {n}` ({build}, {compiler}), {repeats} runs")
print(f"on this machine ({cpu}): the core with a platform that does nothing handles {n} edits, {n} arrow clicks")
print("and then the ticks of a 23:59:59 countdown until it fires or has had as many, each kind timed inside the")
print("process (`steady_clock`) and counted as handled. The figure is absolute: no other program handles these")
print("events, and the process start that served as a baseline is bound by exec and the dynamic loader, not")
print("by the processor, so a ratio to it changed with the machine for the same binary. No goal.")
print()
print("| Event | Handled per run | ns per event: median of the runs (min–max) |")
print("|---|---|---|")
for kind, label in labels.items():
    v = kinds[kind]
    per = [ns / count for count, ns in v if count]
    print(f"| {label} | {v[0][0]} | {statistics.median(per):.0f} ({min(per):.0f}–{max(per):.0f}) |")
print()
grown = int(load) / int(base)
print(f"Peak RSS (`/usr/bin/time -f %M`): {base} KiB started with none, {load} KiB after all of them "
      f"({grown:.2f}x){': the events keep nothing' if grown < 1.05 else ''}.")
PY
bench/doc-section.py core-throughput "$out/core-throughput.md"
echo "== make bench: every section written in $(( $(date +%s) - started )) s"
