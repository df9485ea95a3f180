#!/usr/bin/env python3
# Writes the reference pictures of the face and mesh drawers from their
# descriptions: 64 x 64 client areas cleared to black, GL coordinates with
# the origin bottom left and one unit a pixel. A pixel belongs to a face when
# its centre lies inside; rows are written top first.
#   concave-l.png     green L face (10,10) (50,10) (50,24) (24,24) (24,54) (10,54)
#   bridged-hole.png  blue square (10,10)-(54,54) with the hole (24,24)-(40,40)
#   round-ended-path.png  yellow path from (20,32) to (44,32), 20 wide, with
#                     round ends: the band (20,22)-(44,42) and the discs of
#                     radius 10 about both ends
#   smooth-mesh.png   a 3 x 3 mesh over (8,8)-(56,56) lit by a white directional
#                     light along +z, material diffuse (0.2, 0.9, 0.5), vertex
#                     normals turned about y by -0.6, 0 and 0.6 rad by column:
#                     each vertex's colour is the diffuse times cos(angle),
#                     interpolated linearly across the cells (smooth shading)
import math, struct, zlib

W = H = 64


def png(name, colour_at):
    raw = b''
    for row in range(H):
        y = H - 1 - row
        raw += b'\0' + b''.join(bytes(colour_at(x + 0.5, y + 0.5)) for x in range(W))

    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) \
        + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
    open(name, 'wb').write(data)


def inside(x, y, x0, y0, x1, y1):
    return x0 < x < x1 and y0 < y < y1


def concave_l(x, y):
    covered = inside(x, y, 10, 10, 50, 24) or inside(x, y, 10, 10, 24, 54)
    return (0, 255, 0) if covered else (0, 0, 0)


def bridged_hole(x, y):
    covered = inside(x, y, 10, 10, 54, 54) and not inside(x, y, 24, 24, 40, 40)
    return (0, 0, 255) if covered else (0, 0, 0)


def round_ended_path(x, y):
    covered = inside(x, y, 20, 22, 44, 42) or math.hypot(x - 20, y - 32) < 10 or math.hypot(x - 44, y - 32) < 10
    return (255, 255, 0) if covered else (0, 0, 0)


DIFFUSE = (0.2, 0.9, 0.5)
SHADES = [math.cos(t) for t in (-0.6, 0.0, 0.6)]


def smooth_mesh(x, y):
    if not inside(x, y, 8, 8, 56, 56):
        return (0, 0, 0)
    at = (x - 8) / 24
    j = min(int(at), 1)
    f = at - j
    shade = SHADES[j] * (1 - f) + SHADES[j + 1] * f
    return tuple(round(255 * d * shade) for d in DIFFUSE)


png('concave-l.png', concave_l)
png('bridged-hole.png', bridged_hole)
png('round-ended-path.png', round_ended_path)
png('smooth-mesh.png', smooth_mesh)
