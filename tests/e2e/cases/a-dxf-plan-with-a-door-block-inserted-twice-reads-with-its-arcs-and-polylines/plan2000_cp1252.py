#!/usr/bin/python3
"""Writes plan2000_cp1252.dxf (an R2000 file in cp1252 with CR LF line ends:
layer 壁 named "\\U+58c1" with 4 LWPOLYLINEs, the walls of a room; layer DOOR
with the block DOOR, a LINE and a quarter ARC, inserted twice, turned 0 and
90 degrees). Run it in this folder:

    python3 plan2000_cp1252.py
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
WALL = "\\U+58c1"


def groups(pairs):
    return "".join("%3d\r\n%s\r\n" % (code, value) for code, value in pairs)


def layer(name, colour):
    return [(0, "LAYER"), (2, name), (70, 0), (62, colour), (6, "CONTINUOUS")]


def wall(points):
    g = [(0, "LWPOLYLINE"), (8, WALL), (90, len(points)), (70, 0)]
    for x, y in points:
        g += [(10, x), (20, y)]
    return g


def main():
    g = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1015"), (9, "$DWGCODEPAGE"), (3, "ANSI_1252"),
         (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LTYPE"), (70, 1), (0, "LTYPE"), (2, "CONTINUOUS"),
          (70, 0), (3, "Solid line"), (72, 65), (73, 0), (40, "0.0"), (0, "ENDTAB")]
    g += [(0, "TABLE"), (2, "LAYER"), (70, 3)]
    g += layer("0", 7) + layer(WALL, 1) + layer("DOOR", 3)
    g += [(0, "ENDTAB"), (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "BLOCKS"), (0, "BLOCK"), (8, "DOOR"), (2, "DOOR"), (70, 0), (10, 0), (20, 0), (30, 0),
          (3, "DOOR")]
    g += [(0, "LINE"), (8, "DOOR"), (10, 0), (20, 0), (30, 0), (11, 0), (21, 900), (31, 0)]
    g += [(0, "ARC"), (8, "DOOR"), (10, 0), (20, 0), (30, 0), (40, 900), (50, 0), (51, 90)]
    g += [(0, "ENDBLK"), (8, "DOOR"), (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "ENTITIES")]
    g += wall([(0, 0), (4000, 0)]) + wall([(4000, 0), (4000, 3000)])
    g += wall([(4000, 3000), (0, 3000)]) + wall([(0, 3000), (0, 0)])
    g += [(0, "INSERT"), (8, "DOOR"), (2, "DOOR"), (10, 1000), (20, 0), (30, 0), (50, 0)]
    g += [(0, "INSERT"), (8, "DOOR"), (2, "DOOR"), (10, 4000), (20, 1000), (30, 0), (50, 90)]
    g += [(0, "ENDSEC"), (0, "EOF")]
    with open(os.path.join(HERE, "plan2000_cp1252.dxf"), "wb") as f:
        f.write(groups(g).encode("cp1252"))


if __name__ == "__main__":
    main()
