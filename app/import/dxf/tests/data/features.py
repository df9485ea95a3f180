#!/usr/bin/python3
# The DXF files of the import's feature table, one feature a file, written by
# ezdxf into the folder given, each beside what ezdxf reads back from it
# (NAME.ezdxf, one fact a line):
#   warnings W            the run's warning the import is to end with
#   layer HEX N           a model-space layer (its name in cp932, hex) and the
#                         entities on it of the kinds the import files
#   line HEX x0 y0 z0 x1 y1 z1   a LINE on the layer, exact (shortest repr)
#   text HEX HEX          a TEXT on the layer and its characters in cp932
#   box x0 y0 z0 x1 y1 z1 ezdxf's box of the model space (plain geometry only)
#   image PATH            an IMAGE whose picture is PATH (relative to the folder)
#   part NAME             a block an INSERT places, kept as a part
# Usage: features.py FOLDER
import math
import os
import struct
import sys

import ezdxf
from ezdxf import bbox

FILED = {"LINE", "POINT", "TRACE", "SOLID", "3DFACE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE",
         "INSERT", "TEXT", "MTEXT", "DIMENSION", "HATCH", "LEADER", "MLINE", "MESH", "IMAGE"}
PLAIN = {"LINE", "POINT", "ARC", "CIRCLE", "LWPOLYLINE"}

folder = sys.argv[1]


def hexed(text):
    return text.encode("cp932").hex()


def bitmap(path, width=4, height=3):
    """A 24-bit bitmap file of a small gradient."""
    row = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in range(height):
        line = bytearray()
        for x in range(width):
            line += bytes((x * 60 % 256, y * 80 % 256, 200))
        pixels += line + bytes(row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def facts(name, warnings=0, images=(), parts=()):
    """What ezdxf reads back from the file written."""
    doc = ezdxf.readfile(os.path.join(folder, name + ".dxf"))
    msp = doc.modelspace()
    lines = ["warnings %d" % warnings]
    counts = {}
    kinds = set()
    for e in msp:
        kind = e.dxftype()
        kinds.add(kind)
        if not e.dxf.is_supported("layer"):
            continue  # ezdxf keeps no layer of an ACAD_TABLE
        layer = e.dxf.layer
        counts.setdefault(layer, 0)
        if kind in FILED:
            counts[layer] += 1
        if kind == "LINE":
            s, t = e.dxf.start, e.dxf.end
            lines.append("line %s %s" % (hexed(layer), " ".join(repr(float(v)) for v in (*s, *t))))
        elif kind == "TEXT":
            lines.append("text %s %s" % (hexed(layer), hexed(e.dxf.text)))
    for layer, n in counts.items():
        lines.append("layer %s %d" % (hexed(layer), n))
    if kinds and kinds <= PLAIN:
        box = bbox.extents(msp)
        lines.append("box %s" % " ".join(repr(float(v)) for v in (*box.extmin, *box.extmax)))
    for image in images:
        lines.append("image %s" % image)
    for part in parts:
        lines.append("part %s" % part)
    with open(os.path.join(folder, name + ".ezdxf"), "w") as f:
        f.write("\n".join(lines) + "\n")


def save(doc, name, **kwargs):
    doc.saveas(os.path.join(folder, name + ".dxf"))
    facts(name, **kwargs)


# Plain geometry of R12 on layers of Shift-JIS names.
doc = ezdxf.new("R12")
doc.encoding = "cp932"
for layer in ("壁", "柱", "GRID"):
    doc.layers.add(layer)
msp = doc.modelspace()
msp.add_line((0, 0), (3000.125, 0), dxfattribs={"layer": "壁"})
msp.add_line((3000.125, 0), (3000.125, 2500.5), dxfattribs={"layer": "壁"})
msp.add_line((-12.5, 7.25, 1.5), (1e-3, 1 / 3, 2.0), dxfattribs={"layer": "GRID"})
msp.add_circle((500, 500), 125.5, dxfattribs={"layer": "柱"})
msp.add_arc((1000, 800), 200, 30, 120, dxfattribs={"layer": "柱"})
msp.add_point((4000, -300), dxfattribs={"layer": "GRID"})
save(doc, "r12_plain_cp932")

# R2000 polylines and a rotated text.
doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0), (100, 0, 0.5), (100, 50), (0, 50)], format="xyb", close=True, dxfattribs={"layer": "P"})
msp.add_polyline3d([(0, 0, 0), (10, 0, 5), (10, 10, 10)], dxfattribs={"layer": "P"})
msp.add_line((0.1, 0.2, 0.3), (1.7976931348623157e300, -4.9e-300, 0.0), dxfattribs={"layer": "P"})
msp.add_text("A-1", dxfattribs={"layer": "T", "height": 2.5, "rotation": 30, "insert": (10, 20)})
save(doc, "r2000_polylines")

