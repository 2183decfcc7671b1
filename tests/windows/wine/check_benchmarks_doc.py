#!/usr/bin/env python3
"""Checks that docs/benchmarks.md states Tarvix.exe as it is built: the DLLs
of its import table in the section windows-footprint, read from the exe with
objdump -p of binutils-mingw-w64, and a size that, like the built one, keeps
to the goal. The bytes themselves differ from one MinGW-w64 release to the
next; the goal does not.

  check_benchmarks_doc.py Tarvix.exe docs/benchmarks.md [OBJDUMP]

Exit code 0 when both agree, 1 when not (make bench writes the section anew),
2 when the section or the tool is missing.
"""

import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_footprint import MAX_BYTES  # noqa: E402


def stated(doc):
    """(size, [dlls]) of the Tarvix.exe row of the section windows-footprint."""
    m = re.search(r"<!-- windows-footprint -->(.*?)<!-- /windows-footprint -->", doc, re.S)
    if not m:
        return None
    row = re.search(r"^\| Tarvix\.exe \| (\d+) bytes \|.*\| ([^|]*) \|$", m.group(1), re.M)
    if not row:
        return None
    return int(row.group(1)), row.group(2).split()


def imported(exe, objdump):
    out = subprocess.run([objdump, "-p", exe], stdout=subprocess.PIPE, check=True, text=True).stdout
    return sorted(re.findall(r"DLL Name: (\S+)", out), key=str.lower)


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    exe, doc_path = argv[1], argv[2]
    objdump = argv[3] if len(argv) == 4 else "x86_64-w64-mingw32-objdump"
    if not shutil.which(objdump):
        print("%s not found (make deps installs binutils-mingw-w64)" % objdump)
        return 2
    with open(doc_path, encoding="utf-8") as f:
        doc = stated(f.read())
    if doc is None:
        print("%s: no Tarvix.exe row in the section windows-footprint" % doc_path)
        return 2
    size, dlls = os.path.getsize(exe), imported(exe, objdump)
    problems = []
    for what, n in (("states", doc[0]), ("the built exe has", size)):
        if n > MAX_BYTES:
            problems.append("%s %d bytes, more than the goal's %d" % (what, n, MAX_BYTES))
    if sorted(doc[1], key=str.lower) != dlls:
        problems.append("states the imports %s, the built exe has %s" % (" ".join(doc[1]), " ".join(dlls)))
    for p in problems:
        print("%s: %s; make bench writes it anew" % (os.path.basename(doc_path), p))
    if not problems:
        print("%s: Tarvix.exe as built imports %s; %d bytes stated, %d built, at most %d"
              % (os.path.basename(doc_path), " ".join(dlls), doc[0], size, MAX_BYTES))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
