#!/usr/bin/python3
"""Writes the generated DXF test files and, beside each, what ezdxf itself
reads back from it (the <name>.expect file).

Needs Debian's python3 with python3-ezdxf (0.18.1). CI never runs this: its
outputs are committed and the tests read only them. Run it from anywhere:

    /usr/bin/python3 app/import/dxf/tests/data/make_dxf.py

With --expect-only the committed DXF files stay as they are and only the
.expect files are written again from them.

The files land in app/import/dxf/tests/data/gen. The .expect format, one
fact a line:

    version AC1015
    layer <name> <colour> <line type>   name as hex of its Shift-JIS bytes;
                                        colour group 62 as written
    linetypes <n>                       LTYPE entries
    images <n>                          IMAGEDEF objects
    entities <layer> <kind> <n>         per layer (hex, as above) and kind,
                                        model and paper space together
    block <name> <kind> <n>             per block definition (name as hex,
                                        as above) and kind, the layouts'
                                        own blocks left out
    extents <x0> <y0> <z0> <x1> <y1> <z1>   ezdxf.bbox of the model space
    chains <layer> <curves> <n>         per layer (hex), the model space's
                                        LINEs, ARCs and open LWPOLYLINEs and
                                        the chains they make: touching end
                                        to end (within 0.001) with the same
                                        colour, line type and line weight
"""

import os
import re
import sys

import ezdxf
import ezdxf.bbox

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gen")

# (stem, DXF version, encoding or None for UTF-8)
VERSIONS = [
    ("r12_cp932", "R12", "cp932"),
    ("r2000_cp932", "R2000", "cp932"),
    ("r2000_cp1252", "R2000", "cp1252"),
    ("r2007_utf8", "R2007", None),
]

WALL = "\u58c1"  # 壁
STANDARD = "\u6a19\u6e96"  # 標準


# A layer name with a character that has no Shift-JIS form. ezdxf writes such
# characters below U+0100 as Python escapes (\xe9), not as backslash-U+ codes,
# so the cp932 files get a plain name instead.
CAFE = "Caf\u00e9"
_cafe = CAFE


def cafe():
    return _cafe


def new_doc(version, encoding):
    global _cafe
    _cafe = CAFE if encoding != "cp932" else "CAFE"
    doc = ezdxf.new(version)
    if encoding:
        doc.encoding = encoding
    doc.linetypes.add("DASHED", [0.75, 0.5, -0.25], description="Dashed __ __ __")
    doc.linetypes.add("HIDDEN2", [0.1875, 0.125, -0.0625], description="Hidden (.5x) _ _ _")
    doc.layers.add(WALL, color=1, linetype="DASHED")
    doc.layers.add("WALL", color=3, linetype="CONTINUOUS")
    doc.layers.add(cafe(), color=5, linetype="HIDDEN2")
    off = doc.layers.add("OFF", color=4)
    off.off()
    frozen = doc.layers.add("FROZEN", color=6)
    frozen.freeze()
    doc.styles.add(STANDARD, font="txt")
    return doc


def kind_line(doc, msp):
    msp.add_line((0, 0), (10, 5), dxfattribs={"layer": WALL})
    msp.add_circle((5, 5), 2.5, dxfattribs={"layer": "WALL", "color": 2})
    msp.add_arc((0, 10), 3, 0, 90, dxfattribs={"layer": "WALL", "linetype": "DASHED"})
    # ezdxf cannot read back a POLYLINE or INSERT on a coded layer name.
    msp.add_polyline2d([(0, 0), (4, 0), (4, 3)], dxfattribs={"layer": "WALL"})
    msp.add_line((1, 1), (2, 2), dxfattribs={"layer": cafe()})
    msp.add_point((7, 7), dxfattribs={"layer": "OFF"})


def kind_text(doc, msp):
    msp.add_text("A" + WALL, dxfattribs={"layer": WALL, "style": STANDARD, "height": 2.5, "insert": (1, 2)})
    msp.add_text(cafe(), dxfattribs={"layer": "WALL", "height": 1, "insert": (0, 6), "rotation": 30})
    if doc.dxfversion > "AC1009":
        msp.add_mtext("line one\\Pline " + WALL, dxfattribs={"layer": cafe(), "char_height": 1.5,
                                                             "insert": (10, 10)})


