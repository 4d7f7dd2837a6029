#!/usr/bin/env python3
"""Writes the PNG textures of our data set from a manifest.

Rows, whitespace separated, '#' starts a comment:
    NAME.png WIDTH HEIGHT PATTERN R G B [A]
PATTERN: solid, glow (radial fade to transparent), puff (a soft cloud with a lumpy rim, opaque
over most of its square), ring, checker, vgrad
(colour at the top fading to black), frame (opaque border, clear inside),
or cube (writes the six faces NAME_fr/_bk/_lf/_rt/_up/_dn.png of a sky cube).
Colour channels are 0-255.
"""
import math
import os
import struct
import sys
import zlib


def png_bytes(w, h, pixels):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw += bytes(pixels(x, y))

    def chunk(tag, data):
        c = tag + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def clamp(v):
    return max(0, min(255, int(round(v))))


def pattern(kind, w, h, rgba):
    r, g, b, a = rgba

    def solid(x, y):
        return (r, g, b, a)

    def glow(x, y):
        dx, dy = (x + 0.5) / w * 2 - 1, (y + 0.5) / h * 2 - 1
        t = max(0.0, 1 - math.hypot(dx, dy))
        return (r, g, b, clamp(a * t * t))

    # Most of the square is cloud, so that a billboard draws few pixels that show nothing.
    def puff(x, y):
        dx, dy = (x + 0.5) / w * 2 - 1, (y + 0.5) / h * 2 - 1
        angle = math.atan2(dy, dx)
        rim = 0.05 * math.sin(3 * angle + 0.7) + 0.03 * math.sin(5 * angle + 2.1) + 0.015 * math.sin(9 * angle)
        d = math.hypot(dx, dy) - rim
        t = max(0.0, min(1.0, (0.97 - d) / 0.8))
        return (r, g, b, clamp(a * t * t * (3 - 2 * t)))

    def ring(x, y):
        dx, dy = (x + 0.5) / w * 2 - 1, (y + 0.5) / h * 2 - 1
        d = abs(math.hypot(dx, dy) - 0.8)
        t = max(0.0, 1 - d / 0.15)
        return (r, g, b, clamp(a * t))

    def checker(x, y):
        on = ((x * 8 // w) + (y * 8 // h)) % 2
        k = 1.0 if on else 0.6
        return (clamp(r * k), clamp(g * k), clamp(b * k), a)

    def vgrad(x, y):
        k = 1 - y / max(1, h - 1)
        return (clamp(r * k), clamp(g * k), clamp(b * k), a)

    def frame(x, y):
        edge = min(x, y, w - 1 - x, h - 1 - y) < max(1, w // 16)
        return (r, g, b, a if edge else 0)

    return {"solid": solid, "glow": glow, "puff": puff, "ring": ring, "checker": checker,
            "vgrad": vgrad, "frame": frame}[kind]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_png.py MANIFEST OUTDIR")
    manifest, outdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    with open(manifest) as fh:
        for lineno, line in enumerate(fh, 1):
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            try:
                name, w, h, kind = line[0], int(line[1]), int(line[2]), line[3]
                rgba = [int(v) for v in line[4:8]]
                if len(rgba) == 3:
                    rgba.append(255)
                if len(rgba) != 4:
                    raise ValueError("needs R G B [A]")
            except (ValueError, IndexError) as e:
                sys.exit("%s:%d: bad texture row (%s)" % (manifest, lineno, e))
            base = name[:-4] if name.endswith(".png") else name
            if kind == "cube":
                shades = {"fr": 1.0, "bk": 0.8, "lf": 0.9, "rt": 0.9, "up": 1.2, "dn": 0.4}
                for face, k in shades.items():
                    col = (clamp(rgba[0] * k), clamp(rgba[1] * k), clamp(rgba[2] * k), 255)
                    with open(os.path.join(outdir, "%s_%s.png" % (base, face)), "wb") as out:
                        out.write(png_bytes(w, h, pattern("vgrad" if face not in ("up", "dn") else "solid",
                                                          w, h, col)))
                continue
            if kind not in ("solid", "glow", "puff", "ring", "checker", "vgrad", "frame"):
                sys.exit("%s:%d: unknown pattern %s" % (manifest, lineno, kind))
            with open(os.path.join(outdir, base + ".png"), "wb") as out:
                out.write(png_bytes(w, h, pattern(kind, w, h, tuple(rgba))))


if __name__ == "__main__":
    main()
