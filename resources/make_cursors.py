#!/usr/bin/env python3
"""Writes the plug-in's eleven cursors as 32x32 monochrome .cur files into resources/cursors/.

Each cursor is a shape mask; pixels of the mask next to its edge are drawn black, the
inner ones white, everything else transparent. Run it again after changing a shape.
"""
import math
import os
import struct

SIZE = 32


def polygon(points):
    def inside(x, y):
        px, py = x + 0.5, y + 0.5
        hit = False
        n = len(points)
        for i in range(n):
            x0, y0 = points[i]
            x1, y1 = points[(i + 1) % n]
            if (y0 > py) != (y1 > py):
                cross = x0 + (py - y0) * (x1 - x0) / (y1 - y0)
                if px < cross:
                    hit = not hit
        return hit
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def bar(x0, y0, x1, y1, half_width):
    length = math.hypot(x1 - x0, y1 - y0)

    def inside(x, y):
        t = ((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / (length * length)
        t = max(0.0, min(1.0, t))
        dx, dy = x - (x0 + t * (x1 - x0)), y - (y0 + t * (y1 - y0))
        return dx * dx + dy * dy <= half_width * half_width
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


ARROW = polygon([(0, 0), (0, 17), (4, 13), (7, 20), (10, 19), (7, 12), (12, 12)])

CURSORS = [
    # resource id, file, hotspot, shape
    (3012, "component.cur", (11, 11), union(
        rect(10, 3, 12, 19), rect(3, 10, 19, 12),
        polygon([(11.5, 0), (16.5, 5), (6.5, 5)]), polygon([(11.5, 23), (6.5, 18), (16.5, 18)]),
        polygon([(0, 11.5), (5, 6.5), (5, 16.5)]), polygon([(23, 11.5), (18, 16.5), (18, 6.5)]))),
    (3020, "cross.cur", (11, 11), union(rect(10, 0, 12, 22), rect(0, 10, 22, 12))),
    (215, "connector.cur", (5, 5), union(ring(5, 5, 2, 5), bar(9, 9, 20, 20, 1.6))),
    (3018, "arrow.cur", (0, 0), ARROW),
    (3017, "background.cur", (0, 0), union(ARROW, rect(13, 15, 21, 23))),
    (3015, "size_we.cur", (11, 8), union(
        rect(4, 7, 18, 9), polygon([(0, 8.5), (5, 3.5), (5, 13.5)]), polygon([(23, 8.5), (18, 13.5), (18, 3.5)]))),
    (3016, "hand.cur", (7, 0), union(
        rect(6, 0, 9, 10), rect(2, 9, 15, 19), rect(4, 19, 13, 23))),
    (3019, "size_ns.cur", (8, 11), union(
        rect(7, 4, 9, 18), polygon([(8.5, 0), (13.5, 5), (3.5, 5)]), polygon([(8.5, 23), (3.5, 18), (13.5, 18)]))),
    (3014, "no.cur", (10, 10), union(ring(10, 10, 7, 10), bar(4, 16, 16, 4, 1.6))),
    (3011, "wait.cur", (8, 11), union(
        rect(0, 0, 16, 2), rect(0, 20, 16, 22),
        polygon([(1, 3), (16, 3), (8.5, 11.5)]), polygon([(8.5, 10.5), (16, 20), (1, 20)]))),
    (216, "panel.cur", (0, 0), union(ARROW, disc(18, 19, 5))),
]


def pixels(shape):
    grid = [[shape(x, y) for x in range(SIZE)] for y in range(SIZE)]

    def filled(x, y):
        return 0 <= x < SIZE and 0 <= y < SIZE and grid[y][x]

    out = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if not grid[y][x]:
                row.append(None)
            elif all(filled(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                row.append("white")
            else:
                row.append("black")
        out.append(row)
    return out


def cursor_bytes(hotspot, shape):
    image = pixels(shape)
    xor_rows, and_rows = [], []
    for row in reversed(image):  # DIB rows run bottom-up
        xor_bits = and_bits = 0
        for x, pixel in enumerate(row):
            bit = 1 << (31 - x)
            if pixel is None:
                and_bits |= bit
            elif pixel == "white":
                xor_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    body = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hotspot[0], hotspot[1], len(body), 6 + 16)
    return directory + entry + body


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cursors")
    os.makedirs(folder, exist_ok=True)
    for _, name, hotspot, shape in CURSORS:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(cursor_bytes(hotspot, shape))


if __name__ == "__main__":
    main()
