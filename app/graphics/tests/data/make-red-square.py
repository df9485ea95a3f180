#!/usr/bin/env python3
# Writes red-square.png from the picture's description: a 64 x 64 client area
# cleared to black with a red square face (10,10)-(30,30) in GL coordinates
# (origin bottom left). A pixel is covered when its centre lies inside; rows
# are written top first.
import struct, zlib
W, H = 64, 64
def covered(x, y):
    cx, cy = x + 0.5, y + 0.5
    return 10 < cx < 30 and 10 < cy < 30
raw = b''
for row in range(H):
    gy = H - 1 - row
    raw += b'\0' + b''.join(b'\xff\x00\x00' if covered(x, gy) else b'\x00\x00\x00' for x in range(W))
def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) \
    + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
open('red-square.png', 'wb').write(png)
