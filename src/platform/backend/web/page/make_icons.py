#!/usr/bin/env python3
"""Writes the page's app icons (192 and 512 px): five glossy blocks of the game's
colours on its night-blue ground. Usage: make_icons.py OUT_DIR"""
import struct
import sys
import zlib

COLOURS = [(40, 195, 251), (105, 218, 76), (171, 39, 253), (251, 39, 101), (251, 221, 40)]
GROUND_TOP, GROUND_BOTTOM = (27, 24, 64), (58, 30, 92)
# A 3 x 3 arrangement of the five colours, as a small board would show them.
LAYOUT = [[3, 3, 4], [0, 3, 4], [0, 1, 2]]


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def inside_rounded(x, y, x0, y0, size, radius):
    cx = min(max(x, x0 + radius), x0 + size - radius)
    cy = min(max(y, y0 + radius), y0 + size - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def icon(size):
    rows = []
    margin, gap = size * 0.14, size * 0.03
    cell = (size - 2 * margin - 2 * gap) / 3
    for y in range(size):
        t = y / (size - 1)
        ground = [round(a + (b - a) * t) for a, b in zip(GROUND_TOP, GROUND_BOTTOM)]
        row = []
        for x in range(size):
            px = ground + [255]
            col, r = int((x - margin) // (cell + gap)), int((y - margin) // (cell + gap))
            if 0 <= col < 3 and 0 <= r < 3:
                x0, y0 = margin + col * (cell + gap), margin + r * (cell + gap)
                if inside_rounded(x + 0.5, y + 0.5, x0, y0, cell, cell * 0.22):
                    base = COLOURS[LAYOUT[r][col]]
                    v = (y + 0.5 - y0) / cell  # lighter at the top, darker at the bottom edge
                    shade = 1.25 - 0.45 * v if v > 0.12 else 1.45
                    px = [min(255, round(c * shade)) for c in base] + [255]
            row.extend(px)
        rows.append(row)
    return png(size, size, rows)


def main():
    out = sys.argv[1]
    for size in (192, 512):
        with open(f"{out}/icon-{size}.png", "wb") as f:
            f.write(icon(size))


if __name__ == "__main__":
    main()
