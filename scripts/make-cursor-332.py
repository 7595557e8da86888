#!/usr/bin/env python3
"""Draws cursor 332 of the input area: the arrow carrying a page, shown while a
dragged document header is over a place where it may land. 32 x 32 pixels,
transparent around the drawing, the arrow's tip at (0, 0) (the hot spot of
res/ResourceImages.cpp). Needs nothing but Python.

Usage: make-cursor-332.py [res/cursors/332.png]
"""

import os
import struct
import sys
import zlib

SIZE = 32
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (120, 130, 140, 255)
NONE = (0, 0, 0, 0)

ARROW = [(0, 0), (0, 17), (4.5, 13), (7.5, 19.5), (10, 18.5), (7, 12), (12, 12)]


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def draw():
    pixels = [[NONE] * SIZE for _ in range(SIZE)]
    # The page: white with a dark edge and three lines of text.
    left, top, right, bottom = 13, 15, 27, 31
    for y in range(top, bottom):
        for x in range(left, right):
            edge = x in (left, right - 1) or y in (top, bottom - 1)
            pixels[y][x] = BLACK if edge else WHITE
    for y in (19, 22, 25):
        for x in range(left + 3, right - 3):
            pixels[y][x] = GREY
    # The arrow over it: white, outlined in black.
    fill = [[inside(ARROW, x + 0.5, y + 0.5) for x in range(SIZE)] for y in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if not fill[y][x]:
                continue
            border = any(not (0 <= x + dx < SIZE and 0 <= y + dy < SIZE and fill[y + dy][x + dx])
                         for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            pixels[y][x] = BLACK if border or x == 0 or y == 0 else WHITE
    return pixels


def write_png(path, pixels):
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "res", "cursors", "332.png")
    write_png(path, draw())
    return 0


if __name__ == "__main__":
    sys.exit(main())
