#!/usr/bin/python3
"""Writes a building as an R12 DXF in Shift-JIS: FLOORS storeys of a
COLS x ROWS grid of rooms. Each storey has its layers Fn_壁 (walls, both
faces, raised by their thickness), Fn_柱 (columns, raised squares),
Fn_建具 (a door block inserted per room, windows on the outer walls),
Fn_家具 (desks), Fn_文字 (room names and areas) and Fn_寸法 (dimensions
along the grid). Usage: make_building.py OUT.dxf [FLOORS COLS ROWS]
"""

import sys

BAY_X, BAY_Y, STOREY, WALL_H, HALF = 3600, 5000, 3000, 2700, 75


def groups(pairs):
    return "".join("%3d\r\n%s\r\n" % (code, value) for code, value in pairs)


def line(layer, x0, y0, x1, y1, z, thick=0):
    g = [(0, "LINE"), (8, layer), (10, x0), (20, y0), (30, z), (11, x1), (21, y1), (31, z)]
    if thick:
        g.insert(2, (39, thick))
    return g


def main():
    out = sys.argv[1]
    floors, cols, rows = (int(a) for a in sys.argv[2:5]) if len(sys.argv) > 4 else (12, 20, 6)
    layers = []
    for f in range(1, floors + 1):
        for kind, colour in (("壁", 1), ("柱", 5), ("建具", 4), ("家具", 3), ("文字", 2), ("寸法", 6)):
            layers.append(("F%d_%s" % (f, kind), colour))
    g = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1009"), (9, "$DWGCODEPAGE"), (3, "ANSI_932"),
         (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LTYPE"), (70, 1), (0, "LTYPE"), (2, "CONTINUOUS"),
          (70, 0), (3, "Solid line"), (72, 65), (73, 0), (40, "0.0"), (0, "ENDTAB")]
    g += [(0, "TABLE"), (2, "LAYER"), (70, len(layers) + 1)]
    for name, colour in [("0", 7)] + layers:
        g += [(0, "LAYER"), (2, name), (70, 0), (62, colour), (6, "CONTINUOUS")]
    g += [(0, "ENDTAB"), (0, "ENDSEC")]
    # The door: its leaf and its swing, 800 wide, hinge at the origin.
    g += [(0, "SECTION"), (2, "BLOCKS"), (0, "BLOCK"), (8, "0"), (2, "DOOR"), (70, 0), (10, 0), (20, 0), (30, 0)]
    g += line("0", 0, 0, 0, 800, 0)
    g += [(0, "ARC"), (8, "0"), (10, 0), (20, 0), (30, 0), (40, 800), (50, 0), (51, 90)]
    g += [(0, "ENDBLK"), (8, "0")]
    # Each dimension's picture: its line, its extension lines and its value.
    dims = []
    for f in range(1, floors + 1):
        z = (f - 1) * STOREY
        for i in range(cols):
            dims.append((f, z, i * BAY_X, 0, (i + 1) * BAY_X, 0, 0, -1500, BAY_X))
        for j in range(rows):
            dims.append((f, z, 0, j * BAY_Y, 0, (j + 1) * BAY_Y, -1500, 0, BAY_Y))
    for n, (f, z, x0, y0, x1, y1, ox, oy, value) in enumerate(dims, 1):
        g += [(0, "BLOCK"), (8, "0"), (2, "*D%d" % n), (70, 1), (10, 0), (20, 0), (30, 0)]
        g += line("0", x0 + ox, y0 + oy, x1 + ox, y1 + oy, 0)
        g += line("0", x0, y0, x0 + ox, y0 + oy, 0)
        g += line("0", x1, y1, x1 + ox, y1 + oy, 0)
        g += [(0, "TEXT"), (8, "0"), (10, (x0 + x1) / 2 + ox), (20, (y0 + y1) / 2 + oy + 100), (30, 0), (40, 250),
              (1, "{:,}".format(value))]
        g += [(0, "ENDBLK"), (8, "0")]
    g += [(0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "ENTITIES")]
    dim = 0
    W, H = cols * BAY_X, rows * BAY_Y
    for f in range(1, floors + 1):
        z = (f - 1) * STOREY
        L = lambda k: "F%d_%s" % (f, k)
        # Walls: both faces of every grid line, bay by bay.
        for j in range(rows + 1):
            y = j * BAY_Y
            for i in range(cols):
                for d in (-HALF, HALF):
                    g += line(L("壁"), i * BAY_X, y + d, (i + 1) * BAY_X, y + d, z, WALL_H)
        for i in range(cols + 1):
            x = i * BAY_X
            for j in range(rows):
                for d in (-HALF, HALF):
                    g += line(L("壁"), x + d, j * BAY_Y, x + d, (j + 1) * BAY_Y, z, WALL_H)
        # Columns at the grid's crossings.
        for i in range(cols + 1):
            for j in range(rows + 1):
                x, y = i * BAY_X - 250, j * BAY_Y - 250
                g += [(0, "SOLID"), (8, L("柱")), (39, STOREY), (10, x), (20, y), (30, z), (11, x + 500), (21, y),
                      (31, z), (12, x), (22, y + 500), (32, z), (13, x + 500), (23, y + 500), (33, z)]
        for i in range(cols):
            for j in range(rows):
                x0, y0 = i * BAY_X, j * BAY_Y
                # A door in the lower wall of each room.
                g += [(0, "INSERT"), (8, L("建具")), (2, "DOOR"), (10, x0 + 600), (20, y0 + HALF), (30, z),
                      (41, 1), (42, 1), (43, 1), (50, 0)]
                # Windows on the outer walls.
                if j == rows - 1 or j == 0:
                    yw = y0 + BAY_Y if j == rows - 1 else y0
                    g += [(0, "POLYLINE"), (8, L("建具")), (66, 1), (70, 1), (10, 0), (20, 0), (30, z)]
                    for px, py in ((x0 + 900, yw - HALF), (x0 + 2700, yw - HALF), (x0 + 2700, yw + HALF),
                                   (x0 + 900, yw + HALF)):
                        g += [(0, "VERTEX"), (8, L("建具")), (10, px), (20, py), (30, z)]
                    g += [(0, "SEQEND"), (8, L("建具"))]
                # Two desks of four lines and a chair's circle.
                for k in range(2):
                    dx, dy = x0 + 500 + k * 1400, y0 + 2500
                    for a, b, c, d in ((0, 0, 1200, 0), (1200, 0, 1200, 700), (1200, 700, 0, 700), (0, 700, 0, 0)):
                        g += line(L("家具"), dx + a, dy + b, dx + c, dy + d, z)
                    g += [(0, "CIRCLE"), (8, L("家具")), (10, dx + 600), (20, dy - 300), (30, z), (40, 250)]
                # The room's name and area.
                g += [(0, "TEXT"), (8, L("文字")), (10, x0 + 400), (20, y0 + 4200), (30, z), (40, 250),
                      (1, "事務室%d%02d" % (f, i * rows + j + 1))]
                g += [(0, "TEXT"), (8, L("文字")), (10, x0 + 400), (20, y0 + 3800), (30, z), (40, 200),
                      (1, "%.2fm2" % (BAY_X * BAY_Y / 1e6))]
        # Dimensions along the lower and left edges.
        for i in range(cols):
            dim += 1
            g += [(0, "DIMENSION"), (2, "*D%d" % dim), (8, L("寸法")), (10, (i + 1) * BAY_X), (20, -1500), (30, z),
                  (11, i * BAY_X + BAY_X / 2), (21, -1500), (31, z), (70, 0), (13, i * BAY_X), (23, 0), (33, z),
                  (14, (i + 1) * BAY_X), (24, 0), (34, z), (50, 0)]
        for j in range(rows):
            dim += 1
            g += [(0, "DIMENSION"), (2, "*D%d" % dim), (8, L("寸法")), (10, -1500), (20, (j + 1) * BAY_Y), (30, z),
                  (11, -1500), (21, j * BAY_Y + BAY_Y / 2), (31, z), (70, 0), (13, 0), (23, j * BAY_Y), (33, z),
                  (14, 0), (24, (j + 1) * BAY_Y), (34, z), (50, 90)]
    g += [(0, "ENDSEC"), (0, "EOF")]
    with open(out, "wb") as fh:
        fh.write(groups(g).encode("cp932"))


if __name__ == "__main__":
    main()
