#!/usr/bin/env python3
# Writes textured-square.png from the picture's description: a 64 x 64
# client area cleared to black with the square face (10,10)-(50,50) in GL
# coordinates (origin bottom left), textured by a 2 x 2 texture drawn
# nearest, replacing the colour: its texture coordinates run 0 to 1 across
# the square, so the quarters are red (bottom left), green (bottom right),
# blue (top left) and white (top right). A pixel is covered when its centre
# lies inside; rows are written top first.
import struct, zlib
W, H = 64, 64
def colour(x, y):
    cx, cy = x + 0.5, y + 0.5
    if not (10 < cx < 50 and 10 < cy < 50):
        return b'\x00\x00\x00'
    right, top = cx > 30, cy > 30
    return [[b'\xff\x00\x00', b'\x00\xff\x00'], [b'\x00\x00\xff', b'\xff\xff\xff']][top][right]
raw = b''
for row in range(H):
    gy = H - 1 - row
    raw += b'\0' + b''.join(colour(x, gy) for x in range(W))
def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) \
    + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
open('textured-square.png', 'wb').write(png)
