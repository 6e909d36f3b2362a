#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the application icon of Durgonda from the pixel grid below.

Output: res/durgonda.bmp, 32 x 32 pixels, 4 bits a pixel, in the 16-colour
palette of the cell pictures, a plain BMP that the game reads without any
image plugin. Its see-through pixels are purple, the colour of the bottom-left
pixel, like in the cell pictures.

Usage: tools/draw_icon.py [--preview out.png]   (run from the project root)
"""

import argparse
import struct
import zlib
from pathlib import Path

# Red, green, blue of each palette index.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0x7F, 0x7F, 0x7F),
    (0xBF, 0xBF, 0xBF), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]

# A mine on a raised grey tile with rounded corners. One character a pixel,
# rows from the top: a hexadecimal palette index, or '.' for see-through.
ICON = [
    "..0000000000000000000000000000..",
    ".0FFFFFFFFFFFFFFFFFFFFFFFFFFFF0.",
    "0FFFFFFFFFFFFFFFFFFFFFFFFFFFF770",
    "0FF88888888888888888888888888770",
    "0FF88888888888800888888888888770",
    "0FF88888888888800888888888888770",
    "0FF88888888888800888888888888770",
    "0FF88880088888800888888008888770",
    "0FF88880008888800888880008888770",
    "0FF88888000880000008800088888770",
    "0FF88888800000000000000888888770",
    "0FF888888800FF870000008888888770",
    "0FF88888880FF8700000008888888770",
    "0FF88888800F87000000000888888770",
    "0FF88888800870000000000888888770",
    "0FF80000000700000000000000008770",
    "0FF80000000000000000000000008770",
    "0FF88888800000000000000888888770",
    "0FF88888800000000000000888888770",
    "0FF88888880000000000008888888770",
    "0FF88888880000000000008888888770",
    "0FF88888800000000000000888888770",
    "0FF88888000880000008800088888770",
    "0FF88880008888800888880008888770",
    "0FF88880088888800888888008888770",
    "0FF88888888888800888888888888770",
    "0FF88888888888800888888888888770",
    "0FF88888888888800888888888888770",
    "0FF88888888888888888888888888770",
    "0F777777777777777777777777777770",
    ".077777777777777777777777777770.",
    "..0000000000000000000000000000..",
]

SIZE = 32
KEY_INDEX = 5  # purple: the see-through colour of the BMP
RESOLUTION = 2834  # pixels per metre, as in the cell pictures


def check_grid():
    assert len(ICON) == SIZE and all(len(row) == SIZE for row in ICON)
    assert all(c == "." or c in "0123456789ABCDEF" for row in ICON for c in row)
    assert "5" not in "".join(ICON), "purple is reserved for see-through pixels"
    assert ICON[-1][0] == ".", "the bottom-left pixel gives the see-through colour"


def colour_rows(see_through_index):
    """4-bit rows, bottom row first, two pixels a byte, left pixel high."""
    rows = []
    for row in reversed(ICON):
        indexes = [see_through_index if c == "." else int(c, 16) for c in row]
        rows.append(bytes(indexes[i] << 4 | indexes[i + 1] for i in range(0, SIZE, 2)))
    return b"".join(rows)


def palette_bytes():
    return b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)


def info_header(height, image_size, resolution, colours_used):
    return struct.pack("<IiiHHIIiiII", 40, SIZE, height, 1, 4, 0, image_size,
                       resolution, resolution, colours_used, 0)


def bmp_file():
    pixels = colour_rows(KEY_INDEX)
    body = info_header(SIZE, len(pixels), RESOLUTION, 16) + palette_bytes() + pixels
    offset = 14 + 40 + 16 * 4
    return struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, offset) + body


def preview_png(path, scale=8):
    """The icon enlarged, see-through pixels in a light pink, for a person to look at."""
    raw = b""
    for row in ICON:
        line = b"".join(bytes((240, 210, 240) if c == "." else PALETTE[int(c, 16)]) * scale
                        for c in row)
        raw += (b"\0" + line) * scale

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    side = SIZE * scale
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n"
                           + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0))
                           + chunk(b"IDAT", zlib.compress(raw))
                           + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", help="also write an 8x enlarged PNG here")
    parser.add_argument("--out", default="res", help="folder of the icon files")
    args = parser.parse_args()
    check_grid()
    out = Path(args.out)
    (out / "durgonda.bmp").write_bytes(bmp_file())
    if args.preview:
        preview_png(args.preview)


if __name__ == "__main__":
    main()
