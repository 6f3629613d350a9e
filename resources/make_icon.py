#!/usr/bin/env python3
"""Writes the plug-in's icon (resource 128) as resources/icons/player.ico, at 32x32 and 16x16.

The picture: a dark rounded panel with an orange knob and its white pointer. Run it again
after changing the picture.
"""
import math
import os
import struct

PANEL = (0x30, 0x30, 0x38)
KNOB = (0xE8, 0x80, 0x20)
POINTER = (0xFF, 0xFF, 0xFF)


def colour_at(u, v):
    """The colour (r, g, b, a) at the point (u, v) of the unit square."""
    corner = 0.18
    dx = max(corner - u, u - (1 - corner), 0)
    dy = max(corner - v, v - (1 - corner), 0)
    if dx * dx + dy * dy > corner * corner:
        return (0, 0, 0, 0)
    cx, cy = u - 0.5, v - 0.55
    r = math.hypot(cx, cy)
    if r <= 0.3:
        # The pointer runs from the centre up and to the left.
        t = max(0.0, min(1.0, (cx * -0.6 + cy * -0.8) / 0.3))
        px, py = -0.6 * 0.3 * t, -0.8 * 0.3 * t
        if t > 0.1 and math.hypot(cx - px, cy - py) <= 0.045:
            return POINTER + (255,)
        return KNOB + (255,)
    return PANEL + (255,)


def image_bytes(size):
    rows = []
    for y in reversed(range(size)):  # DIB rows run bottom-up
        row = b""
        for x in range(size):
            r, g, b, a = colour_at((x + 0.5) / size, (y + 0.5) / size)
            row += struct.pack("<BBBB", b, g, r, a)
        rows.append(row)
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = b"\0" * (mask_row_bytes * size)  # the alpha channel decides; the mask shows all
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(b"".join(rows)) + len(mask), 0, 0, 0, 0)
    return header + b"".join(rows) + mask


def icon_bytes(sizes):
    images = [image_bytes(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "player.ico"), "wb") as f:
        f.write(icon_bytes([32, 16]))


if __name__ == "__main__":
    main()
