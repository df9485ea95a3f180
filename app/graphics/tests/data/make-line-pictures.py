#!/usr/bin/env python3
# Writes the reference pictures of the line, hatching and array drawers from
# their descriptions: 64 x 64 client areas cleared to black, GL coordinates
# with the origin bottom left and one unit a pixel, everything drawn white.
# A line along a pixel row covers the pixels whose centres lie in its x range
# [start, end); a face covers the pixels whose centres lie inside.
#   dashed-square.png  the closed outline (8.5,8.5)-(56.5,56.5) dashed 8 on,
#                      8 off: each 48-unit side gets 3 repeats, a half dash
#                      of 4 at each corner from both sides
#   arrow-line.png     a line (8.5,32.5)-(56.5,32.5) ending in an arrowhead
#                      (48.5,28.5) (56.5,32.5) (48.5,36.5); the line is cut
#                      back by the head's 8 units
#   hatched-hole.png   the square (8,8)-(56,56) with the hole (24,24)-(40,40)
#                      hatched by lines y = 10.5 + 4k
#   array-3x3.png      a 6 x 6 square at (8,8) repeated 3 x 3 with steps of 20
import struct, zlib

W = H = 64
WHITE, BLACK = (255, 255, 255), (0, 0, 0)


def png(name, lit):
    raw = b''
    for row in range(H):
        y = H - 1 - row
        raw += b'\0' + b''.join(bytes(WHITE if lit(x, y) else BLACK) for x in range(W))

    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) \
        + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
    open(name, 'wb').write(data)


def on_row(x, y, row_y, ranges):
    return y == int(row_y) and any(a <= x + 0.5 < b for a, b in ranges)


def on_column(x, y, col_x, ranges):
    return x == int(col_x) and any(a <= y + 0.5 < b for a, b in ranges)


# Dashes along a 48-unit side from its start: a half dash, then gap, dash ...
SIDE = [(0, 4), (12, 20), (28, 36), (44, 48)]


def dashed_square(x, y):
    lo, hi = 8.5, 56.5
    bottom = [(lo + a, lo + b) for a, b in SIDE]
    top = [(hi - b, hi - a) for a, b in SIDE]
    return (on_row(x, y, lo, bottom) or on_row(x, y, hi, top) or
            on_column(x, y, hi, bottom) or on_column(x, y, lo, top))


def arrow_line(x, y):
    cx, cy = x + 0.5, y + 0.5
    head = 48.5 <= cx <= 56.5 and abs(cy - 32.5) < (56.5 - cx) / 2
    return on_row(x, y, 32.5, [(8.5, 48.5)]) or head


def hatched_hole(x, y):
    for k in range(12):
        row = 10.5 + 4 * k
        if 24 < row < 40:
            if on_row(x, y, row, [(8, 24), (40, 56)]):
                return True
        elif on_row(x, y, row, [(8, 56)]):
            return True
    return False


def array_3x3(x, y):
    cx, cy = x + 0.5, y + 0.5
    return any(8 + 20 * i < cx < 14 + 20 * i and 8 + 20 * j < cy < 14 + 20 * j for i in range(3) for j in range(3))


png('dashed-square.png', dashed_square)
png('arrow-line.png', arrow_line)
png('hatched-hole.png', hatched_hole)
png('array-3x3.png', array_3x3)
