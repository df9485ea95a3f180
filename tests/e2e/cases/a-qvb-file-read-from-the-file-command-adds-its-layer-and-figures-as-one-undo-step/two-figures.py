#!/usr/bin/env python3
# Writes two-figures.qvb: a QVB stream of version 5 in the model kind (3)
# with the layer name QVF1, its cell, a segment (0,0,0)-(1000,0,0) and a
# closed square of side 500, each an object with its figure.
# Records: 8-byte words, a head (32-bit code, 32-bit count of the words
# after it), texts blank-padded to whole words.
import os
import struct

def head(code, count):
    return struct.pack("<iI", code, count)

def pair(a, b):
    return struct.pack("<ii", a, b)

def doubles(*values):
    return b"".join(struct.pack("<d", v) for v in values)

def text(s):
    raw = s.encode("ascii")
    return raw.ljust((len(raw) + 7) // 8 * 8, b" ")

name = text("QVF1")
segment = head(5, 6) + doubles(0, 0, 0, 1000, 0, 0)
square = head(8, 12) + doubles(0, 0, 0, 500, 0, 0, 500, 500, 0, 0, 500, 0)

def obj(element, object_id, figure_id):
    return head(30007, 1 + len(element) // 8) + pair(object_id, figure_id) + element

stream = (
    head(30008, 1) + pair(0x0E5F0D4D, 5)
    + head(30020, 1) + pair(3, 0)
    + head(30003, 2 + len(name) // 8) + pair(0, 0) + pair(21, 4) + name
    + head(30005, 1) + pair(31, 0)
    + obj(segment, 41, 51)
    + obj(square, 42, 52)
)
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "two-figures.qvb"), "wb") as out:
    out.write(stream)
# The same file cut 3 words short, inside the square's record.
with open(os.path.join(here, "two-figures-cut.qvb"), "wb") as out:
    out.write(stream[:-24])
