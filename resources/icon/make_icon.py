#!/usr/bin/env python3
"""Draws Quenbrook's application icon and writes it as a multi-size .ico.

The design is a green chat bubble holding a white, opened padlock: WeChat's
received files with their read-only lock taken off. Every size is rendered from
the same shapes (signed distance functions over a unit square), supersampled
8 x 8 for smooth edges, and stored as a 32-bit BGRA image with an AND mask, the
format every Windows version from XP on reads.

Usage: make_icon.py [output.ico]   (default: ../Quenbrook.ico beside this script)
Only the standard library is used, so the build machine needs nothing extra.
"""
import math
import os
import struct
import sys
import zlib

SIZES = (16, 32, 48)
SUPERSAMPLE = 8

GREEN = (7, 193, 96)
DARK_GREEN = (3, 128, 62)
WHITE = (255, 255, 255)


def sd_round_rect(px, py, x0, y0, x1, y1, radius):
    """Signed distance to a rounded rectangle; negative inside."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    inside = min(max(qx, qy), 0.0)
    return outside + inside - radius


def sd_polygon(px, py, pts):
    """Signed distance to a simple polygon; negative inside."""
    d = float("inf")
    inside = False
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        wx, wy = px - ax, py - ay
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        d = min(d, math.hypot(wx - ex * t, wy - ey * t))
        if (ay > py) != (by > py) and px < ax + (py - ay) * ex / ey:
            inside = not inside
    return -d if inside else d


def sd_box(px, py, x0, y0, x1, y1):
    return sd_round_rect(px, py, x0, y0, x1, y1, 0.0)


def sd_circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


# --- the shapes, in a unit square with y pointing down ---------------------------------------

def bubble(px, py):
    body = sd_round_rect(px, py, 0.04, 0.06, 0.96, 0.78, 0.20)
    tail = sd_polygon(px, py, [(0.20, 0.66), (0.44, 0.74), (0.12, 0.96)])
    return min(body, tail)


SHACKLE_CX, SHACKLE_CY = 0.52, 0.30
SHACKLE_OUTER, SHACKLE_INNER = 0.125, 0.065


def shackle(px, py):
    # An upper half ring whose right leg reaches into the lock body and whose
    # left leg stops short above it: the lock is open.
    ring = max(sd_circle(px, py, SHACKLE_CX, SHACKLE_CY, SHACKLE_OUTER),
               -sd_circle(px, py, SHACKLE_CX, SHACKLE_CY, SHACKLE_INNER),
               py - SHACKLE_CY)
    right_leg = sd_box(px, py, SHACKLE_CX + SHACKLE_INNER, SHACKLE_CY - 0.001,
                       SHACKLE_CX + SHACKLE_OUTER, 0.47)
    left_leg = sd_box(px, py, SHACKLE_CX - SHACKLE_OUTER, SHACKLE_CY - 0.001,
                      SHACKLE_CX - SHACKLE_INNER, SHACKLE_CY + 0.05)
    return min(ring, right_leg, left_leg)


def lock_body(px, py):
    return sd_round_rect(px, py, 0.29, 0.43, 0.71, 0.70, 0.05)


def keyhole(px, py):
    return min(sd_circle(px, py, 0.50, 0.535, 0.045),
               sd_box(px, py, 0.482, 0.54, 0.518, 0.63))


def sample(px, py, size):
    """Colour (r, g, b, a) of one sample point; a is 0 or 1."""
    border = 1.0 / size  # one pixel of outline at every size
    b = bubble(px, py)
    if b > 0:
        return (0, 0, 0, 0)
    colour = DARK_GREEN if b > -border else GREEN
    if lock_body(px, py) <= 0:
        colour = GREEN if keyhole(px, py) <= 0 else WHITE
    elif shackle(px, py) <= 0:
        colour = WHITE
    return colour + (1,)


def render(size):
    """Rows of straight-alpha (r, g, b, a) pixels, top row first."""
    rows = []
    step = 1.0 / (size * SUPERSAMPLE)
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = a = 0.0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    px = (x * SUPERSAMPLE + sx + 0.5) * step
                    py = (y * SUPERSAMPLE + sy + 0.5) * step
                    cr, cg, cb, ca = sample(px, py, size)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a), round(g / a), round(b / a),
                            round(255 * a / SUPERSAMPLE ** 2)))
        rows.append(row)
    return rows


def dib(rows):
    """One icon image: BITMAPINFOHEADER, BGRA pixels bottom-up, AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:  # transparent where the 32-bit image is fully transparent
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + bytes(pixels) + bytes(mask)


def png(rows):
    """One icon image as a PNG: straight-alpha RGBA rows, top row first. Windows reads PNG images
    in an icon from Vista on; they are a fraction of the size of the uncompressed bitmap."""
    size = len(rows)
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    data = b""
    for size, blob in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        data += blob
    return out + data


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "Quenbrook.ico")
    # The smallest image stays a bitmap, which every part of the system draws; the larger ones,
    # most of the program's size in icons, are stored compressed.
    images = [(size, (dib if size <= 16 else png)(render(size))) for size in SIZES]
    with open(target, "wb") as f:
        f.write(ico(images))
    print(os.path.normpath(target))


if __name__ == "__main__":
    main()
