#!/usr/bin/env python3
"""Checks what Tarvix.exe costs before its splash shows, from Linux, stdlib only:
its size, and the libraries the loader maps before wWinMain (its import table).

  check_footprint.py Tarvix.exe

Only Windows' own libraries, and of those only the ones the splash needs: the
common controls and the shell are delay-loaded, since comctl32's start-up code
alone loads the display driver and the theme library before wWinMain, and so
is COM, which with its own libraries is needed only to decode the picture.
Exit code 0 when it holds, 1 when not, 2 when the file is no PE image.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_version_resource import PE, BadImage  # noqa: E402

MAX_BYTES = 400 * 1024
ALLOWED = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "msvcrt.dll"}
DELAY_LOADED = {"comctl32.dll", "shell32.dll", "ole32.dll"}


def imports(pe):
    """The libraries of the import table, in its order."""
    names = []
    rva, _ = pe.directory(1)
    at = pe.offset(rva)
    while True:
        name_rva, = struct.unpack_from("<I", pe.data, at + 12)
        if not name_rva:
            return names
        start = pe.offset(name_rva)
        names.append(pe.data[start:pe.data.index(b"\0", start)].decode("ascii"))
        at += 20


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path = argv[1]
    with open(path, "rb") as f:
        data = f.read()
    try:
        dlls = imports(PE(data))
    except (BadImage, struct.error) as e:
        print("%s: %s" % (path, e), file=sys.stderr)
        return 2
    problems = []
    if len(data) > MAX_BYTES:
        problems.append("%d bytes, more than %d" % (len(data), MAX_BYTES))
    for dll in dlls:
        if dll.lower() in DELAY_LOADED:
            problems.append("%s is imported at the start; it is meant to load at its first call" % dll)
        elif dll.lower() not in ALLOWED:
            problems.append("%s is imported: not one the splash needs from Windows" % dll)
    for p in problems:
        print("%s: %s" % (os.path.basename(path), p))
    if not problems:
        print("%s: %d bytes, imports %s" % (os.path.basename(path), len(data), ", ".join(dlls)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
