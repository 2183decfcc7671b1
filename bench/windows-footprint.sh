#!/usr/bin/env bash
# Tarvix.exe on disk: its size and the DLLs of its import table, which the
# loader maps before wWinMain, against startup_probe.exe of the same build and
# toolchain (a small static C++ tool of the benchmarks, stripped the same way).
# Writes the section windows-footprint of docs/benchmarks.md; the ctest check
# tarvix_benchmarks_doc holds the DLLs stated there against the exe that is
# built, and both sizes to the goal.
#
#   bench/windows-footprint.sh [Tarvix.exe]
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="$(realpath "${1:-$repo/build/windows/Tarvix.exe}")"
probe="$(dirname "$exe")/bench/startup_probe.exe"
for f in "$exe" "$probe"; do
    [ -f "$f" ] || { echo "missing $f: build first (make windows)" >&2; exit 1; }
done
out="$repo/build/bench/windows-footprint.md"
mkdir -p "$(dirname "$out")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

stripped_size() {
    cp -L "$1" "$work/$(basename "$1")"
    x86_64-w64-mingw32-strip --strip-all "$work/$(basename "$1")"
    stat -c %s "$work/$(basename "$1")"
}
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }' | sort -f | paste -sd ' ')
verdict=met
python3 "$repo/tests/windows/wine/check_footprint.py" "$exe" >"$work/check" || verdict="not met"

python3 - "$out" "$(stat -c %s "$exe")" "$(stripped_size "$exe")" "$(stripped_size "$probe")" "$dlls" \
    "$verdict" "$(cat "$work/check")" <<'PY'
import sys
out, size, stripped, probe, dlls, verdict, check = sys.argv[1:]
size, stripped, probe = int(size), int(stripped), int(probe)
lines = [
    "## Footprint of Tarvix.exe",
    "",
    "Produced by `bench/windows-footprint.sh` (run by `make bench`, `bench/run.sh`). `build/windows/Tarvix.exe`",
    "(MinGW-w64, statically linked, stripped by its link) against `startup_probe.exe` from the same build and",
    "toolchain, a small static C++ tool of the benchmarks, stripped the same way (`x86_64-w64-mingw32-strip",
    "--strip-all` on a copy). DLLs imported: the import table (`x86_64-w64-mingw32-objdump -p`), what the",
    "loader maps before `wWinMain`. comctl32, shell32 and ole32 are delay-loaded (their first call loads them)",
    "and `powrprof.dll`, for standby and hibernation, is loaded from System32 only when needed; neither kind",
    "is in the import table. The ctest check `tarvix_benchmarks_doc` compares the DLLs in this table with",
    "the exe that is built and holds its size, and the one stated here, to the goal (the bytes vary with the",
    "MinGW-w64 release).",
    "",
    "| File | Size | Stripped | Ratio to startup_probe.exe | DLLs imported |",
    "|---|---|---|---|---|",
    f"| Tarvix.exe | {size} bytes | {stripped} bytes ({stripped / 1024:.0f} KiB) | {stripped / probe:.2f} | {dlls} |",
    f"| startup_probe.exe | — | {probe} bytes ({probe / 1024:.0f} KiB) | 1.00 | — |",
    "",
    f"Goal: at most 400 KiB (409,600 bytes), importing only Windows' own DLLs, none the splash does not need "
    f"(`tests/windows/wine/check_footprint.py`): **{verdict}** ({check.strip()}).",
]
open(out, "w").write("\n".join(lines) + "\n")
print("\n".join(lines[-6:]))
PY
"$repo/bench/doc-section.py" windows-footprint "$out"
