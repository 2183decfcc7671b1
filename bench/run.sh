#!/usr/bin/env bash
# Reruns the measurements. Each figure is a ratio against a baseline measured in
# the same run, so that the machine's speed cancels out.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/native/bench/core_bench
out=build/bench
mkdir -p "$out"
n=${TARVIX_BENCH_EVENTS:-100000}

echo "== core: $n edits, arrow clicks and countdown ticks, against process start alone"
hyperfine -N --warmup 5 --runs 30 --export-json "$out/core.json" "$bench 0" "$bench $n" >/dev/null
python3 - "$out/core.json" "$n" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
base, load = r[0]["mean"], r[1]["mean"]
n = int(sys.argv[2])
print(f"baseline {base*1e3:.2f} ms, with events {load*1e3:.2f} ms, ratio {load/base:.1f}x, "
      f"{(load-base)/(3*n)*1e9:.0f} ns per event")
PY

echo "== core: peak memory, against process start alone"
rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
base=$(rss "$bench" 0)
load=$(rss "$bench" "$n")
python3 -c "print(f'baseline {$base} KiB, with events {$load} KiB, ratio {$load/$base:.2f}x')"

echo "== firing accuracy, simulated"
build/native/bench/firing_sim | tee "$out/firing-sim.md"
bench/doc-section.py firing-sim "$out/firing-sim.md"

if [ -x bench/wine-startup.sh ] && [ -f build/windows/Tarvix.exe ]; then
    bench/wine-startup.sh
fi

# The native tarvix against its Debian peers, on a virtual display with private buses.
if [ -x build/native/tarvix ]; then
    for part in startup footprint firing idle; do
        bench/linux-$part.sh
    done
fi
