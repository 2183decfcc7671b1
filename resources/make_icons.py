#!/usr/bin/env python3
"""Draws Tarvix's artwork and writes the icon files byte by byte.

ImageMagick only rasterises our own MVG drawings to raw RGBA; the ICO
containers are assembled here so bit depth, palette and masks are exactly
what the resource script expects.

  make_icons.py build OUTDIR     write splash.jpg, tarvix.ico, splash.ico, logo.ico
                                 and the desktop icons tarvix-16/32/48.png, tarvix.svg
  make_icons.py check OUTDIR     parse them again and verify format
  make_icons.py preview OUTDIR PNG   magnified contact sheet for a quick look
"""

import math
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

CONVERT = os.environ.get("CONVERT", "/usr/bin/convert")

BROWN = (128, 64, 0)
DARK_BROWN = (72, 34, 0)
CREAM = (248, 236, 214)
RED = (208, 16, 8)

# Own 16-colour table: brand browns and reds plus the shades antialiasing
# needs, so small icons keep their colour instead of snapping to VGA olive.
PALETTE16 = [
    (0, 0, 0),
    (128, 64, 0),
    (72, 34, 0),
    (168, 100, 36),
    (214, 160, 100),
    (240, 212, 176),
    (248, 236, 214),
    (255, 255, 255),
    (208, 16, 8),
    (140, 10, 4),
    (236, 120, 100),
    (176, 120, 96),
    (112, 64, 40),
    (160, 40, 10),
    (200, 184, 160),
    (96, 88, 80),
]

SPLASH_SIZE = (560, 420)
# The splash window only shows this much of the picture.
SPLASH_VISIBLE = (510, 389)


def rgb(c):
    return "rgb(%d,%d,%d)" % c


def polar(cx, cy, r, deg):
    """Point on a circle; 0 degrees is twelve o'clock, clockwise."""
    a = math.radians(deg)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def arc(cx, cy, r, start, end):
    """Open arc as a polyline; ImageMagick 6 strokes a closing chord on
    elliptic-arc paths, which spoils the gap of the power symbol."""
    steps = max(8, int(abs(end - start) / 4))
    pts = [polar(cx, cy, r, start + (end - start) * i / steps) for i in range(steps + 1)]
    return "polyline " + " ".join("%.3f,%.3f" % p for p in pts)


def power_symbol(cx, cy, r, width, colour):
    gap = 38
    return [
        "fill none",
        "stroke %s" % rgb(colour),
        "stroke-width %.3f" % width,
        "stroke-linecap round",
        "stroke-linejoin round",
        arc(cx, cy, r, gap, 360 - gap),
        "line %.3f,%.3f %.3f,%.3f" % (cx, cy - r * 1.22, cx, cy - r * 0.32),
    ]


def clock(cx, cy, r, detail):
    """Clock face with a power symbol where the hands would be.

    detail 0 = 16 px, 1 = 24..32 px, 2 = splash.
    """
    rim = max(1.3, r * (0.14 if detail < 2 else 0.08))
    cmds = [
        "fill %s" % rgb(CREAM),
        "stroke %s" % rgb(BROWN if detail < 2 else DARK_BROWN),
        "stroke-width %.3f" % rim,
        "circle %.3f,%.3f %.3f,%.3f" % (cx, cy, cx, cy - r + rim / 2),
    ]
    if detail >= 1:
        ticks = range(0, 360, 30) if detail >= 2 else range(0, 360, 90)
        for deg in ticks:
            major = deg % 90 == 0
            outer = r - rim * (1.1 if detail >= 2 else 0.9)
            inner = outer - r * (0.16 if major else 0.08)
            x1, y1 = polar(cx, cy, outer, deg)
            x2, y2 = polar(cx, cy, inner, deg)
            cmds += [
                "stroke %s" % rgb(BROWN),
                "stroke-width %.3f" % (r * (0.05 if major else 0.025) if detail >= 2 else 1.0),
                "stroke-linecap butt",
                "line %.3f,%.3f %.3f,%.3f" % (x1, y1, x2, y2),
            ]
    if detail >= 2:
        # Countdown arc inside the rim: the timer running from twelve.
        ar = r - rim * 2.2 - r * 0.2
        cmds += [
            "fill none",
            "stroke %s" % rgb(RED),
            "stroke-width %.3f" % (r * 0.045),
            "stroke-linecap round",
            "stroke-linejoin round",
            arc(cx, cy, ar, 0, 130),
        ]
    pr = r * (0.46 if detail == 0 else 0.42)
    pw = r * (0.2 if detail == 0 else 0.16 if detail == 1 else 0.11)
    cmds += power_symbol(cx, cy + r * 0.04, pr, pw, RED)
    return cmds


