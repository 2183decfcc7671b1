#!/usr/bin/env bash
# Reruns the measurements. Each figure is a ratio against a baseline measured in
# the same run, so that the machine's speed cancels out.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/native/bench/core_bench
out=build/bench
mkdir -p "$out"
n=${TARVIX_BENCH_EVENTS:-100000}

echo "== firing accuracy, simulated"
build/native/bench/firing_sim | tee "$out/firing-sim.md"
bench/doc-section.py firing-sim "$out/firing-sim.md"

# The native tarvix against its Debian peers, on a virtual display with private
# buses; Tarvix.exe's start under Wine between the start-up and the footprint.
linux() { [ ! -x build/native/tarvix ] || bench/linux-$1.sh; }
linux firing
linux startup
if [ -f build/windows/Tarvix.exe ]; then
    bench/wine-startup.sh --docs
fi
linux footprint
linux idle

# Throughput is not what users feel; it comes last.
{
    echo "## Core event throughput and memory"
    echo
    echo "Produced by \`bench/run.sh\` with \`hyperfine -N\` and \`/usr/bin/time -f %M\` on"
    echo "\`build/native/bench/core_bench\`: $n edits, $n arrow clicks and $n countdown ticks against the same"
    echo "program started with none (the baseline, in the same run)."
    echo
    echo "| What | Baseline | With events | Ratio |"
    echo "|---|---|---|---|"
    hyperfine -N --warmup 5 --runs 30 --export-json "$out/core.json" "$bench 0" "$bench $n" >/dev/null
    python3 - "$out/core.json" "$n" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
base, load = r[0]["mean"], r[1]["mean"]
n = int(sys.argv[2])
print(f"| time (mean of 30) | {base*1e3:.2f} ms | {load*1e3:.2f} ms | {load/base:.1f}x "
      f"({(load-base)/(3*n)*1e9:.0f} ns per event) |")
PY
    rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
    base=$(rss "$bench" 0)
    load=$(rss "$bench" "$n")
    python3 -c "print(f'| peak RSS | {$base} KiB | {$load} KiB | {$load/$base:.2f}x |')"
} | tee "$out/core-throughput.md"
bench/doc-section.py core-throughput "$out/core-throughput.md"
