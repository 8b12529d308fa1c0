#!/usr/bin/env python3
"""Colour-vision check of the block colours, from a screenshot.

Reads a PNG (any size; the game's frame), samples the face of each listed board cell,
simulates deuteranopia, protanopia and tritanopia (Machado, Oliveira and Fernandes
2009, severity 1, applied in linear RGB) and prints the smallest CIEDE2000 distance
between any two of the five colours under normal vision and each simulation.

  scripts/cvd_palette.py FRAME.png X,Y X,Y X,Y X,Y X,Y   (pixel positions, one per colour)
  scripts/cvd_palette.py --rgb R,G,B ...                 (five colours given directly)

Standard library only, so it runs on a fresh machine with no network.
"""
import itertools
import math
import struct
import sys
import zlib

MACHADO = {
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}


def read_png(path):
    """Returns (width, height, rows of (r, g, b)) for 8-bit RGB or RGBA PNGs."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6):
                raise SystemExit(f"{path}: only 8-bit RGB or RGBA is read")
            channels = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def to_linear(v):
    v /= 255.0
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def simulate(rgb, m):
    lin = [to_linear(c) for c in rgb]
    return [min(1.0, max(0.0, sum(m[i][j] * lin[j] for j in range(3)))) for i in range(3)]


def lab(lin):
    r, g, b = lin
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def ciede2000(p, q):
    L1, a1, b1 = p
    L2, a2, b2 = q
    c1, c2 = math.hypot(a1, b1), math.hypot(a2, b2)
    cm = (c1 + c2) / 2
    g = 0.5 * (1 - math.sqrt(cm ** 7 / (cm ** 7 + 25 ** 7)))
    a1p, a2p = a1 * (1 + g), a2 * (1 + g)
    c1p, c2p = math.hypot(a1p, b1), math.hypot(a2p, b2)
    h1 = math.degrees(math.atan2(b1, a1p)) % 360
    h2 = math.degrees(math.atan2(b2, a2p)) % 360
    dL, dC = L2 - L1, c2p - c1p
    if c1p * c2p == 0:
        dh = 0
    else:
        dh = h2 - h1
        dh = dh - 360 if dh > 180 else dh + 360 if dh < -180 else dh
    dH = 2 * math.sqrt(c1p * c2p) * math.sin(math.radians(dh / 2))
    Lm, cmp_ = (L1 + L2) / 2, (c1p + c2p) / 2
    if c1p * c2p == 0:
        hm = h1 + h2
    elif abs(h1 - h2) <= 180:
        hm = (h1 + h2) / 2
    else:
        hm = (h1 + h2 + 360) / 2 if h1 + h2 < 360 else (h1 + h2 - 360) / 2
    t = (1 - 0.17 * math.cos(math.radians(hm - 30)) + 0.24 * math.cos(math.radians(2 * hm))
         + 0.32 * math.cos(math.radians(3 * hm + 6)) - 0.20 * math.cos(math.radians(4 * hm - 63)))
    sl = 1 + 0.015 * (Lm - 50) ** 2 / math.sqrt(20 + (Lm - 50) ** 2)
    sc, sh = 1 + 0.045 * cmp_, 1 + 0.015 * cmp_ * t
    rt = (-2 * math.sqrt(cmp_ ** 7 / (cmp_ ** 7 + 25 ** 7))
          * math.sin(math.radians(60 * math.exp(-(((hm - 275) / 25) ** 2)))))
    return math.sqrt((dL / sl) ** 2 + (dC / sc) ** 2 + (dH / sh) ** 2 + rt * (dC / sc) * (dH / sh))


def report(colours):
    names = ["blue", "green", "purple", "red", "yellow"]
    worst_all = None
    views = [("normal", None)] + list(MACHADO.items())
    for view, m in views:
        labs = [lab([to_linear(c) for c in rgb]) if m is None else lab(simulate(rgb, m)) for rgb in colours]
        pairs = [(ciede2000(labs[i], labs[j]), names[i], names[j]) for i, j in itertools.combinations(range(5), 2)]
        d, a, b = min(pairs)
        print(f"{view:13s} smallest dE2000 {d:5.1f} ({a}/{b})")
        if m is not None and (worst_all is None or d < worst_all):
            worst_all = d
    print(f"smallest under the three simulations: {worst_all:.1f}")
    return worst_all


def main(argv):
    if len(argv) == 6 and argv[0] == "--rgb":
        colours = [tuple(int(v) for v in a.split(",")) for a in argv[1:]]
    elif len(argv) == 6:
        _, _, rows = read_png(argv[0])
        colours = []
        for a in argv[1:]:
            x, y = (int(v) for v in a.split(","))
            # Average a 5 x 5 patch so one anti-aliased pixel cannot skew the sample.
            patch = [rows[y + dy][x + dx] for dy in range(-2, 3) for dx in range(-2, 3)]
            colours.append(tuple(round(sum(p[k] for p in patch) / len(patch)) for k in range(3)))
        print("sampled:", " ".join("%d,%d,%d" % c for c in colours))
    else:
        print(__doc__)
        return 2
    report(colours)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
