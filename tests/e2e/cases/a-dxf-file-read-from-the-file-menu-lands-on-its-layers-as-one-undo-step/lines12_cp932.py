#!/usr/bin/python3
"""Writes lines12_cp932.dxf (an R12 file in Shift-JIS with CR LF line ends:
layers 壁, 柱 and ST床; six LINEs on 壁, two SOLIDs on 柱, one POINT on
ST床) and cut.dxf, the same file cut in half. Run it in this folder:

    python3 lines12_cp932.py
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))


def groups(pairs):
    return "".join("%3d\r\n%s\r\n" % (code, value) for code, value in pairs)


def layer(name, colour):
    return [(0, "LAYER"), (2, name), (70, 0), (62, colour), (6, "CONTINUOUS")]


def main():
    g = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1009"), (9, "$DWGCODEPAGE"), (3, "ANSI_932"),
         (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LTYPE"), (70, 1), (0, "LTYPE"), (2, "CONTINUOUS"),
          (70, 0), (3, "Solid line"), (72, 65), (73, 0), (40, "0.0"), (0, "ENDTAB")]
    g += [(0, "TABLE"), (2, "LAYER"), (70, 4)]
    g += layer("0", 7) + layer("壁", 1) + layer("柱", 5) + layer("ST床", 3)
    g += [(0, "ENDTAB"), (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "ENTITIES")]
    # The walls: a 4000 x 3000 room and a partition with its door gap.
    walls = [(0, 0, 4000, 0), (4000, 0, 4000, 3000), (4000, 3000, 0, 3000), (0, 3000, 0, 0),
             (2000, 0, 2000, 1200), (2000, 2000, 2000, 3000)]
    for x0, y0, x1, y1 in walls:
        g += [(0, "LINE"), (8, "壁"), (10, x0), (20, y0), (30, 0), (11, x1), (21, y1), (31, 0)]
    # Two columns, 300 square, in the room's corners.
    for x, y in [(0, 0), (3700, 2700)]:
        g += [(0, "SOLID"), (8, "柱"), (10, x), (20, y), (30, 0), (11, x + 300), (21, y), (31, 0), (12, x),
              (22, y + 300), (32, 0), (13, x + 300), (23, y + 300), (33, 0)]
    g += [(0, "POINT"), (8, "ST床"), (10, 1000), (20, 1500), (30, 0)]
    g += [(0, "ENDSEC"), (0, "EOF")]
    data = groups(g).encode("cp932")
    with open(os.path.join(HERE, "lines12_cp932.dxf"), "wb") as f:
        f.write(data)
    with open(os.path.join(HERE, "cut.dxf"), "wb") as f:
        f.write(data[: len(data) // 2])


if __name__ == "__main__":
    main()
