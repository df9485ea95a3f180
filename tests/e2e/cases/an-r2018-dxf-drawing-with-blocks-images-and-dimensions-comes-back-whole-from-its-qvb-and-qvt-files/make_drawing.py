#!/usr/bin/python3
"""Writes drawing.dxf, an R2018 file made with ezdxf (Debian's python3-ezdxf
0.18.1), its texts in ASCII: walls as LWPOLYLINEs and LINEs, a CIRCLE, an
ARC and an ELLIPSE on WALL; two TEXTs (one with inch marks) and two MTEXTs
(one of 450 characters) on NOTE; the block DOOR (a
LINE and a quarter ARC) inserted three times (turned, scaled); the block
WINDOW (two LINEs and an INSERT of SILL, which nothing else places)
inserted twice; a linear, an aligned, a radius and a diameter DIMENSION on
DIM; the JPEG picture.jpg (1000 x 600 pixels, beside it) placed twice by
IMAGE on PHOTO, once turned, and the 24-bit bitmap tiles.bmp (32 x 16
pixels, which this script writes beside it) placed once. Both IMAGEDEFs
name their picture without a folder. Run it in this folder:

    /usr/bin/python3 make_drawing.py
"""

import os
import struct

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def write_bitmap(path, width, height):
    """A bottom-up 24-bit BMP of red tiles with grey joints."""
    row = (3 * width + 3) // 4 * 4
    pixels = bytearray()
    for y in range(height):
        line = bytearray()
        for x in range(width):
            joint = y % 8 == 0 or (x + (y // 8) * 4) % 8 == 0
            line += bytes((160, 160, 160)) if joint else bytes((40, 60, 190))
        pixels += line + bytes(row - len(line))
    head = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(head + info + pixels)


def main():
    doc = ezdxf.new("R2018")
    for name, colour in (("WALL", 1), ("DOOR", 3), ("NOTE", 5), ("DIM", 2), ("PHOTO", 7)):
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
    msp.add_lwpolyline([(0, 0), (6000, 0), (6000, 4000), (0, 4000)], close=True, dxfattribs=wall)
    msp.add_lwpolyline([(2000, 1500), (2600, 1500), (2600, 2100)], dxfattribs=wall)
    msp.add_line((3000, 0), (3000, 4000), dxfattribs=wall)
    msp.add_circle((4500, 3000), 250, dxfattribs=wall)
    msp.add_arc((1000, 3000), 400, 30, 200, dxfattribs=wall)
    msp.add_ellipse((4500, 1000), major_axis=(600, 200), ratio=0.5, dxfattribs=wall)
    msp.add_text("PLAN 1:100", dxfattribs={"layer": "NOTE", "height": 250, "insert": (500, -800)})
    msp.add_mtext("LIVING\\PROOM", dxfattribs={"layer": "NOTE", "char_height": 200, "insert": (3500, 2500)})
    msp.add_text('PIPE 5" AND 3/4"', dxfattribs={"layer": "NOTE", "height": 100, "insert": (500, -1200)})
    notes = " ".join("NOTE %d: THE WALLS ARE 150 THICK AND THE DOORS 900 WIDE." % k for k in range(1, 9))
    msp.add_mtext(notes, dxfattribs={"layer": "NOTE", "char_height": 100, "insert": (500, -1500), "width": 5000})
    msp.add_blockref("DOOR", (1000, 0), dxfattribs={"layer": "DOOR"})
    msp.add_blockref("DOOR", (6000, 1000), dxfattribs={"layer": "DOOR", "rotation": 90})
    msp.add_blockref("DOOR", (3000, 4000), dxfattribs={"layer": "DOOR", "xscale": 2, "yscale": 2})
    msp.add_blockref("WINDOW", (3500, 0), dxfattribs={"layer": "WALL"})
    msp.add_blockref("WINDOW", (0, 2500), dxfattribs={"layer": "WALL", "rotation": 90})
    dim = {"layer": "DIM"}
    msp.add_linear_dim(base=(0, -400), p1=(0, 0), p2=(6000, 0), dxfattribs=dim).render()
    msp.add_aligned_dim(p1=(2000, 1500), p2=(2600, 2100), distance=300, dxfattribs=dim).render()
    msp.add_radius_dim(center=(4500, 3000), radius=250, angle=45, dxfattribs=dim).render()
    msp.add_diameter_dim(center=(1000, 3000), radius=400, angle=135, dxfattribs=dim).render()
    picture = doc.add_image_def(filename="picture.jpg", size_in_pixel=(1000, 600))
    msp.add_image(picture, insert=(500, 500), size_in_units=(1000, 600), dxfattribs={"layer": "PHOTO"})
    msp.add_image(picture, insert=(4000, 500), size_in_units=(500, 300), rotation=30, dxfattribs={"layer": "PHOTO"})
    write_bitmap(os.path.join(HERE, "tiles.bmp"), 32, 16)
    tiles = doc.add_image_def(filename="tiles.bmp", size_in_pixel=(32, 16))
    msp.add_image(tiles, insert=(1500, 2500), size_in_units=(800, 400), dxfattribs={"layer": "PHOTO"})
    doc.saveas(os.path.join(HERE, "drawing.dxf"))


if __name__ == "__main__":
    main()
