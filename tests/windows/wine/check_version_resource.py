#!/usr/bin/env python3
"""Checks the version resource of a Windows exe, from Linux, stdlib only.

  check_version_resource.py Tarvix.exe              check against Tarvix's values
  check_version_resource.py --list Tarvix.exe       also dump the resource tree
  check_version_resource.py --resources Tarvix.exe  also check icons, splash, manifest
  check_version_resource.py --version 1.2.3.4 --lang 0409 --codepage 04E4 \\
      --string FileVersion=1.02 --nonempty CompanyName X.exe

Exit code 0 when everything matches, 1 on a mismatch, 2 when the file cannot
be read as a PE image with a version resource.
"""

import argparse
import struct
import sys
import xml.etree.ElementTree as ET

RT_ICON, RT_RCDATA, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 10, 14, 16, 24
TYPE_NAMES = {1: "CURSOR", 2: "BITMAP", 3: "ICON", 4: "MENU", 5: "DIALOG",
              6: "STRING", 9: "ACCELERATOR", 10: "RCDATA", 12: "GROUP_CURSOR",
              14: "GROUP_ICON", 16: "VERSION", 24: "MANIFEST"}

EXPECTED_STRINGS = {
    "FileVersion": "0.09.0003",
    "ProductVersion": "0.09.0003",
    "FileDescription": "Zur Zeitsteuerung des Tarvix Prozesses.",
    "ProductName": "Tarvix",
    "InternalName": "Tarvix",
    "OriginalFilename": "Tarvix.exe",
}
# Build settings: must be there, text may vary.
EXPECTED_NONEMPTY = ["LegalCopyright"]
EXPECTED_PRESENT = ["CompanyName"]


class BadImage(Exception):
    pass


