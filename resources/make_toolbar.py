#!/usr/bin/env python3
"""Writes the toolbar's bitmap (resource 210) as resources/icons/toolbar.bmp.

One 16 x 15 image per button, side by side, in the order of the toolbar resource in
resources/Editor.rc: "View Schematic" (two boxes joined by a link) and "About" (a blue
disc with a white "i"). Light grey (192, 192, 192) is the background a toolbar shows
through. Run it again after changing a picture.
"""
import os
import struct

WIDTH, HEIGHT = 16, 15
GREY = (0xC0, 0xC0, 0xC0)
BOX = (0x60, 0x60, 0x60)
TITLE = (0xFF, 0xFF, 0xFF)
LINK = (0x00, 0x00, 0xC0)
DISC = (0x20, 0x50, 0xB0)
LETTER = (0xFF, 0xFF, 0xFF)


def schematic(x, y):
    """Two component boxes with white title bars, the left one's output linked to the
    right one's input."""
    for left, top in ((1, 2), (9, 7)):
        if left <= x < left + 6 and top <= y < top + 6:
            return TITLE if y == top else BOX
    if y == 4 and 7 <= x <= 11 or x == 11 and 4 <= y <= 7:
        return LINK
    return GREY


def about(x, y):
    """A disc with the letter i."""
    cx, cy = 7.5, 7.0
    if (x - cx) ** 2 + (y - cy) ** 2 > 6.8 ** 2:
        return GREY
    if x in (7, 8) and (y in (3, 4) or 6 <= y <= 11):
        return LETTER
    return DISC


BUTTONS = (schematic, about)


def bitmap():
    width = WIDTH * len(BUTTONS)
    stride = (width * 3 + 3) & ~3
    pixels = b""
    for y in reversed(range(HEIGHT)):  # DIB rows run bottom-up
        row = b""
        for x in range(width):
            r, g, b = BUTTONS[x // WIDTH](x % WIDTH, y)
            row += bytes((b, g, r))
        pixels += row + b"\0" * (stride - len(row))
    info = struct.pack("<IiiHHIIiiII", 40, width, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons", "toolbar.bmp")
    with open(path, "wb") as out:
        out.write(bitmap())


if __name__ == "__main__":
    main()
