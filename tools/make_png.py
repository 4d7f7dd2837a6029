#!/usr/bin/env python3
"""Writes the PNG textures of our data set from a manifest.

Rows, whitespace separated, '#' starts a comment:
    NAME.png WIDTH HEIGHT PATTERN R G B [A]
PATTERN: solid, glow (radial fade to transparent), puff (a soft cloud with a lumpy rim, opaque
over most of its square), ring, hotring (a ring whose colour is the row's along its middle and
black towards its sides, for adding to a vertex colour, with a faint disc inside), bolt (a
streak along its height: the row's colour along its middle and black towards its sides, for
adding to a vertex colour, with alpha fading to its sides and ends), arrow (an arrow pointing
up, the colour dimming towards its tail, in a dark outline), checker, vgrad (colour at the top
fading to black), frame (opaque border, clear inside), rim (a profile across an edge, column x
for x pixels in from it: a bright line, a dark edge inside it, then a faint band fading out,
clear beyond), or cube (writes the six faces
NAME_fr/_bk/_lf/_rt/_up/_dn.png of a sky cube). Colour channels are 0-255.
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


def smooth(e0, e1, v):
    t = max(0.0, min(1.0, (v - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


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

    def hotring(x, y):
        dx, dy = (x + 0.5) / w * 2 - 1, (y + 0.5) / h * 2 - 1
        d = math.hypot(dx, dy)
        band = max(0.0, 1 - abs(d - 0.78) / 0.2)
        hot = max(0.0, 1 - abs(d - 0.78) / 0.07)
        disc = 0.18 * (1 - smooth(0.0, 0.78, d)) if d < 0.78 else 0.0
        return (clamp(r * hot), clamp(g * hot), clamp(b * hot), clamp(a * max(band ** 1.5, disc)))

    def bolt(x, y):
        across = abs((x + 0.5) / w * 2 - 1)
        along = abs((y + 0.5) / h * 2 - 1)
        taper = 1 - smooth(0.55, 1.0, along)
        hot = max(0.0, 1 - across / 0.3) * taper
        glow = (1 - smooth(0.0, 1.0, across)) * taper
        return (clamp(r * hot), clamp(g * hot), clamp(b * hot), clamp(a * glow))

    # In pixels: the head from the tip down to half the height, then the shaft.
    def in_arrow(px, py):
        tip, base, bottom = 1.5, h * 0.5, h - 1.5
        if tip <= py <= base:
            return abs(px - w / 2) <= w * 0.47 * (py - tip) / (base - tip)
        return base < py <= bottom and abs(px - w / 2) <= w * 0.2

    def arrow(x, y):
        fill = edge = 0
        ring = [(math.cos(k * math.pi / 4) * 1.5, math.sin(k * math.pi / 4) * 1.5) for k in range(8)]
        for i in range(4):
            for j in range(4):
                px, py = x + (i + 0.5) / 4, y + (j + 0.5) / 4
                if in_arrow(px, py):
                    fill += 1
                elif any(in_arrow(px + ox, py + oy) for ox, oy in ring):
                    edge += 1
        fill, edge = fill / 16.0, edge / 16.0
        k = 1 - 0.45 * y / max(1, h - 1)
        alpha = fill + edge * 0.85
        if alpha == 0:
            return (r, g, b, 0)
        share = fill / alpha
        return (clamp(r * k * share), clamp(g * k * share), clamp(b * k * share), clamp(a * alpha))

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

    # Columns in from the edge, one per screen pixel: a bright line that shows over dark
    # backgrounds, a dark edge that keeps it visible over bright ones, then a faint band. Each
    # column: how far the colour is lifted towards white, how much of it is kept, and the alpha.
    # Clear pixels keep the colour, so that filtering does not darken the band.
    rim_columns = [(0.25, 1, 1), (0.25, 1, 1), (0, 0.12, 0.8), (0, 1, 0.3), (0, 1, 0.18), (0, 1, 0.08)]

    def rim(x, y):
        lift, keep, alpha = rim_columns[x] if x < len(rim_columns) else (0, 1, 0)
        rgb = [(c + (255 - c) * lift) * keep for c in (r, g, b)]
        return (clamp(rgb[0]), clamp(rgb[1]), clamp(rgb[2]), clamp(a * alpha))

    return {"solid": solid, "glow": glow, "puff": puff, "ring": ring, "hotring": hotring, "bolt": bolt,
            "arrow": arrow, "checker": checker, "vgrad": vgrad, "frame": frame, "rim": rim}[kind]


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
            if kind not in ("solid", "glow", "puff", "ring", "hotring", "bolt", "arrow", "checker", "vgrad", "frame",
                            "rim"):
                sys.exit("%s:%d: unknown pattern %s" % (manifest, lineno, kind))
            with open(os.path.join(outdir, base + ".png"), "wb") as out:
                out.write(png_bytes(w, h, pattern(kind, w, h, tuple(rgba))))


if __name__ == "__main__":
    main()
