#!/usr/bin/env python3
# Writes element-records.qvb: a figure with an attribute bracket, a set with a
# text, a hatching and a comment, laid out by hand from the element tables
# (head: code, count of following words; 2D kinds are code + 10000).
import struct, sys

def w(a, b): return struct.pack('<ii', a, b)
def d(*vals): return b''.join(struct.pack('<d', v) for v in vals)
def ff(a, b): return struct.pack('<ff', a, b)
def iff(a, f): return struct.pack('<if', a, f)
def fi(f, b): return struct.pack('<fi', f, b)
def text(s): return s + b' ' * ((8 - len(s) % 8) % 8)
def rec(code, payload):
    assert len(payload) % 8 == 0
    return w(code, len(payload) // 8) + payload

colour = rec(74, iff(0, 1.0) + ff(0.5, 0.25))          # 3 words
width = rec(76, fi(0.5, 0))                            # 2 words
push = rec(137, w(len(colour + width) // 8, 0))        # encloses the 5 words after it
line = rec(5, d(0, 0, 0, 10, 0, 0))
pull = rec(138, b'')
circle = rec(10010, d(5, 0, 0, 0, 5, 0.01))
figure = push + colour + width + line + pull + circle

point = rec(10002, d(1, 2))
attr = rec(46, struct.pack('<bbbbf', 0, 1, 0, 0, 3.5) + ff(3.0, 0.5) + ff(0, 0) + w(0, 4) + text(b'Mgot'))
newtext = rec(47, point + d(0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1) + w(0, 8) + text(b"Hi\r\nIt's"))
hatch = rec(130, w(0, 1) + rec(8, d(0, 0, 0, 1, 0, 0, 1, 1, 0)) + d(0, 0, 0, 1, 0, 0) + ff(1, 1)
            + d(45, 0, 0, 0.5, 0.5) + fi(0.13, 0) + rec(73, w(0, 0)))

out = rec(30008, w(0x0E5F0D4D, 5))
out += rec(30104, w(21, len(figure) // 8) + figure)
out += rec(35, point + attr + newtext)
out += hatch
out += rec(39999, w(0, 4) + text(b'done'))
open(sys.argv[1] if len(sys.argv) > 1 else 'element-records.qvb', 'wb').write(out)
