#!/usr/bin/python3
"""Writes scaled.dxf (an R2000 file): the block BOX on layer BOX, a square
of 1000 with a diagonal from its corner to (500, 500), inserted at (0, 0)
unscaled, at (2000, 0) at scale 2 and at (5000, 0) at scales 3, 1, 1. Run
it in this folder:

    python3 scaled.py
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))


def groups(pairs):
    return "".join("%3d\r\n%s\r\n" % (code, value) for code, value in pairs)


def layer(name, colour):
    return [(0, "LAYER"), (2, name), (70, 0), (62, colour), (6, "CONTINUOUS")]


def main():
    g = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1015"), (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LTYPE"), (70, 1), (0, "LTYPE"), (2, "CONTINUOUS"),
          (70, 0), (3, "Solid line"), (72, 65), (73, 0), (40, "0.0"), (0, "ENDTAB")]
    g += [(0, "TABLE"), (2, "LAYER"), (70, 2)] + layer("0", 7) + layer("BOX", 3) + [(0, "ENDTAB"), (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "BLOCKS"), (0, "BLOCK"), (8, "BOX"), (2, "BOX"), (70, 0), (10, 0), (20, 0), (30, 0),
          (3, "BOX")]
    for a, b, c, d in [(0, 0, 1000, 0), (1000, 0, 1000, 1000), (1000, 1000, 0, 1000), (0, 1000, 0, 0), (0, 0, 500, 500)]:
        g += [(0, "LINE"), (8, "BOX"), (10, a), (20, b), (30, 0), (11, c), (21, d), (31, 0)]
    g += [(0, "ENDBLK"), (8, "BOX"), (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "ENTITIES")]
    g += [(0, "INSERT"), (8, "BOX"), (2, "BOX"), (10, 0), (20, 0), (30, 0)]
    g += [(0, "INSERT"), (8, "BOX"), (2, "BOX"), (10, 2000), (20, 0), (30, 0), (41, 2), (42, 2), (43, 2)]
    g += [(0, "INSERT"), (8, "BOX"), (2, "BOX"), (10, 5000), (20, 0), (30, 0), (41, 3), (42, 1), (43, 1)]
    g += [(0, "ENDSEC"), (0, "EOF")]
    with open(os.path.join(HERE, "scaled.dxf"), "wb") as f:
        f.write(groups(g).encode("cp1252"))


if __name__ == "__main__":
    main()
