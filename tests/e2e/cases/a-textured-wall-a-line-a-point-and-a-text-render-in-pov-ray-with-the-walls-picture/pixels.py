# The rendered picture holds the brick's red: at least 500 pixels whose red
# leads green and blue by 40 (the wall untextured is grey).
import struct
import sys
import zlib


def rows(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit('not a PNG')
    at, idat, width, height, depth, kind = 8, b'', 0, 0, 0, 0
    while at < len(data):
        n = struct.unpack('>I', data[at:at + 4])[0]
        tag, body = data[at + 4:at + 8], data[at + 8:at + 8 + n]
        if tag == b'IHDR':
            width, height, depth, kind = struct.unpack('>IIBB', body[:10])
        elif tag == b'IDAT':
            idat += body
        at += 12 + n
    if depth != 8 or kind not in (2, 6):
        sys.exit('not 8-bit RGB')
    step = 3 if kind == 2 else 4
    raw, stride, prior, out, at = zlib.decompress(idat), width * step, bytearray(width * step), [], 0
    for _ in range(height):
        kind_of_filter, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b, c = prior[x], prior[x - step] if x >= step else 0
            if kind_of_filter == 1:
                line[x] = (line[x] + a) & 255
            elif kind_of_filter == 2:
                line[x] = (line[x] + b) & 255
            elif kind_of_filter == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind_of_filter == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append([tuple(line[x:x + 3]) for x in range(0, stride, step)])
        prior = line
    return out


red = sum(1 for row in rows(sys.argv[1]) for r, g, b in row if r >= g + 40 and r >= b + 40)
print('brick red pixels', red)
sys.exit(0 if red >= 500 else 1)
