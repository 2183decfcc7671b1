#!/usr/bin/env python3
"""Tests for resources/tarvix.rc, the icon writer and check_version_resource.py.

Builds throwaway exes with MinGW's windres and gcc under build/ and runs the
checker on them; decodes our ICO files with ImageMagick as an independent
reader. Skips what it cannot run when the tools are missing.

  python3 tests/windows/wine/test_resources.py -v
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
RES = os.path.join(REPO, "resources")
CHECKER = os.path.join(HERE, "check_version_resource.py")
WINDRES = "x86_64-w64-mingw32-windres"
CC = "x86_64-w64-mingw32-gcc-posix"
CONVERT = "/usr/bin/convert"

VERSION_H = {
    "TARVIX_FILEVERSION_NUM": "0,9,0,3",
    "TARVIX_FILE_VERSION_STR": '"0.09.0003"',
    "TARVIX_PRODUCT_VERSION_STR": '"0.09.0003"',
    "TARVIX_FILE_DESCRIPTION": '"Zur Zeitsteuerung des Tarvix Prozesses."',
    "TARVIX_PRODUCT_NAME": '"Tarvix"',
    "TARVIX_INTERNAL_NAME": '"Tarvix"',
    "TARVIX_ORIGINAL_FILENAME": '"Tarvix.exe"',
    "TARVIX_LEGAL_COPYRIGHT": '"\u00a9 2024 Tarvix-Entwickler"',
    "TARVIX_COMPANY_NAME": '"Tarvix"',
}

# name, header overrides, rc text replacements, extra checker args, exit code,
# text the checker must print
CASES = [
    ("as shipped", {}, [], ["--resources"], 0, "version resource OK"),
    ("numeric version bumped", {"TARVIX_FILEVERSION_NUM": "0,9,0,4"}, [], [], 1,
     "file_version is 0.9.0.4"),
    ("bumped version accepted when asked for",
     {"TARVIX_FILEVERSION_NUM": "0,9,0,4", "TARVIX_FILE_VERSION_STR": '"0.09.0004"',
      "TARVIX_PRODUCT_VERSION_STR": '"0.09.0004"'}, [],
     ["--version", "0.9.0.4", "--string", "FileVersion=0.09.0004",
      "--string", "ProductVersion=0.09.0004"], 0, "version resource OK"),
    ("file version text without zero padding",
     {"TARVIX_FILE_VERSION_STR": '"0.9.0.3"'}, [], [], 1, "string FileVersion is '0.9.0.3'"),
    ("product version text differs", {"TARVIX_PRODUCT_VERSION_STR": '"0.09.0004"'}, [], [], 1,
     "string ProductVersion"),
    ("description typo", {"TARVIX_FILE_DESCRIPTION": '"Zur Zeitsteuerung des Tarvix Prozesses"'},
     [], [], 1, "string FileDescription"),
    ("file name case", {"TARVIX_ORIGINAL_FILENAME": '"tarvix.exe"'}, [], [], 1,
     "string OriginalFilename"),
    ("empty copyright", {"TARVIX_LEGAL_COPYRIGHT": '""'}, [], [], 1,
     "LegalCopyright missing or empty"),
    ("copyright without code page pragma", {},
     [("#pragma code_page(65001)", "")], [], 1, "UTF-8 read as cp1252"),
    ("US string table", {}, [('BLOCK "040704B0"', 'BLOCK "040904B0"')], [], 1,
     "no StringTable 040704B0"),
    ("ANSI code page in translation", {},
     [('"Translation", 0x407, 1200', '"Translation", 0x407, 1252')], [], 1,
     "Translation is"),
    ("program icon not the lowest ID", {}, [("IDI_TARVIX ICON", "9 ICON")], ["--resources"], 1,
     "icon group 1 missing"),
    ("manifest left out", {},
     [('CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST "Tarvix.manifest"', "")],
     ["--resources"], 1, "manifest (type 24, ID 1) missing"),
    ("splash icon swapped with logo", {},
     [('IDI_SPLASH ICON "splash.ico"', 'IDI_SPLASH ICON "logo.ico"')], ["--resources"], 1,
     "icon group 2 holds [(50, 37, 24)]"),
]


def have(tool):
    return shutil.which(tool) is not None


def require(present, what):
    """A missing tool is a failure, not a skip: make deps always installs it."""
    if not present:
        raise AssertionError("%s not installed (make deps installs it)" % what)


def load_make_icons():
    sys.dont_write_bytecode = True  # no __pycache__ inside resources/
    if RES not in sys.path:
        sys.path.insert(0, RES)
    import make_icons
    return make_icons


def build_dir():
    base = os.path.join(REPO, "build")
    os.makedirs(base, exist_ok=True)
    return tempfile.mkdtemp(prefix="test-resources-", dir=base)


class VersionResourceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require(have(WINDRES) and have(CC), "MinGW-w64")
        cls.tmp = build_dir()
        with open(os.path.join(RES, "tarvix.rc"), encoding="utf-8") as f:
            cls.rc = f.read()
        main_c = os.path.join(cls.tmp, "main.c")
        with open(main_c, "w") as f:
            f.write("int main(void) { return 0; }\n")
        cls.main_o = os.path.join(cls.tmp, "main.o")
        subprocess.run([CC, "-c", "-o", cls.main_o, main_c], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def build_exe(self, name, overrides, edits):
        d = os.path.join(self.tmp, name.replace(" ", "_"))
        os.makedirs(d)
        macros = dict(VERSION_H, **overrides)
        with open(os.path.join(d, "tarvix_version.h"), "w", encoding="utf-8") as f:
            f.write("".join("#define %s %s\n" % kv for kv in macros.items()))
        rc = self.rc
        for old, new in edits:
            self.assertIn(old, rc, "edit no longer applies to tarvix.rc")
            rc = rc.replace(old, new)
        # The manifest as CMake configures it from project(VERSION) 0.9.3.
        with open(os.path.join(RES, "Tarvix.manifest.in"), encoding="utf-8") as f:
            manifest = f.read()
        for part, number in (("MAJOR", "0"), ("MINOR", "9"), ("PATCH", "3")):
            manifest = manifest.replace("@PROJECT_VERSION_%s@" % part, number)
        with open(os.path.join(d, "Tarvix.manifest"), "w", encoding="utf-8") as f:
            f.write(manifest)
        rc_path = os.path.join(d, "tarvix.rc")
        with open(rc_path, "w", encoding="utf-8") as f:
            f.write(rc)
        obj = os.path.join(d, "res.o")
        exe = os.path.join(d, "Tarvix.exe")
        subprocess.run([WINDRES, "-I", d, "-I", RES, "-O", "coff", "-o", obj, rc_path], check=True)
        subprocess.run([CC, "-o", exe, self.main_o, obj], check=True)
        return exe

    def run_checker(self, args):
        return subprocess.run([sys.executable, CHECKER] + args, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, universal_newlines=True)

    def test_cases(self):
        for name, overrides, edits, args, code, needle in CASES:
            with self.subTest(name):
                exe = self.build_exe(name, overrides, edits)
                res = self.run_checker(args + [exe])
                self.assertEqual(res.returncode, code, res.stdout)
                self.assertIn(needle, res.stdout)

    def test_missing_macro_stops_the_build(self):
        d = os.path.join(self.tmp, "missing_macro")
        os.makedirs(d)
        with open(os.path.join(d, "tarvix_version.h"), "w", encoding="utf-8") as f:
            f.write("".join("#define %s %s\n" % kv for kv in VERSION_H.items()
                            if kv[0] != "TARVIX_COMPANY_NAME"))
        res = subprocess.run([WINDRES, "-I", d, "-I", RES, "-O", "coff", "-o",
                              os.path.join(d, "r.o"), os.path.join(RES, "tarvix.rc")],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             universal_newlines=True)
        self.assertNotEqual(res.returncode, 0)
        self.assertIn("missing a TARVIX_", res.stdout)

    def test_unreadable_inputs(self):
        junk = os.path.join(self.tmp, "junk.exe")
        with open(junk, "wb") as f:
            f.write(b"MZ" + b"\0" * 100)
        bare = os.path.join(self.tmp, "bare.exe")
        subprocess.run([CC, "-o", bare, self.main_o], check=True)
        for path, needle in ((junk, "no PE signature"), (bare, "no RT_VERSION"),
                             (os.path.join(self.tmp, "absent.exe"), "No such file")):
            with self.subTest(path):
                res = self.run_checker([path])
                self.assertEqual(res.returncode, 2, res.stdout)
                self.assertIn(needle, res.stdout)


class IconWriterTest(unittest.TestCase):
    """Round trip through ImageMagick's ICO reader, which shares no code with ours."""

    @classmethod
    def setUpClass(cls):
        require(os.path.exists(CONVERT), "ImageMagick")
        cls.mi = load_make_icons()
        cls.tmp = build_dir()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def decode(self, path, index, w, h):
        raw = subprocess.run([CONVERT, "%s[%d]" % (path, index), "-depth", "8", "rgba:-"],
                             stdout=subprocess.PIPE, check=True).stdout
        self.assertEqual(len(raw), w * h * 4)
        return [[tuple(raw[(y * w + x) * 4:(y * w + x) * 4 + 4]) for x in range(w)]
                for y in range(h)]

    def test_round_trip(self):
        mi = self.mi
        pal = mi.PALETTE16
        # Sizes with odd widths exercise row padding of both bitmap and mask.
        for w, h, bpp, opaque in ((50, 37, 24, True), (24, 24, 24, False),
                                  (32, 32, 4, False), (16, 16, 4, False), (13, 7, 4, False)):
            with self.subTest("%dx%d@%d" % (w, h, bpp)):
                px = []
                for y in range(h):
                    row = []
                    for x in range(w):
                        if bpp == 4:
                            c = pal[1 + (x * 3 + y * 5) % 15]
                        else:
                            c = ((x * 5) % 256, (y * 7) % 256, (x * y) % 256)
                        alpha = 255 if opaque or (x + 2 * y) % 5 else 0
                        row.append(c + (alpha,))
                    px.append(row)
                path = os.path.join(self.tmp, "t%dx%d_%d.ico" % (w, h, bpp))
                mi.write_ico(path, [(w, h, px, bpp, opaque)])
                info = mi.parse_ico(path)
                self.assertEqual([(i["w"], i["h"], i["bpp"]) for i in info], [(w, h, bpp)])
                got = self.decode(path, 0, w, h)
                for y in range(h):
                    for x in range(w):
                        want = px[y][x]
                        if want[3] == 0:
                            self.assertEqual(got[y][x][3], 0, (x, y))
                        else:
                            self.assertEqual(got[y][x], want, (x, y))

    def test_committed_icons_pass_check(self):
        self.assertTrue(self.mi.check(RES))

    def test_check_rejects_wrong_files(self):
        mi = self.mi
        d = tempfile.mkdtemp(dir=self.tmp)
        for n in ("tarvix.ico", "splash.ico", "logo.ico"):
            shutil.copy(os.path.join(RES, n), d)
        shutil.copy(os.path.join(RES, "linux", "icons", "tarvix.svg"), d)
        def flat(w, h, alpha):
            return [[(1, 2, 3, alpha)] * w for _ in range(h)]
        bad = [
            # 32x32 at 24 bits instead of 4
            ("tarvix.ico", [(32, 32, flat(32, 32, 0), 24, False),
                            (16, 16, flat(16, 16, 0), 4, False)]),
            ("splash.ico", [(24, 24, flat(24, 24, 255), 24, True)]),  # lost its transparency
            ("logo.ico", [(50, 37, flat(50, 37, 0), 24, False)]),  # masked logo
        ]
        for name, images in bad:
            with self.subTest(name):
                keep = os.path.join(d, name + ".keep")
                shutil.copy(os.path.join(d, name), keep)
                mi.write_ico(os.path.join(d, name), images)
                self.assertFalse(mi.check(d))
                shutil.move(keep, os.path.join(d, name))
        self.assertTrue(mi.check(d))


if __name__ == "__main__":
    unittest.main()
