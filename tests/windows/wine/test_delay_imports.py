#!/usr/bin/env python3
"""The built exes can make their first delay-loaded call: every place the
delay-load helper writes lies in a writable section. A toolchain that links
those tables read-only (binutils 2.44) gives an exe that faults at its start;
the build mends it after the link, and this catches a build that did not.

  test_delay_imports.py Tarvix.exe windows_tests.exe ...
"""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "cmake"))
import delay_imports  # noqa: E402

EXES = []
# What Tarvix.exe loads at its first call rather than at its start.
DELAY_LOADED = {"comctl32.dll", "shell32.dll", "ole32.dll"}


def read_only_copy(data):
    """data with the write flag cleared on every section the helper writes to."""
    data = bytearray(data)
    image = delay_imports.Image(data)
    for _, rva in image.written_at_first_call():
        header = image.section(rva)[0]
        struct.pack_into("<I", data, header + 36, image.flags(header) & ~delay_imports.SCN_MEM_WRITE)
    return bytes(data)


class DelayImports(unittest.TestCase):
    def test_built_exes_write_only_where_writable(self):
        for path in EXES:
            with self.subTest(exe=os.path.basename(path)):
                with open(path, "rb") as f:
                    data = f.read()
                image = delay_imports.Image(data)
                places = image.written_at_first_call()
                # The step after the link keeps the linker's checksum true.
                stored, = struct.unpack_from("<I", data, image.opt + 64)
                self.assertIn(stored, (0, delay_imports.checksum(data, image.opt + 64)))
                dlls = {what.split()[0].lower() for what, _ in places}
                self.assertTrue(DELAY_LOADED <= dlls, "delay-loaded: %s" % sorted(dlls))
                self.assertEqual({}, image.read_only())

    def test_read_only_tables_are_found_and_mended(self):
        for path in EXES:
            with self.subTest(exe=os.path.basename(path)):
                with open(path, "rb") as f:
                    built = f.read()
                broken = read_only_copy(built)
                found = delay_imports.Image(broken).read_only()
                self.assertTrue(found, "a read-only delay-load table went unseen")
                mended, changed = delay_imports.fix(broken)
                self.assertEqual(sorted(name for _, name in found), sorted(changed))
                self.assertEqual({}, delay_imports.Image(mended).read_only())
                # Only the flags (and a checksum, when the image has one) change.
                self.assertTrue(mended == built, "bytes beside the section flags changed")

    def test_mending_a_sound_exe_changes_nothing(self):
        for path in EXES:
            with self.subTest(exe=os.path.basename(path)):
                with open(path, "rb") as f:
                    built = f.read()
                self.assertEqual((built, []), delay_imports.fix(built))

    def test_no_pe_image_is_refused(self):
        for data in (b"", b"MZ" + b"\0" * 62, b"not an exe at all" * 8):
            with self.subTest(data=data[:8]):
                with self.assertRaises((delay_imports.BadImage, struct.error)):
                    delay_imports.Image(data).read_only()


if __name__ == "__main__":
    EXES[:] = sys.argv[1:]
    if not EXES:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    unittest.main(argv=sys.argv[:1], verbosity=2)
