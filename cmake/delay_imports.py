#!/usr/bin/env python3
"""Makes the memory that the delay-load helper writes writable in a PE image.

  delay_imports.py --fix   X.exe...   set the write flag where it is missing
  delay_imports.py --check X.exe...   only say whether it is there

At a delay-loaded library's first call the helper stores the module handle and
the resolved addresses into the image. binutils from 2.44 on marks .idata, where
dlltool's delay-load tables lie, read-only, and the exe faults at that first
call. The fix sets IMAGE_SCN_MEM_WRITE on the sections holding those tables and
leaves every other byte as it is (the checksum is made anew when there is one).
Exit code 0 when it holds (or was mended), 1 when --check finds a read-only
table, 2 when a file is no PE image.
"""

import array
import re
import struct
import sys

DELAY_IMPORT_DIRECTORY = 13
SCN_MEM_WRITE = 0x80000000
DESCRIPTOR = struct.Struct("<8I")
# Attributes 1, four RVAs, then no bound table, no unload table, no time stamp.
CANDIDATE = re.compile(b"(?=\\x01\\0\\0\\0.{16}\\0{12})", re.S)


class BadImage(Exception):
    pass


class Image:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise BadImage("no MZ header")
        pe, = struct.unpack_from("<I", data, 0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise BadImage("no PE signature")
        nsect, = struct.unpack_from("<H", data, pe + 6)
        opt_size, = struct.unpack_from("<H", data, pe + 20)
        self.opt = pe + 24
        magic, = struct.unpack_from("<H", data, self.opt)
        if magic == 0x20B:
            self.image_base, = struct.unpack_from("<Q", data, self.opt + 24)
            self.pointer, dirs = 8, self.opt + 112
        elif magic == 0x10B:
            self.image_base, = struct.unpack_from("<I", data, self.opt + 28)
            self.pointer, dirs = 4, self.opt + 96
        else:
            raise BadImage("unknown optional header magic 0x%x" % magic)
        ndirs, = struct.unpack_from("<I", data, dirs - 4)
        self.dirs = [struct.unpack_from("<II", data, dirs + 8 * i) for i in range(ndirs)]
        self.section_headers = [self.opt + opt_size + 40 * i for i in range(nsect)]
        self.places = None

    def section(self, rva):
        """(header offset, name, va, virtual size, raw pointer, raw size) of the section holding rva."""
        for h in self.section_headers:
            vsize, va, rawsize, rawptr = struct.unpack_from("<IIII", self.data, h + 8)
            if va <= rva < va + max(vsize, rawsize):
                name = self.data[h:h + 8].rstrip(b"\0").decode("ascii", "replace")
                return h, name, va, vsize, rawptr, rawsize
        raise BadImage("RVA 0x%x is outside every section" % rva)

    def offset(self, rva):
        _, _, va, _, rawptr, rawsize = self.section(rva)
        if rva - va >= rawsize:
            raise BadImage("RVA 0x%x lies in uninitialised data" % rva)
        return rawptr + rva - va

    def flags(self, header):
        return struct.unpack_from("<I", self.data, header + 36)[0]

    def descriptors(self):
        """File offsets of the delay-load descriptors. ld leaves the data directory
        empty for dlltool's tables, so without it they are found by their form:
        attributes 1 (RVAs), a library name ending in ".dll", a module handle, an
        address table and a name table inside the image, nothing bound."""
        rva, _ = self.dirs[DELAY_IMPORT_DIRECTORY] if DELAY_IMPORT_DIRECTORY < len(self.dirs) else (0, 0)
        if rva:
            at = self.offset(rva)
            while DESCRIPTOR.unpack_from(self.data, at)[1]:
                yield at
                at += DESCRIPTOR.size
            return
        for h in self.section_headers:
            vsize, _, rawsize, rawptr = struct.unpack_from("<IIII", self.data, h + 8)
            if not rawsize:
                continue
            end = rawptr + min(vsize or rawsize, rawsize)
            for m in CANDIDATE.finditer(self.data, rawptr, end):
                if m.start() % 4 == 0 and self.is_descriptor(m.start()):
                    yield m.start()

    def is_descriptor(self, at):
        attrs, name, hmod, iat, int_, bound, unload, stamp = DESCRIPTOR.unpack_from(self.data, at)
        if attrs != 1 or bound or unload or stamp or not (name and hmod and iat and int_):
            return False
        try:
            self.section(hmod), self.section(iat)
            start, first = self.offset(name), self.offset(int_)
        except BadImage:
            return False
        end = self.data.find(b"\0", start, start + 260)
        return end > start and self.data[start:end].lower().endswith(b".dll") and \
            self.data[start:end].isascii() and any(self.data[first:first + self.pointer])

    def written_at_first_call(self):
        """(what, rva) of each place the delay-load helper writes to."""
        if self.places is None:
            self.places = self.find_places()
        return self.places

    def find_places(self):
        places = []
        fmt = "<Q" if self.pointer == 8 else "<I"
        for at in self.descriptors():
            attrs, name, hmod, iat, int_, _, _, _ = DESCRIPTOR.unpack_from(self.data, at)
            # Bit 0 clear: the old form with addresses instead of RVAs.
            base = 0 if attrs & 1 else self.image_base
            name, hmod, iat, int_ = (v - base for v in (name, hmod, iat, int_))
            start = self.offset(name)
            dll = self.data[start:self.data.index(b"\0", start)].decode("ascii", "replace")
            places.append(("%s module handle" % dll, hmod))
            entry = self.offset(int_)
            n = 0
            while struct.unpack_from(fmt, self.data, entry + n * self.pointer)[0]:
                places.append(("%s address %d" % (dll, n), iat + n * self.pointer))
                n += 1
        return places

    def read_only(self):
        """{section name: [what, ...]} of the places the helper writes that are not writable."""
        found = {}
        for what, rva in self.written_at_first_call():
            header, name, *_ = self.section(rva)
            if not self.flags(header) & SCN_MEM_WRITE:
                found.setdefault((header, name), []).append(what)
        return found


def checksum(data, field):
    """The PE checksum of data: its 16-bit words summed with end-around carry, plus its length."""
    body = bytes(data[:field]) + b"\0\0\0\0" + bytes(data[field + 4:])
    if len(body) % 2:
        body += b"\0"
    words = array.array("H", body)
    if sys.byteorder == "big":
        words.byteswap()
    total = sum(words)
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(data)


def fix(data):
    """data with the write flag set where the helper needs it, and the names of the sections changed."""
    data = bytearray(data)
    image = Image(data)
    changed = []
    for (header, name), _ in image.read_only().items():
        struct.pack_into("<I", data, header + 36, image.flags(header) | SCN_MEM_WRITE)
        changed.append(name)
    field = image.opt + 64
    if changed and struct.unpack_from("<I", data, field)[0]:
        struct.pack_into("<I", data, field, checksum(data, field))
    return bytes(data), changed


def main(argv):
    if len(argv) < 3 or argv[1] not in ("--fix", "--check"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    status = 0
    for path in argv[2:]:
        with open(path, "rb") as f:
            data = f.read()
        try:
            if argv[1] == "--fix":
                data, changed = fix(data)
                if changed:
                    with open(path, "r+b") as f:
                        f.write(data)
                    print("%s: made %s writable for the delay-load helper" % (path, ", ".join(changed)))
                continue
            image = Image(data)
            found = image.read_only()
            for (_, name), what in found.items():
                print("%s: %s is read-only, yet the delay-load helper writes there (%s, ...):"
                      " the first delay-loaded call faults" % (path, name, what[0]))
                status = 1
            if not found:
                print("%s: the %d places the delay-load helper writes are writable"
                      % (path, len(image.written_at_first_call())))
        except (BadImage, struct.error, ValueError) as e:
            print("%s: %s" % (path, e), file=sys.stderr)
            return 2
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
