#!/usr/bin/python3
"""Writes chain.dxf: an R12 file of 1,000 LINEs on layer WALL (its table entry
before them), the sides of
one staircase from (-500, -500), in a fixed shuffle and every other one
reversed. Run it in this folder:

    python3 chain.py
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
SIDES = 1000


def point(i):
    return -500 + (i + 1) // 2, -500 + i // 2


def main():
    g = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1009"), (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LAYER"), (70, 1), (0, "LAYER"), (2, "WALL"), (70, 0),
          (62, 1), (6, "CONTINUOUS"), (0, "ENDTAB"), (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "ENTITIES")]
    for k in range(SIDES):
        i = (k * 7919) % SIDES
        a, b = point(i), point(i + 1)
        if i % 2:
            a, b = b, a
        g += [(0, "LINE"), (8, "WALL"), (10, a[0]), (20, a[1]), (30, 0), (11, b[0]), (21, b[1]), (31, 0)]
    g += [(0, "ENDSEC"), (0, "EOF")]
    with open(os.path.join(HERE, "chain.dxf"), "w", newline="") as f:
        f.write("".join("%3d\r\n%s\r\n" % (code, value) for code, value in g))


if __name__ == "__main__":
    main()