def run_convert(args):
    res = subprocess.run([CONVERT] + args, stdout=subprocess.PIPE, check=True)
    return res.stdout


def rasterise(w, h, cmds, background="xc:none"):
    """Returns rows of (r, g, b, a) tuples, top row first."""
    raw = run_convert(["-size", "%dx%d" % (w, h), background,
                       "-draw", "\n".join(cmds), "-depth", "8", "rgba:-"])
    if len(raw) != w * h * 4:
        raise SystemExit("convert returned %d bytes for %dx%d" % (len(raw), w, h))
    return [[tuple(raw[(y * w + x) * 4:(y * w + x) * 4 + 4]) for x in range(w)]
            for y in range(h)]


def nearest(c, palette):
    best, bi = None, 0
    for i, p in enumerate(palette):
        # Weighted distance: eyes care more about green than blue.
        d = 2 * (c[0] - p[0]) ** 2 + 4 * (c[1] - p[1]) ** 2 + 3 * (c[2] - p[2]) ** 2
        if best is None or d < best:
            best, bi = d, i
    return bi


def row_stride(bits_per_row):
    return ((bits_per_row + 31) // 32) * 4


def bmp_entry(w, h, pixels, bpp, opaque):
    """BITMAPINFOHEADER + colour table + XOR bitmap + AND mask for one icon."""
    palette = PALETTE16 if bpp == 4 else []
    xor_stride = row_stride(w * bpp)
    and_stride = row_stride(w)
    xor = bytearray()
    andm = bytearray()
    for y in range(h - 1, -1, -1):  # bottom-up
        xrow = bytearray(xor_stride)
        arow = bytearray(and_stride)
        for x in range(w):
            r, g, b, a = pixels[y][x]
            transparent = not opaque and a < 128
            if transparent:
                arow[x >> 3] |= 0x80 >> (x & 7)
                r = g = b = 0  # XOR black keeps the screen untouched
            if bpp == 24:
                xrow[x * 3:x * 3 + 3] = bytes((b, g, r))
            else:
                idx = 0 if transparent else nearest((r, g, b), palette)
                if x & 1:
                    xrow[x >> 1] |= idx
                else:
                    xrow[x >> 1] |= idx << 4
        xor += xrow
        andm += arow
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, bpp, 0,
                         len(xor) + len(andm), 0, 0, len(palette), 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    return header + table + bytes(xor) + bytes(andm)


def write_ico(path, images):
    """images: list of (w, h, pixels, bpp, opaque), largest first."""
    blobs = [bmp_entry(w, h, px, bpp, opaque) for (w, h, px, bpp, opaque) in images]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for (w, h, _, bpp, _), blob in zip(images, blobs):
        colours = 16 if bpp == 4 else 0
        out += struct.pack("<BBBBHHII", w % 256, h % 256, colours, 0, 1, bpp,
                           len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    with open(path, "wb") as f:
        f.write(out)


def program_icon(size):
    c = size / 2.0
    return rasterise(size, size, clock(c, c, size / 2.0 - 0.3, 0 if size < 24 else 1))


def splash_icon():
    return rasterise(24, 24, clock(12, 12, 11.7, 1))


def logo_pixels():
    w, h = 50, 37
    bg = "gradient:%s-%s" % (rgb((150, 78, 4)), rgb(DARK_BROWN))
    cx, cy, r = w / 2.0, h / 2.0, 16.5
    # Dark ring so the brown rim does not melt into the background.
    cmds = ["fill %s" % rgb(DARK_BROWN), "stroke none",
            "circle %.3f,%.3f %.3f,%.3f" % (cx, cy, cx, cy - r - 1.3)]
    cmds += clock(cx, cy, r, 1)
    return rasterise(w, h, cmds, background=bg)


def splash_jpeg(path):
    w, h = SPLASH_SIZE
    vw, vh = SPLASH_VISIBLE
    cx, cy, r = vw / 2.0, 148, 104
    cmds = [
        # Soft halo behind the clock so it lifts off the brown.
        "fill rgba(255,170,80,0.10)", "stroke none",
        "circle %.1f,%.1f %.1f,%.1f" % (cx, cy, cx, cy - r - 26),
        "fill rgba(255,170,80,0.10)",
        "circle %.1f,%.1f %.1f,%.1f" % (cx, cy, cx, cy - r - 12),
        # Drop shadow.
        "fill rgba(0,0,0,0.35)",
        "circle %.1f,%.1f %.1f,%.1f" % (cx + 5, cy + 7, cx + 5, cy + 7 - r),
    ]
    cmds += clock(cx, cy, r, 2)
    cmds += [
        "stroke none", "fill %s" % rgb(CREAM),
        "font DejaVu-Sans-Bold", "font-size 46",
        "text-anchor middle",
        "text %.1f,%d '.: Tarvix :.'" % (cx, 318),
        "stroke %s" % rgb(RED), "stroke-width 3", "stroke-linecap round",
        "line %.1f,%d %.1f,%d" % (cx - 120, 336, cx + 120, 336),
        "stroke none", "fill rgb(232,200,160)",
        "font DejaVu-Sans", "font-size 17",
        "text %.1f,%d 'Zeitsteuerung'" % (cx, 364),
    ]
    bg = "gradient:%s-%s" % (rgb((150, 78, 4)), rgb((60, 28, 0)))
    run_convert(["-size", "%dx%d" % (w, h), bg, "-draw", "\n".join(cmds),
                 "-strip", "-type", "TrueColor", "-colorspace", "sRGB",
                 "-interlace", "none", "-sampling-factor", "1x1",
                 "-quality", "92", "JPEG:" + path])


# Sizes of the desktop icons (hicolor); the scalable one is drawn at the last.
DESKTOP_SIZES = (16, 32, 48)


def program_drawing(size):
    c = size / 2.0
    return clock(c, c, size / 2.0 - 0.3, 0 if size < 24 else 1)


def desktop_png(path, size):
    # No time stamps in the file, so an unchanged drawing gives unchanged bytes.
    run_convert(["-size", "%dx%d" % (size, size), "xc:none",
                 "-draw", "\n".join(program_drawing(size)),
                 "-strip", "-define", "png:exclude-chunks=date,time", "PNG32:" + path])


def svg_colour(value):
    return "none" if value == "none" else value


def mvg_to_svg(size, cmds):
    """The subset of MVG that our drawings use, as an SVG document."""
    style = {"fill": "black", "stroke": "none", "stroke-width": "1",
             "stroke-linecap": "butt", "stroke-linejoin": "miter"}
    shapes = []

    def attrs():
        return " ".join('%s="%s"' % (k, svg_colour(v)) for k, v in style.items())

    for cmd in cmds:
        word, _, rest = cmd.partition(" ")
        if word in style:
            style[word] = rest
        elif word == "circle":
            (cx, cy), (px, py) = [tuple(float(v) for v in p.split(",")) for p in rest.split()]
            shapes.append('<circle cx="%.3f" cy="%.3f" r="%.3f" %s/>'
                          % (cx, cy, math.hypot(px - cx, py - cy), attrs()))
        elif word == "line":
            (x1, y1), (x2, y2) = [tuple(float(v) for v in p.split(",")) for p in rest.split()]
            shapes.append('<line x1="%.3f" y1="%.3f" x2="%.3f" y2="%.3f" %s/>'
                          % (x1, y1, x2, y2, attrs()))
        elif word == "polyline":
            shapes.append('<polyline points="%s" %s/>' % (rest, attrs()))
        else:
            raise SystemExit("mvg_to_svg: no SVG form for %r" % cmd)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            % (size, size, size, size)
            + "".join("  %s\n" % s for s in shapes) + "</svg>\n")


def desktop_svg(path):
    size = DESKTOP_SIZES[-1]
    with open(path, "w") as f:
        f.write(mvg_to_svg(size, program_drawing(size)))


def build(outdir):
    splash_jpeg(os.path.join(outdir, "splash.jpg"))
    write_ico(os.path.join(outdir, "tarvix.ico"),
              [(32, 32, program_icon(32), 4, False),
               (16, 16, program_icon(16), 4, False)])
    write_ico(os.path.join(outdir, "splash.ico"), [(24, 24, splash_icon(), 24, False)])
    write_ico(os.path.join(outdir, "logo.ico"), [(50, 37, logo_pixels(), 24, True)])
    for size in DESKTOP_SIZES:
        desktop_png(os.path.join(outdir, "tarvix-%d.png" % size), size)
    desktop_svg(os.path.join(outdir, "tarvix.svg"))


# --- checking -------------------------------------------------------------

def parse_ico(path):
    """Returns a list of dicts describing each image; raises ValueError."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 6:
        raise ValueError("too short")
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        raise ValueError("not an icon file")
    images = []
    for i in range(count):
        bw, bh, colours, res, planes, bpp, size, off = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * i)
        if off + size > len(data):
            raise ValueError("entry %d runs past end of file" % i)
        hdr = struct.unpack_from("<IiiHHIIiiII", data, off)
        bi_size, w, h2, bplanes, bbpp, comp = hdr[:6]
        if bi_size != 40 or comp != 0:
            raise ValueError("entry %d is not an uncompressed DIB" % i)
        if (bw or 256) != w or (bh or 256) * 2 != h2:
            raise ValueError("entry %d: directory says %dx%d, DIB says %dx%d/2"
                             % (i, bw, bh, w, h2))
        if bpp != bbpp or planes != 1 or bplanes != 1:
            raise ValueError("entry %d: bit depth or planes disagree" % i)
        h = h2 // 2
        ncol = (hdr[9] or (1 << bbpp)) if bbpp <= 8 else 0
        xor_len = row_stride(w * bbpp) * h
        and_len = row_stride(w) * h
        expected = 40 + 4 * ncol + xor_len + and_len
        if size != expected:
            raise ValueError("entry %d: %d bytes, expected %d" % (i, size, expected))
        mask_off = off + 40 + 4 * ncol + xor_len
        mask = data[mask_off:mask_off + and_len]
        transparent = sum(bin(b).count("1") for b in mask)
        images.append({"w": w, "h": h, "bpp": bbpp, "colours": colours,
                       "transparent": transparent})
    return images


def check_svg(path):
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as e:
        print("FAIL %s: %s" % (os.path.basename(path), e))
        return False
    size = DESKTOP_SIZES[-1]
    ok = (root.tag == "{http://www.w3.org/2000/svg}svg"
          and root.get("viewBox") == "0 0 %d %d" % (size, size) and len(root) > 0)
    print("%s tarvix.svg: %d shapes in a %dx%d view" % ("ok  " if ok else "FAIL", len(root), size, size))
    return ok


def check(outdir):
    want = {
        "tarvix.ico": [(32, 32, 4), (16, 16, 4)],
        "splash.ico": [(24, 24, 24)],
        "logo.ico": [(50, 37, 24)],
    }
    ok = True
    for name, expect in want.items():
        path = os.path.join(outdir, name)
        try:
            imgs = parse_ico(path)
        except (OSError, ValueError, struct.error) as e:
            print("FAIL %s: %s" % (name, e))
            ok = False
            continue
        got = [(i["w"], i["h"], i["bpp"]) for i in imgs]
        if got != expect:
            print("FAIL %s: images %s, expected %s" % (name, got, expect))
            ok = False
            continue
        for i in imgs:
            if i["bpp"] == 4 and i["colours"] != 16:
                print("FAIL %s: 4-bit entry says %d colours" % (name, i["colours"]))
                ok = False
        if name == "logo.ico" and imgs[0]["transparent"]:
            print("FAIL logo.ico: AND mask has %d transparent pixels" % imgs[0]["transparent"])
            ok = False
        if name != "logo.ico" and not all(i["transparent"] for i in imgs):
            print("FAIL %s: round icon without transparent corners" % name)
            ok = False
        print("ok   %s: %s" % (name, ", ".join("%dx%d@%dbpp" % g for g in got)))
    svg = os.path.join(outdir, "tarvix.svg")
    if not os.path.exists(svg):
        svg = os.path.join(outdir, "linux", "icons", "tarvix.svg")
    return check_svg(svg) and ok


def preview(outdir, png):
    """Magnified sheet of every icon image, for eyeballing."""
    from tempfile import TemporaryDirectory
    with TemporaryDirectory() as tmp:
        parts = []
        for name, imgs in (("tarvix.ico", [program_icon(32), program_icon(16)]),
                           ("splash.ico", [splash_icon()]),
                           ("logo.ico", [logo_pixels()])):
            for n, px in enumerate(imgs):
                p = os.path.join(tmp, "%s-%d.png" % (name, n))
                run_convert([os.path.join(outdir, name) + "[%d]" % n,
                             "-background", "rgb(200,200,255)", "-flatten",
                             "-scale", "800%", p])
                parts.append(p)
        run_convert(parts + ["-background", "white", "-gravity", "center",
                             "+append", png])


def main(argv):
    if len(argv) < 3 or argv[1] not in ("build", "check", "preview"):
        print(__doc__.strip())
        return 2
    if argv[1] == "build":
        build(argv[2])
        return 0
    if argv[1] == "check":
        return 0 if check(argv[2]) else 1
    preview(argv[2], argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
