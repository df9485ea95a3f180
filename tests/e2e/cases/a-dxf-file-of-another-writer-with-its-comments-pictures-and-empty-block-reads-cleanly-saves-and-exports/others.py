#!/usr/bin/python3
"""Writes others.dxf and pics/wall.bmp of this case with ezdxf: an R2018 file
opened by a comment (999) as dxfrw writes it, naming the code page
ANSI_1252 with the text "15°" in UTF-8 on TXT, an empty block B placed on
REF, a LINE on UNLISTED (a layer the LAYER table lacks), an IMAGE of
pics/wall.bmp (a 4 x 3 bitmap, the path relative to the file) on IMG and a
SPLINE on 0."""
import os
import struct

import ezdxf

here = os.path.dirname(os.path.abspath(__file__))
# Rows of 4 pixels of 3 bytes are 12 bytes, a whole number of words.
pixels = b"".join(b"".join(bytes((x * 60, y * 80, 200)) for x in range(4)) for y in range(3))
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, 4, 3, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
os.makedirs(os.path.join(here, "pics"), exist_ok=True)
with open(os.path.join(here, "pics", "wall.bmp"), "wb") as f:
    f.write(header + info + pixels)

doc = ezdxf.new("R2018")
doc.encoding = "cp1252"
doc.blocks.new("B")
msp = doc.modelspace()
msp.add_text("15°", dxfattribs={"layer": "TXT", "height": 250, "insert": (0, -500)})
msp.add_blockref("B", (500, 500), dxfattribs={"layer": "REF"})
msp.add_line((0, 0), (3000, 0), dxfattribs={"layer": "UNLISTED"})
image = doc.add_image_def(filename="pics/wall.bmp", size_in_pixel=(4, 3))
msp.add_image(image, insert=(0, 100), size_in_units=(400, 300), dxfattribs={"layer": "IMG"})
msp.add_spline([(0, 0), (1000, 2000), (2000, 0), (3000, 2000)])
for layer in ("TXT", "REF", "IMG"):
    doc.layers.add(layer)
path = os.path.join(here, "others.dxf")
doc.saveas(path)
with open(path) as f:
    text = f.read()
with open(path, "w", newline="\n") as f:
    f.write("999\ndxfrw 0.6.3\n" + text)
