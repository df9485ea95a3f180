#!/usr/bin/env python3
# Writes control-records.qvb: the stream that the golden test builds with one
# call of every builder, laid out here by hand from the record table of the
# exchange format (head: code, count of following words; texts blank-padded;
# lists two values to a word), independently of the library.
import struct, sys

def w(a, b):            # one word of two 32-bit integers
    return struct.pack('<ii', a, b)
def wf(a, f):           # an integer and a single float
    return struct.pack('<if', a, f)
def d(*vals):           # doubles, a word each
    return b''.join(struct.pack('<d', v) for v in vals)
def text(s):            # bytes blank-padded to whole words
    return s + b' ' * ((8 - len(s) % 8) % 8)
def ints(*vals):        # 32-bit values two to a word, odd half 0
    v = list(vals) + ([0] if len(vals) % 2 else [])
    return b''.join(struct.pack('<ii', v[i], v[i + 1]) for i in range(0, len(v), 2))
def rec(code, payload):
    assert len(payload) % 8 == 0
    return w(code, len(payload) // 8) + payload

point2 = rec(10002, d(1.5, -2.0))
line3 = rec(5, d(0, 0, 0, 1, 1, 1))
circle2 = rec(10010, d(1, 0, 0, 0, 1, 0.01))
attr70 = rec(70, w(3, 0))

out = b''
out += rec(30008, w(0x0E5F0D4D, 5))
out += rec(30001, d(0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1) + d(3000.5) + w(7, 4) + text(b"G1'x")
           + w(3, 0) + ints(11, 12, 13))
out += rec(30002, w(0, 2) + text(b'G1'))
out += rec(30003, w(0, 3) + point2 + w(4, 2) + text(b'LN'))
out += rec(30004, w(4, 2) + text(b'LN'))
out += rec(30005, w(9, 7) + line3)
out += rec(30006, w(9, 0))
out += rec(30007, w(21, 0) + circle2)
out += rec(30009, w(22, 0) + point2)
out += rec(30010, w(30, 7) + text(b'tex.bmp') + w(0, 4) + text(b'Wood'))
out += rec(30011, w(0, 3) + text(b'CLS'))
out += rec(30012, w(40, 5) + text(b'Part1'))
out += rec(30013, w(40, 21))
out += rec(30014, w(31, 5) + text(b'Brick') + attr70)
out += rec(30015, w(50, 2) + w(0, 4) + text(b'Item'))
out += rec(30016, w(0, 7) + text(b'memo.db'))
out += rec(30017, w(21, 60) + w(1, 2) + d(3, 4, 5))
out += rec(30018, w(21, 4) + w(100, 200) + ints(5, 6, 1, 2))
out += rec(30019, w(0, 6) + text(b'Schema'))
out += rec(30020, w(2, 0))
out += rec(30021, w(40, 1) + w(3, 1) + text(b'W'))
out += rec(30022, w(40, 0) + w(61, 62) + w(1, 3))
out += rec(30023, w(21, 70) + w(71, 72) + w(0, 3) + ints(1, 2, 3))
out += rec(30024, w(80, 3) + text(b'Opt'))
out += rec(30025, w(80, 81) + w(0, 3) + text(b'Key'))
out += rec(30026, w(90, 6) + text(b'Sheets'))
out += rec(30027, w(21, 90))
out += rec(30028, w(21, 3) + w(5, 0) + ints(7, 4, 99))
out += rec(30029, w(51, 1) + w(8, 3) + text(b'Sub'))
out += rec(30030, w(40, 5) + text(b'Part1'))
out += rec(30031, w(40, 5) + text(b'Part1'))
out += rec(30032, w(95, 3) + ints(21, 22, 23))
out += rec(30033, w(80, 81))
out += rec(30035, w(96, 5) + w(5, 0) + text(b'a.txt') + b'hello\0\0\0')
out += rec(30102, w(77, 10))
out += rec(30103, w(21, 1) + w(22, 2))
out += rec(30104, w(21, 3) + point2)
out += rec(30106, w(21, 2) + w(300, 0))
out += rec(30107, w(21, 4) + w(0, 3) + ints(5, 6, 7))
out += rec(30108, w(21, 5) + text(b"Obj'1"))
out += rec(30109, wf(21, 1.5))
out += rec(39999, w(0, 4) + text(b'note'))
# Records without a builder pass through unchanged; an unlisted code too.
out += rec(30034, w(1, 2))
out += rec(30101, w(5, 0))
out += rec(30105, w(1, 2) + w(3, 4))
out += rec(30050, b'')

open(sys.argv[1] if len(sys.argv) > 1 else 'control-records.qvb', 'wb').write(out)