def kind_insert(doc, msp):
    door = doc.blocks.new(name="DOOR")
    door.add_line((0, 0), (0, 2), dxfattribs={"layer": WALL})
    door.add_arc((0, 0), 2, 0, 90, dxfattribs={"layer": "0"})
    mark = doc.blocks.new(name="MARK" + WALL)
    mark.add_circle((0, 0), 0.5, dxfattribs={"layer": "WALL"})
    # Inserts stay off the coded layer name, as the polyline does.
    msp.add_blockref("DOOR", (5, 5), dxfattribs={"layer": "0", "rotation": 90})
    msp.add_blockref("DOOR", (10, 0), dxfattribs={"layer": "WALL", "xscale": -1})
    msp.add_blockref("MARK" + WALL, (0, 0), dxfattribs={"layer": cafe()})


def kind_dimension(doc, msp):
    dim = msp.add_linear_dim(base=(0, 3), p1=(0, 0), p2=(10, 0), dimstyle="Standard",
                             dxfattribs={"layer": cafe()})
    dim.render()
    dim = msp.add_aligned_dim(p1=(0, 0), p2=(3, 4), distance=1, dimstyle="Standard",
                              dxfattribs={"layer": "WALL"})
    dim.render()
    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": WALL})


def kind_hatch(doc, msp):
    hatch = msp.add_hatch(color=2, dxfattribs={"layer": WALL})
    hatch.paths.add_polyline_path([(0, 0), (10, 0), (10, 10), (0, 10)], is_closed=True)
    hatch = msp.add_hatch(color=3, dxfattribs={"layer": "WALL"})
    hatch.set_pattern_fill("ANSI31", scale=0.5)
    hatch.paths.add_polyline_path([(20, 0), (30, 0), (25, 8)], is_closed=True)
    msp.add_lwpolyline([(20, 0), (30, 0), (25, 8)], close=True, dxfattribs={"layer": "WALL"})


def kind_image(doc, msp):
    photo = doc.add_image_def(filename="photo.jpg", size_in_pixel=(640, 480))
    plan = doc.add_image_def(filename="D:/img/a.png", size_in_pixel=(100, 200))
    msp.add_image(photo, insert=(0, 0), size_in_units=(6.4, 4.8), dxfattribs={"layer": WALL})
    msp.add_image(plan, insert=(10, 0), size_in_units=(1, 2), rotation=30, dxfattribs={"layer": "WALL"})


def kind_annotation(doc, msp):
    msp.add_mline([(0, 0), (10, 0), (10, 8)], dxfattribs={"layer": "WALL"})
    msp.add_leader([(0, 0), (5, 5), (9, 5)], dxfattribs={"layer": "WALL"})
    cube = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]
    mesh = msp.add_mesh(dxfattribs={"layer": "WALL"})
    with mesh.edit_data() as data:
        data.vertices = cube
        data.faces = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    msp.add_wipeout([(20, 0), (30, 0), (30, 5), (20, 5)], dxfattribs={"layer": cafe()})


def annotated_file(path):
    """The drawing of the import's user case: a room with an ANSI31 hatch,
    a TEXT and a two-line MTEXT, a linear dimension and a LEADER. The texts'
    style has a TrueType font, as Japanese drawings' styles do."""
    doc = ezdxf.new("R2007")
    doc.styles.get("Standard").dxf.font = "MS Gothic.ttf"
    msp = doc.modelspace()
    doc.layers.add("ROOM", color=7)
    doc.layers.add("HATCH", color=8)
    doc.layers.add("NOTE", color=1)
    doc.layers.add("DIM", color=3)
    room = [(0, 0), (4000, 0), (4000, 3000), (0, 3000)]
    msp.add_lwpolyline(room, close=True, dxfattribs={"layer": "ROOM"})
    hatch = msp.add_hatch(dxfattribs={"layer": "HATCH"})
    hatch.set_pattern_fill("ANSI31", scale=20)
    hatch.paths.add_polyline_path([(500, 500), (1500, 500), (1500, 1500), (500, 1500)], is_closed=True)
    msp.add_text("\u90e8\u5c4b", dxfattribs={"layer": "NOTE", "height": 250, "insert": (2200, 1800)})
    msp.add_mtext("first line\\Psecond line", dxfattribs={"layer": "NOTE", "char_height": 150,
                                                             "insert": (2200, 1200)})
    msp.add_linear_dim(base=(0, -600), p1=(0, 0), p2=(4000, 0), dxfattribs={"layer": "DIM"}).render()
    msp.add_leader([(3500, 2500), (3000, 3500), (2600, 3500)], dxfattribs={"layer": "NOTE"})
    doc.saveas(path)


