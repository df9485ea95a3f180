#!/usr/bin/env python3
# Writes the reference pictures of the view tests from their descriptions,
# rows top first:
#  swap-hint.png: a 64 x 48 drawing area presented red, then its back buffer
#    cleared green and only the hinted rectangle (x 50, y -5, 30 x 15 from the
#    top left) presented. The hint is cut at the right and top edges: columns
#    50-63, rows 0-9 green.
#  white-background.png: a 64 x 48 drawing area cleared with a background
#    colour that is not in the colour table: white.
import struct, zlib
def write(name, W, H, colour):
    raw = b''
    for y in range(H):
        raw += b'\0' + b''.join(colour(x, y) for x in range(W))
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) \
        + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
    open(name, 'wb').write(png)
write('swap-hint.png', 64, 48, lambda x, y: b'\x00\xff\x00' if 50 <= x <= 63 and 0 <= y <= 9 else b'\xff\x00\x00')
write('white-background.png', 64, 48, lambda x, y: b'\xff\xff\xff')
#  cursor-cross-square.png: a 64 x 48 drawing area cleared white, with the
#    cursor figure of mode 2 drawn as a screen overlay item in red for the
#    cursor at pixel (32, 24) and a box size of 10 pixels: a cross of half
#    size 10 (columns 22-42 on row 24, rows 14-34 on column 32) and the
#    square of the same half size (corners 22, 14 and 42, 34).
def cross_square(x, y):
    on = (y == 24 and 22 <= x <= 42) or (x == 32 and 14 <= y <= 34) \
        or ((x == 22 or x == 42) and 14 <= y <= 34) or ((y == 14 or y == 34) and 22 <= x <= 42)
    return b'\xff\x00\x00' if on else b'\xff\xff\xff'
write('cursor-cross-square.png', 64, 48, cross_square)
#  walk-dead-zone.png: a 64 x 48 drawing area cleared white, with the dead-
#    zone square of the continuous walk started at pixel (32, 24) XOR-drawn in
#    palette colour 12 (red) over colour 0 (black): the outline of corners
#    (22, 14) and (42, 34) in cyan.
def dead_zone(x, y):
    on = ((x == 22 or x == 42) and 14 <= y <= 34) or ((y == 14 or y == 34) and 22 <= x <= 42)
    return b'\x00\xff\xff' if on else b'\xff\xff\xff'
write('walk-dead-zone.png', 64, 48, dead_zone)
#  fast-scroll.png: a 64 x 48 picture whose pixel (x, y) is red 4x, green
#    5y, blue 200, shifted 16 pixels to the right by the fast scroll:
#    columns 0-15 in the background colour of palette entry 0 (black),
#    column c >= 16 the picture's column c - 16.
def fast_scroll(x, y):
    return b'\x00\x00\x00' if x < 16 else bytes([4 * (x - 16), 5 * y, 200])
write('fast-scroll.png', 64, 48, fast_scroll)