# An INSERT of a block with nothing to convert: empty, only ATTDEFs, only a
# SPLINE; the drawing stays sound and the placements are filed.
for name, fill in (("empty", lambda b: None), ("attdefs", lambda b: b.add_attdef("TAG", (0, 0))),
                   ("spline", lambda b: b.add_spline([(0, 0), (1, 1), (2, 0), (3, 1)]))):
    doc = ezdxf.new("R2018")
    fill(doc.blocks.new("B"))
    msp = doc.modelspace()
    msp.add_blockref("B", (5, 5), dxfattribs={"layer": "REF"})
    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "0"})
    save(doc, "r2018_block_" + name, parts=("B",))

# Comments (999) before the first section and between every group 0, as
# dxfrw, dxflib and CADMAN write them.
doc = ezdxf.new("R2000")
doc.layers.add("C")
doc.modelspace().add_line((1, 2), (3, 4), dxfattribs={"layer": "C"})
doc.modelspace().add_circle((0, 0), 1, dxfattribs={"layer": "C"})
path = os.path.join(folder, "r2000_comments.dxf")
doc.saveas(path)
with open(path) as f:
    groups = f.read().split("\n")
out = ["999", "dxfrw 0.6.3"]
for i in range(0, len(groups) - 1, 2):
    if groups[i].strip() == "0":
        out += ["999", "before " + groups[i + 1]]
    out += groups[i:i + 2]
with open(path, "w") as f:
    f.write("\n".join(out) + "\n")
facts("r2000_comments")

# R2013 names a Western code page and is UTF-8 all the same: a file whose
# few high bytes look like half-width kana, and one of more characters.
for name, texts in (("r2013_utf8_ansi1252", ("15°", "§ 3")), ("r2013_utf8_more", ("±0.5 × 2", "Ω 壁"))):
    doc = ezdxf.new("R2013")
    doc.encoding = "cp1252"
    msp = doc.modelspace()
    for text in texts:
        msp.add_text(text, dxfattribs={"layer": "TXT", "height": 2.5})
    save(doc, name)

# Images whose definitions name their pictures relative to the file (a
# folder of its own, either separator) and on another machine's drive.
bitmap(os.path.join(folder, "pics", "wall.bmp"))
bitmap(os.path.join(folder, "beside.bmp"), 3, 5)
doc = ezdxf.new("R2000")
msp = doc.modelspace()
for i, given in enumerate(("pics/wall.bmp", "pics\\wall.bmp", "C:\\drawings\\beside.bmp")):
    image = doc.add_image_def(filename=given, size_in_pixel=(4, 3))
    msp.add_image(image, insert=(10 * i, 0), size_in_units=(4, 3), dxfattribs={"layer": "IMG"})
save(doc, "r2000_images", images=("pics/wall.bmp", "pics/wall.bmp", "beside.bmp"))

# Entities on layers the LAYER table lacks: the layers are made.
doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_line((0, 0), (1, 0), dxfattribs={"layer": "UNLISTED"})
msp.add_circle((5, 5), 2, dxfattribs={"layer": "UNLISTED"})
msp.add_text("X", dxfattribs={"layer": "ALSO-UNLISTED", "height": 1})
msp.add_line((0, 1), (1, 1), dxfattribs={"layer": "0"})
save(doc, "r2000_unlisted_layers")

# Entities the import passes over without a word: SPLINE, 3DSOLID, REGION
# and ACAD_TABLE, among lines.
doc = ezdxf.new("R2010")
msp = doc.modelspace()
msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)], dxfattribs={"layer": "S"})
msp.add_3dsolid(dxfattribs={"layer": "S"})
msp.add_region(dxfattribs={"layer": "S"})
msp.add_line((0, 0), (2, 2), dxfattribs={"layer": "S"})
path = os.path.join(folder, "r2010_skipped.dxf")
doc.saveas(path)
with open(path) as f:
    text = f.read()
table = ("  0\nACAD_TABLE\n  5\nFFF0\n330\n1F\n100\nAcDbEntity\n  8\nS\n100\nAcDbBlockReference\n  2\n*T1\n"
         " 10\n0.0\n 20\n0.0\n 30\n0.0\n100\nAcDbTable\n280\n0\n 91\n1\n 92\n1\n")
marker = "  0\nENDSEC\n  0\nSECTION\n  2\nOBJECTS"
assert marker in text
with open(path, "w") as f:
    f.write(text.replace(marker, table + marker, 1))
facts("r2010_skipped")
