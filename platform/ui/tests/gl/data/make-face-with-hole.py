#!/usr/bin/env python3
# Writes face-with-hole.png from the picture's description: a 64 x 48 client
# area cleared to white, a blue square face (8,8)-(56,40) with a square hole
# (24,16)-(40,32) in GL coordinates (origin bottom left). A pixel is covered
# when its centre lies inside; rows are written top first.
import struct, zlib
W, H = 64, 48
def covered(x, y):
    cx, cy = x + 0.5, y + 0.5
    inside = 8 < cx < 56 and 8 < cy < 40
    hole = 24 < cx < 40 and 16 < cy < 32
    return inside and not hole
raw = b''
for row in range(H):
    gy = H - 1 - row
    raw += b'\0' + b''.join(b'\x00\x00\xff' if covered(x, gy) else b'\xff\xff\xff' for x in range(W))
def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) \
    + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
open('face-with-hole.png', 'wb').write(png)