def kind_chain(doc, msp):
    """Curves that touch, for the joins: four sides of a square in any
    order and direction, an arc, a segment and (from R2000) an open
    LWPOLYLINE end to end, two segments apart, and two touching segments of
    different colours."""
    for a, b in [((10, 10), (10, 0)), ((0, 0), (0, 10)), ((10, 0), (0, 0)), ((0, 10), (10, 10))]:
        msp.add_line(a, b, dxfattribs={"layer": "WALL"})
    msp.add_arc((20, 0), 5, 0, 90, dxfattribs={"layer": "WALL"})
    msp.add_line((25, 0), (30, 0), dxfattribs={"layer": "WALL"})
    if doc.dxfversion > "AC1009":
        msp.add_lwpolyline([(30, 0), (30, 5), (35, 5)], dxfattribs={"layer": "WALL"})
    msp.add_line((0, 20), (5, 20), dxfattribs={"layer": WALL})
    msp.add_line((6, 20), (9, 20), dxfattribs={"layer": WALL})
    msp.add_line((0, 30), (5, 30), dxfattribs={"layer": cafe(), "color": 1})
    msp.add_line((5, 30), (5, 35), dxfattribs={"layer": cafe(), "color": 3})


def curve_ends(e):
    kind = e.dxftype()
    if kind == "LINE":
        return tuple(e.dxf.start)[:2], tuple(e.dxf.end)[:2]
    if kind == "ARC":
        return tuple(e.start_point)[:2], tuple(e.end_point)[:2]
    if kind == "LWPOLYLINE" and not e.closed:
        points = e.get_points("xy")
        return tuple(points[0]), tuple(points[-1])
    return None