class PE:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise BadImage("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise BadImage("no PE signature")
        nsect, = struct.unpack_from("<H", data, pe + 6)
        opt_size, = struct.unpack_from("<H", data, pe + 20)
        opt = pe + 24
        magic, = struct.unpack_from("<H", data, opt)
        if magic == 0x10B:
            ndirs_off, dirs = opt + 92, opt + 96
        elif magic == 0x20B:
            ndirs_off, dirs = opt + 108, opt + 112
        else:
            raise BadImage("unknown optional header magic 0x%x" % magic)
        ndirs, = struct.unpack_from("<I", data, ndirs_off)
        self.sections = []
        sec = opt + opt_size
        for i in range(nsect):
            vsize, va, rawsize, rawptr = struct.unpack_from("<IIII", data, sec + 40 * i + 8)
            self.sections.append((va, max(vsize, rawsize), rawptr, rawsize))
        self.dirs = [struct.unpack_from("<II", data, dirs + 8 * i) for i in range(ndirs)]
        self.res_rva, self.res_size = self.directory(2)

    def directory(self, index):
        """(rva, size) of a data directory; (0, 0) when there is none."""
        return self.dirs[index] if index < len(self.dirs) else (0, 0)

    def offset(self, rva):
        for va, size, rawptr, rawsize in self.sections:
            if va <= rva < va + size:
                if rva - va >= rawsize:
                    raise BadImage("RVA 0x%x lies in uninitialised data" % rva)
                return rawptr + rva - va
        raise BadImage("RVA 0x%x is outside every section" % rva)

    def resources(self):
        """Yields (type, name, lang, bytes); names are ints or strings."""
        if not self.res_rva:
            return
        base = self.offset(self.res_rva)
        for typ, tsub in self._dir(base, 0):
            for name, nsub in self._dir(base, tsub):
                for lang, leaf in self._dir(base, nsub, leaf=True):
                    rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    off = self.offset(rva)
                    yield typ, name, lang, self.data[off:off + size]

    def _dir(self, base, off, leaf=False):
        named, ids = struct.unpack_from("<HH", self.data, base + off + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", self.data, base + off + 16 + 8 * i)
            if name & 0x80000000:
                p = base + (name & 0x7FFFFFFF)
                n, = struct.unpack_from("<H", self.data, p)
                name = self.data[p + 2:p + 2 + 2 * n].decode("utf-16-le")
            is_dir = bool(target & 0x80000000)
            if is_dir == leaf:
                raise BadImage("resource tree has the wrong depth")
            yield name, target & 0x7FFFFFFF


def align4(n):
    return (n + 3) & ~3


def read_node(blob, off):
    """One VS_VERSIONINFO-style node: (key, type, value bytes, children, end)."""
    length, vlen, vtype = struct.unpack_from("<HHH", blob, off)
    if length < 6 or off + length > len(blob):
        raise BadImage("version node at %d has bad length %d" % (off, length))
    end = off + length
    p = off + 6
    key_end = p
    while blob[key_end:key_end + 2] != b"\0\0":
        key_end += 2
        if key_end >= end:
            raise BadImage("unterminated key in version node at %d" % off)
    key = blob[p:key_end].decode("utf-16-le")
    p = align4(key_end + 2)
    # Text values count WCHARs, binary ones count bytes.
    vbytes = vlen * 2 if vtype == 1 else vlen
    value = blob[p:min(p + vbytes, end)]
    p = align4(p + vbytes)
    children = []
    while p < end:
        child = read_node(blob, p)
        children.append(child)
        p = align4(child[4])
    return key, vtype, value, children, end


def text(value):
    s = value.decode("utf-16-le", errors="replace")
    return s.split("\0", 1)[0]


def parse_version(blob):
    key, _, value, children, _ = read_node(blob, 0)
    if key != "VS_VERSION_INFO":
        raise BadImage("root key is %r" % key)
    if len(value) < 52:
        raise BadImage("VS_FIXEDFILEINFO missing")
    f = struct.unpack_from("<13I", value, 0)
    if f[0] != 0xFEEF04BD:
        raise BadImage("bad VS_FIXEDFILEINFO signature 0x%08x" % f[0])
    info = {
        "file_version": (f[2] >> 16, f[2] & 0xFFFF, f[3] >> 16, f[3] & 0xFFFF),
        "product_version": (f[4] >> 16, f[4] & 0xFFFF, f[5] >> 16, f[5] & 0xFFFF),
        "file_os": f[8], "file_type": f[9],
        "tables": {}, "translations": [],
    }
    for ckey, _, _, sub, _ in children:
        if ckey == "StringFileInfo":
            for tkey, _, _, strings, _ in sub:
                info["tables"][tkey] = {k: text(v) for k, _, v, _, _ in strings}
        elif ckey == "VarFileInfo":
            for vkey, _, v, _, _ in sub:
                if vkey == "Translation":
                    for i in range(0, len(v) - 3, 4):
                        info["translations"].append(struct.unpack_from("<HH", v, i))
    return info


def looks_double_encoded(s):
    """True for text like 'Â©': UTF-8 bytes that windres took for cp1252."""
    try:
        return s.encode("cp1252").decode("utf-8") != s
    except UnicodeError:
        return False


def group_icon_entries(blob):
    _, kind, count = struct.unpack_from("<HHH", blob, 0)
    out = []
    for i in range(count):
        w, h, colours, _, planes, bpp, size, rid = struct.unpack_from("<BBBBHHIH", blob, 6 + 14 * i)
        out.append((w or 256, h or 256, bpp, rid))
    return kind, out


def check_resources(res, problems):
    """The resources the Win32 code relies on, by ID."""
    by_key = {(t, n): d for t, n, _, d in res}
    icons = {n: d for t, n, _, d in res if t == RT_ICON}
    want_groups = {1: [(32, 32, 4), (16, 16, 4)], 2: [(24, 24, 24)], 3: [(50, 37, 24)]}
    groups = sorted(n for t, n, _, _ in res if t == RT_GROUP_ICON and isinstance(n, int))
    if groups and groups[0] != 1:
        problems.append("lowest icon group is %d, Explorer would not show IDI_TARVIX" % groups[0])
    for gid, want in want_groups.items():
        blob = by_key.get((RT_GROUP_ICON, gid))
        if blob is None:
            problems.append("icon group %d missing" % gid)
            continue
        kind, entries = group_icon_entries(blob)
        got = [(w, h, bpp) for w, h, bpp, _ in entries]
        if kind != 1 or got != want:
            problems.append("icon group %d holds %s, expected %s" % (gid, got, want))
        for w, h, bpp, rid in entries:
            icon = icons.get(rid)
            if icon is None or len(icon) < 40:
                problems.append("icon group %d points at missing icon %d" % (gid, rid))
                continue
            _, iw, ih2, _, ibpp = struct.unpack_from("<IiiHH", icon, 0)
            if (iw, ih2 // 2, ibpp) != (w, h, bpp):
                problems.append("icon %d is %dx%d@%d, group says %dx%d@%d"
                                % (rid, iw, ih2 // 2, ibpp, w, h, bpp))
    jpeg = by_key.get((RT_RCDATA, 101))
    if jpeg is None or jpeg[:3] != b"\xFF\xD8\xFF":
        problems.append("RCDATA 101 is not a JPEG")
    manifest = by_key.get((RT_MANIFEST, 1))
    if manifest is None:
        problems.append("manifest (type 24, ID 1) missing")
    else:
        try:
            root = ET.fromstring(manifest)
            ident = root.find("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")
            if ident is None or ident.get("name") != "Tarvix" or ident.get("version") != "0.9.0.3":
                problems.append("manifest assemblyIdentity is not Tarvix 0.9.0.3")
        except ET.ParseError as e:
            problems.append("manifest is not well-formed XML: %s" % e)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("exe")
    ap.add_argument("--version", default="0.9.0.3", help="fixed file and product version")
    ap.add_argument("--lang", default="0407", help="language ID, hex")
    ap.add_argument("--codepage", default="04B0", help="code page, hex")
    ap.add_argument("--string", action="append", default=[], metavar="KEY=VALUE",
                    help="expected string value; replaces the built-in default for KEY")
    ap.add_argument("--nonempty", action="append", default=[], metavar="KEY",
                    help="key that must be present and non-empty")
    ap.add_argument("--list", action="store_true", help="print the resource tree")
    ap.add_argument("--resources", action="store_true",
                    help="also check Tarvix's icons, splash JPEG and manifest")
    args = ap.parse_args(argv)

    strings = dict(EXPECTED_STRINGS)
    for kv in args.string:
        k, sep, v = kv.partition("=")
        if not sep:
            ap.error("--string needs KEY=VALUE")
        strings[k] = v
    nonempty = EXPECTED_NONEMPTY + args.nonempty
    try:
        want_version = tuple(int(x) for x in args.version.split("."))
        lang, cp = int(args.lang, 16), int(args.codepage, 16)
    except ValueError:
        ap.error("--version takes a.b.c.d, --lang and --codepage take hex")
    if len(want_version) != 4:
        ap.error("--version takes four numbers")

    try:
        with open(args.exe, "rb") as f:
            pe = PE(f.read())
        res = list(pe.resources())
        versions = [(n, l, d) for t, n, l, d in res if t == RT_VERSION]
        if args.list:
            for t, n, l, d in res:
                print("  %-12s %-8s lang %04x  %7d bytes"
                      % (TYPE_NAMES.get(t, t), n, l, len(d)))
        if not versions:
            raise BadImage("no RT_VERSION resource")
        info = parse_version(versions[0][2])
    except (OSError, BadImage, struct.error, UnicodeDecodeError) as e:
        print("error: %s: %s" % (args.exe, e), file=sys.stderr)
        return 2

    problems = []
    if len(versions) != 1:
        problems.append("%d version resources, expected one" % len(versions))
    for field in ("file_version", "product_version"):
        got = info[field]
        print("%-16s %s" % (field, ".".join(map(str, got))))
        if got != want_version:
            problems.append("%s is %s, expected %s" % (field, ".".join(map(str, got)), args.version))
    if info["file_type"] != 1:
        problems.append("FILETYPE is %d, expected VFT_APP" % info["file_type"])

    table_key = "%04X%04X" % (lang, cp)
    table = None
    for k, t in info["tables"].items():
        print("StringTable %s" % k)
        for sk, sv in t.items():
            print("  %-18s %r" % (sk, sv))
        if k.upper() == table_key:
            table = t
    if table is None:
        problems.append("no StringTable %s (found %s)" % (table_key, sorted(info["tables"]) or "none"))
        table = {}
    if len(info["tables"]) != 1:
        problems.append("%d string tables, expected exactly one" % len(info["tables"]))
    for k, v in strings.items():
        if k not in table:
            problems.append("string %s missing" % k)
        elif table[k] != v:
            problems.append("string %s is %r, expected %r" % (k, table[k], v))
    for k in nonempty:
        if not table.get(k, "").strip():
            problems.append("string %s missing or empty" % k)
    for k, v in table.items():
        if looks_double_encoded(v):
            problems.append("string %s %r looks like UTF-8 read as cp1252 "
                            "(#pragma code_page(65001) missing?)" % (k, v))
    for k in EXPECTED_PRESENT:
        if k not in table:
            problems.append("string %s missing" % k)

    print("Translation      %s" % ", ".join("%04X/%d" % t for t in info["translations"]))
    if info["translations"] != [(lang, cp)]:
        problems.append("Translation is %s, expected %04X/%d"
                        % (info["translations"], lang, cp))

    if args.resources:
        check_resources(res, problems)

    for p in problems:
        print("MISMATCH: %s" % p)
    print("version resource %s" % ("OK" if not problems else "BAD"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
