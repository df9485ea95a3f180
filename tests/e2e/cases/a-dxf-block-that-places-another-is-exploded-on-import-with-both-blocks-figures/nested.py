#!/usr/bin/python3
"""Writes nested.dxf (an R2000 file): the block KNOB, a segment of 200
along X on layer KNOB; the block DOOR, a segment of 1000 along Y on layer
DOOR and KNOB inserted at (500, 0) at scale 2; DOOR inserted at (0, 0) and
at (3000, 0) turned a quarter. Run it in this folder:

    python3 nested.py
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))


def groups(pairs):
    return "".join("%3d\r\n%s\r\n" % (code, value) for code, value in pairs)


def layer(name, colour):
    return [(0, "LAYER"), (2, name), (70, 0), (62, colour), (6, "CONTINUOUS")]


def line(layer_name, a, b, c, d):
    return [(0, "LINE"), (8, layer_name), (10, a), (20, b), (30, 0), (11, c), (21, d), (31, 0)]


def block(name, body):
    return [(0, "BLOCK"), (8, "0"), (2, name), (70, 0), (10, 0), (20, 0), (30, 0), (3, name)] + body + \
        [(0, "ENDBLK"), (8, "0")]


def main():
    g = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1015"), (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LTYPE"), (70, 1), (0, "LTYPE"), (2, "CONTINUOUS"),
          (70, 0), (3, "Solid line"), (72, 65), (73, 0), (40, "0.0"), (0, "ENDTAB")]
    g += [(0, "TABLE"), (2, "LAYER"), (70, 3)] + layer("0", 7) + layer("DOOR", 3) + layer("KNOB", 5)
    g += [(0, "ENDTAB"), (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "BLOCKS")]
    g += block("KNOB", line("KNOB", 0, 0, 200, 0))
    g += block("DOOR", line("DOOR", 0, 0, 0, 1000) +
               [(0, "INSERT"), (8, "DOOR"), (2, "KNOB"), (10, 500), (20, 0), (30, 0), (41, 2), (42, 2), (43, 2)])
    g += [(0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "ENTITIES")]
    g += [(0, "INSERT"), (8, "DOOR"), (2, "DOOR"), (10, 0), (20, 0), (30, 0)]
    g += [(0, "INSERT"), (8, "DOOR"), (2, "DOOR"), (10, 3000), (20, 0), (30, 0), (50, 90)]
    g += [(0, "ENDSEC"), (0, "EOF")]
    with open(os.path.join(HERE, "nested.dxf"), "wb") as f:
        f.write(groups(g).encode("cp1252"))


if __name__ == "__main__":
    main()
