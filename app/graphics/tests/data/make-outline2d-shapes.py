#!/usr/bin/env python3
# Writes outline2d-shapes.png from its description: a 64 x 64 client area
# cleared to black, GL coordinates with the origin bottom left and one unit
# a pixel, with three yellow 2D outline faces (a pixel belongs to a face
# when its centre lies inside; rows are written top first):
#   the board along (6.25, 8.25)-(57.75, 8.25), 4 to the left and 2 to the
#   right: the rectangle (6.25, 6.25)-(57.75, 12.25);
#   the square of half side 3 swept without turning along the L
#   (10.25, 20.25)-(30.25, 20.25)-(30.25, 40.25): the rectangles
#   (7.25, 17.25)-(33.25, 23.25) and (27.25, 17.25)-(33.25, 43.25);
#   the segment (40.25, 24.25)-(58.25, 24.25) turned a quarter turn about its
#   first point: the quarter disc of radius 18 as 48 equal chords (chord
#   tolerance 0.01: 48 is the least count whose sagitta 18 (1 - cos(pi / 96))
#   does not exceed it).
import math, struct, zlib

W = H = 64
CX, CY, R, N = 40.25, 24.25, 18.0, 48


def in_rect(x, y, x0, y0, x1, y1):
    return x0 < x < x1 and y0 < y < y1


def in_sector(x, y):
    dx, dy = x - CX, y - CY
    if dx <= 0 or dy <= 0:
        return False
    a = math.atan2(dy, dx)
    k = min(int(a / (math.pi / 2 / N)), N - 1)
    t0, t1 = k * math.pi / 2 / N, (k + 1) * math.pi / 2 / N
    p0 = (R * math.cos(t0), R * math.sin(t0))
    p1 = (R * math.cos(t1), R * math.sin(t1))
    # inside the triangle centre, p0, p1: on the centre's side of the chord
    cross = (p1[0] - p0[0]) * (dy - p0[1]) - (p1[1] - p0[1]) * (dx - p0[0])
    return cross > 0


def colour(x, y):
    covered = (in_rect(x, y, 6.25, 6.25, 57.75, 12.25) or in_rect(x, y, 7.25, 17.25, 33.25, 23.25)
               or in_rect(x, y, 27.25, 17.25, 33.25, 43.25) or in_sector(x, y))
    return b'\xff\xff\x00' if covered else b'\x00\x00\x00'


raw = b''
for row in range(H):
    y = H - 1 - row
    raw += b'\0' + b''.join(colour(x + 0.5, y + 0.5) for x in range(W))


def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)


png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) \
    + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
open('outline2d-shapes.png', 'wb').write(png)