def chain_lines(doc):
    """The chains of each layer's touching curves, by union of their ends."""
    curves = {}
    for e in doc.modelspace():
        ends = curve_ends(e)
        if ends is None:
            continue
        key = (e.dxf.color, e.dxf.linetype.upper(), e.dxf.lineweight)
        curves.setdefault(hexname(e.dxf.layer), []).append((key, ends))
    lines = []
    for layer, items in sorted(curves.items()):
        parent = list(range(len(items)))

        def find(i):
            while parent[i] != i:
                parent[i] = parent[parent[i]]
                i = parent[i]
            return i

        def near(p, q):
            return (p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 <= 1e-6

        for i, (ki, ei) in enumerate(items):
            for j in range(i):
                kj, ej = items[j]
                if ki == kj and any(near(p, q) for p in ei for q in ej):
                    parent[find(i)] = find(j)
        chains = len({find(i) for i in range(len(items))})
        lines.append("chains %s %d %d" % (layer, len(items), chains))
    return lines


# (name, builder, needs R2000 or later)
KINDS = [
    ("line", kind_line, False),
    ("text", kind_text, False),
    ("insert", kind_insert, False),
    ("dimension", kind_dimension, False),
    ("hatch", kind_hatch, True),
    ("image", kind_image, True),
    ("annotation", kind_annotation, True),
    ("chain", kind_chain, False),
]


def dimensions_file(path):
    """Dimensions the converter's tests pick by their layer: a rotated one of
    3000, one turned by -90 degrees, an aligned one and an ordinate one."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for name in ("LIN", "DOWN", "ALN", "ORD"):
        doc.layers.add(name)
    msp.add_linear_dim(base=(0, 1000), p1=(0, 0), p2=(3000, 0), dxfattribs={"layer": "LIN"}).render()
    msp.add_linear_dim(base=(500, 0), p1=(0, 0), p2=(0, 2000), angle=-90, dxfattribs={"layer": "DOWN"}).render()
    aligned = msp.add_aligned_dim(p1=(0, 0), p2=(300, 400), distance=50, dxfattribs={"layer": "ALN"})
    aligned.render()
    aligned.dimension.dxf.dimtype = 1 | 32
    msp.add_ordinate_x_dim(feature_location=(10, 10), offset=(5, 5), dxfattribs={"layer": "ORD"}).render()
    doc.saveas(path)


def hexname(name):
    # ezdxf leaves backslash-U+ codes in names it reads from a cp1252 or cp932
    # file (and writes them in lower case, which its own decoder skips).
    name = re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), name)
    return name.encode("cp932", errors="replace").hex().upper()


def write_expect(doc, path):
    lines = ["version " + doc.dxfversion]
    for layer in doc.layers:
        # Group 62 as written, negative for an off layer; a frozen layer
        # counts as off too (ezdxf writes its flags ahead of its colour).
        colour = layer.dxf.color
        if layer.is_frozen() and colour > 0:
            colour = -colour
        lines.append("layer %s %d %s" % (hexname(layer.dxf.name), colour, layer.dxf.linetype))
    lines.append("linetypes %d" % len(doc.linetypes))
    lines.append("images %d" % len(doc.objects.query("IMAGEDEF")))
    counts = {}
    for space in (doc.modelspace(), doc.layouts.active_layout()):
        for e in space:
            key = (hexname(e.dxf.layer), e.dxftype())
            counts[key] = counts.get(key, 0) + 1
    for (layer, kind), n in sorted(counts.items()):
        lines.append("entities %s %s %d" % (layer, kind, n))
    blocks = {}
    for block in doc.blocks:
        if block.is_any_layout:
            continue
        for e in block:
            key = (hexname(block.name), e.dxftype())
            blocks[key] = blocks.get(key, 0) + 1
    for (name, kind), n in sorted(blocks.items()):
        lines.append("block %s %s %d" % (name, kind, n))
    box = ezdxf.bbox.extents(doc.modelspace())
    if box.has_data:
        lines.append("extents %.6f %.6f %.6f %.6f %.6f %.6f" % (tuple(box.extmin) + tuple(box.extmax)))
    lines += chain_lines(doc)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    expect_only = "--expect-only" in sys.argv[1:]
    # --kind NAME writes that kind's files alone (and the named files).
    only = sys.argv[sys.argv.index("--kind") + 1] if "--kind" in sys.argv[1:-1] else None
    os.makedirs(OUT, exist_ok=True)
    for stem, version, encoding in VERSIONS:
        for kind, build, modern in KINDS:
            if only and kind != only:
                continue
            if modern and version == "R12":
                continue
            name = os.path.join(OUT, "%s_%s" % (stem, kind))
            if expect_only:
                write_expect(ezdxf.readfile(name + ".dxf"), name + ".expect")
                continue
            doc = new_doc(version, encoding)
            build(doc, doc.modelspace())
            doc.saveas(name + ".dxf")
            # What ezdxf reads back from the file, not what was built.
            write_expect(ezdxf.readfile(name + ".dxf"), name + ".expect")
    if expect_only:
        return 0
    if only:
        dimensions_file(os.path.join(OUT, "..", "dimensions.dxf"))
        annotated_file(os.path.join(OUT, "..", "annotated2007_utf8.dxf"))
        return 0
    dimensions_file(os.path.join(OUT, "..", "dimensions.dxf"))
    annotated_file(os.path.join(OUT, "..", "annotated2007_utf8.dxf"))
    doc = new_doc("R2000", None)
    kind_line(doc, doc.modelspace())
    doc.saveas(os.path.join(OUT, "r2000_binary.dxf"), fmt="bin")
    return 0


if __name__ == "__main__":
    sys.exit(main())
