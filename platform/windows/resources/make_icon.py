#!/usr/bin/env python3
"""Draws the program's icon, a small monitor showing the blue fatal-exception
screen, and writes it as an .ico file: 16, 32 and 48 pixels as 16-colour
bitmaps, 256 pixels as a paletted PNG. The colours are the PC's own text
colours, so the small sizes stay sharp pixel art.

Usage: make_icon.py OUTPUT.ico
"""
import struct
import sys
import zlib

# Palette indices; the colours are the PC's text colours of the same number.
BLACK, BLUE, DARK_GREY, LIGHT_GREY, WHITE = 0, 1, 8, 7, 15
PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
TRANSPARENT = None
SIZES = (16, 32, 48, 256)


def draw(size):
    """The icon at `size` pixels: rows of palette indices, None where clear.

    The picture is laid out on a 16-unit grid and each unit is size/16
    pixels, so every size shows the same shapes."""
    unit = size // 16
    pixels = [[TRANSPARENT] * size for _ in range(size)]

    def box(left, top, right, bottom, colour):
        """Fills grid units left..right-1, top..bottom-1."""
        for y in range(top * unit, bottom * unit):
            for x in range(left * unit, right * unit):
                pixels[y][x] = colour

    box(0, 1, 16, 12, DARK_GREY)     # the monitor's case
    box(1, 2, 15, 11, BLUE)          # its screen, all blue
    box(6, 3, 10, 4, LIGHT_GREY)     # the grey banner
    box(3, 5, 13, 6, WHITE)          # lines of white text
    box(3, 7, 11, 8, WHITE)
    box(5, 9, 11, 10, WHITE)         # the prompt
    box(6, 12, 10, 13, DARK_GREY)    # the stand
    box(3, 13, 13, 15, DARK_GREY)
    return pixels


def bitmap_entry(pixels):
    """A 4-bit bitmap with its transparency mask, as an .ico stores it: the
    header's height counts both, and rows run bottom to top."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    colour_rows, mask_rows = [], []
    for row in reversed(pixels):
        indices = [BLACK if p is TRANSPARENT else p for p in row]
        colour = bytes(indices[i] << 4 | indices[i + 1] for i in range(0, size, 2))
        mask_bits = "".join("1" if p is TRANSPARENT else "0" for p in row)
        mask = int(mask_bits, 2).to_bytes(size // 8, "big")
        colour_rows.append(colour.ljust((len(colour) + 3) // 4 * 4, b"\0"))
        mask_rows.append(mask.ljust((len(mask) + 3) // 4 * 4, b"\0"))
    return header + palette + b"".join(colour_rows) + b"".join(mask_rows)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(
        ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_entry(pixels):
    """A paletted PNG; index 16 is the clear one."""
    size = len(pixels)
    palette = b"".join(bytes(c) for c in PALETTE) + bytes(3)
    alpha = bytes([255] * 16 + [0])
    rows = b"".join(b"\0" + bytes(16 if p is TRANSPARENT else p for p in row) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0))
            + png_chunk(b"PLTE", palette) + png_chunk(b"tRNS", alpha)
            + png_chunk(b"IDAT", zlib.compress(rows, 9)) + png_chunk(b"IEND", b""))


def icon_file():
    images = [(size, png_entry(draw(size)) if size == 256 else bitmap_entry(draw(size)))
              for size in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        colours, bits = (0, 8) if size == 256 else (16, 4)
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits,
                                 len(data), offset)
        offset += len(data)
    return directory + b"".join(data for _, data in images)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as out:
        out.write(icon_file())
