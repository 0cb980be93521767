#!/usr/bin/python3
"""Draws the application icon of session-helper.exe and writes it as a .ico file.

The glyph is a white screen outline on a blue rounded square with an orange "live" dot. Shapes
are signed distance functions, so every size is drawn from the same geometry with one sample
per pixel and an anti-aliased edge. Standard library only; the output is byte-for-byte stable.

Usage: make_icon.py OUTPUT.ico
"""

import math
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256)
# Vista and later read PNG images inside an icon; the largest size is stored that way to keep
# the file small, the others as 32-bit DIBs that every loader understands.
PNG_MIN_SIZE = 256

BLUE_TOP = (0.145, 0.470, 0.745)
BLUE_BOTTOM = (0.078, 0.275, 0.490)
WHITE = (1.0, 1.0, 1.0)
ORANGE = (0.965, 0.600, 0.110)


def rounded_box(x, y, cx, cy, half_w, half_h, radius):
    qx = abs(x - cx) - half_w + radius
    qy = abs(y - cy) - half_h + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def circle(x, y, cx, cy, radius):
    return math.hypot(x - cx, y - cy) - radius


def background(x, y):
    return rounded_box(x, y, 0.5, 0.5, 0.47, 0.47, 0.17)


def screen(x, y):
    frame = abs(rounded_box(x, y, 0.5, 0.43, 0.29, 0.20, 0.05)) - 0.035
    neck = rounded_box(x, y, 0.5, 0.66, 0.035, 0.04, 0.0)
    stand = rounded_box(x, y, 0.5, 0.715, 0.13, 0.025, 0.02)
    return min(frame, neck, stand)


def live_dot(x, y):
    return circle(x, y, 0.73, 0.70, 0.11)


def dot_gap(x, y):
    return circle(x, y, 0.73, 0.70, 0.15)


def coverage(distance, size):
    """Fraction of a pixel covered by a shape, from its distance in icon units."""
    return min(1.0, max(0.0, 0.5 - distance * size))


def over(base, colour, alpha):
    """Paints a colour with coverage alpha over a premultiplied RGBA value."""
    r, g, b, a = base
    keep = 1.0 - alpha
    return (colour[0] * alpha + r * keep, colour[1] * alpha + g * keep, colour[2] * alpha + b * keep,
            alpha + a * keep)


def pixel(px, py, size):
    x = (px + 0.5) / size
    y = (py + 0.5) / size
    shade = min(1.0, max(0.0, y))
    blue = tuple(top + (bottom - top) * shade for top, bottom in zip(BLUE_TOP, BLUE_BOTTOM))
    value = over((0.0, 0.0, 0.0, 0.0), blue, coverage(background(x, y), size))
    value = over(value, WHITE, coverage(screen(x, y), size) * value[3])
    value = over(value, blue, coverage(dot_gap(x, y), size) * value[3])
    value = over(value, ORANGE, coverage(live_dot(x, y), size))
    r, g, b, a = value
    if a <= 0.0:
        return (0, 0, 0, 0)
    return tuple(round(min(1.0, c / a) * 255) for c in (r, g, b)) + (round(a * 255),)


def draw(size):
    """Rows top-down of (r, g, b, a) tuples."""
    return [[pixel(px, py, size) for px in range(size)] for py in range(size)]


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def encode_png(rows):
    size = len(rows)
    raw = b"".join(b"\x00" + bytes(channel for rgba in row for channel in rgba) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(raw, 9)) +
            png_chunk(b"IEND", b""))


def encode_dib(rows):
    """A BITMAPINFOHEADER image: BGRA rows bottom-up, then the 1-bit transparency mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for px, rgba in enumerate(row):
            if rgba[3] == 0:
                bits[px // 8] |= 0x80 >> (px % 8)
        mask += bits
    return header + colour + bytes(mask)


def encode_ico(images):
    """images: (size, encoded bytes) pairs."""
    directory_size = 6 + 16 * len(images)
    entries = b""
    offset = directory_size
    for size, data in images:
        dimension = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dimension, dimension, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return struct.pack("<HHH", 0, 1, len(images)) + entries + b"".join(data for _, data in images)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.ico")
    images = []
    for size in SIZES:
        rows = draw(size)
        images.append((size, encode_png(rows) if size >= PNG_MIN_SIZE else encode_dib(rows)))
    with open(sys.argv[1], "wb") as out:
        out.write(encode_ico(images))


if __name__ == "__main__":
    main()
