#!/usr/bin/python3
"""Writes drawing.dxf, an R12 file made with ezdxf (Debian's python3-ezdxf
0.18.1): walls as LINEs, a closed POLYLINE, a CIRCLE and an ARC on WALL; a
TEXT on NOTE; the block DOOR (a LINE and a quarter ARC) inserted three
times (turned 90 degrees, scaled by 2); the block WINDOW (two LINEs and an
INSERT of SILL, which nothing else places) inserted twice; a linear and a
radius DIMENSION on DIM. Run it in this folder:

    /usr/bin/python3 make_drawing.py
"""

import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    doc = ezdxf.new("R12")
    for name, colour in (("WALL", 1), ("DOOR", 3), ("NOTE", 5), ("DIM", 2)):
        doc.layers.add(name, color=colour)
    door = doc.blocks.new("DOOR")
    door.add_line((0, 0), (0, 900), dxfattribs={"layer": "DOOR"})
    door.add_arc((0, 0), 900, 0, 90, dxfattribs={"layer": "DOOR"})
    sill = doc.blocks.new("SILL")
    sill.add_line((0, -50), (1200, -50))
    window = doc.blocks.new("WINDOW")
    window.add_line((0, 0), (1200, 0))
    window.add_line((0, 100), (1200, 100))
    window.add_blockref("SILL", (0, 0))
    msp = doc.modelspace()
    wall = {"layer": "WALL"}
    for a, b in (((0, 0), (6000, 0)), ((6000, 0), (6000, 4000)), ((6000, 4000), (0, 4000)), ((0, 4000), (0, 0))):
        msp.add_line(a, b, dxfattribs=wall)
    msp.add_polyline2d([(2000, 1500), (2600, 1500), (2600, 2100), (2000, 2100)], close=True, dxfattribs=wall)
    msp.add_circle((4500, 3000), 250, dxfattribs=wall)
    msp.add_arc((1000, 3000), 400, 30, 200, dxfattribs=wall)
    msp.add_text("PLAN 1:100", dxfattribs={"layer": "NOTE", "height": 250, "insert": (500, -800)})
    msp.add_blockref("DOOR", (1000, 0), dxfattribs={"layer": "DOOR"})
    msp.add_blockref("DOOR", (6000, 1000), dxfattribs={"layer": "DOOR", "rotation": 90})
    msp.add_blockref("DOOR", (3000, 4000), dxfattribs={"layer": "DOOR", "xscale": 2, "yscale": 2})
    msp.add_blockref("WINDOW", (2500, 0), dxfattribs={"layer": "WALL"})
    msp.add_blockref("WINDOW", (0, 2500), dxfattribs={"layer": "WALL", "rotation": 90})
    msp.add_linear_dim(base=(0, -400), p1=(0, 0), p2=(6000, 0), dxfattribs={"layer": "DIM"}).render()
    msp.add_radius_dim(center=(4500, 3000), radius=250, angle=45, dxfattribs={"layer": "DIM"}).render()
    doc.saveas(os.path.join(HERE, "drawing.dxf"))


if __name__ == "__main__":
    main()
