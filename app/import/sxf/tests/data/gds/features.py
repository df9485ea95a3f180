#!/usr/bin/env python3
"""The GDSII files of the import's feature table, one feature a file, written
by gdspy into the folder given, each beside what gdspy reads back from it
(NAME.gdspy, one fact a line):
  cell NAME N          a structure and its elements (polygons, paths,
                       labels, references) as gdspy counts them
  boundary NAME X Y... a polygon of the structure in database units, its
                       first point again at its end as the file holds it
Usage: features.py FOLDER"""
import os
import sys

import gdspy

folder = sys.argv[1]


def facts(name):
    lib = gdspy.GdsLibrary(infile=os.path.join(folder, name + ".gds"))
    step = lib.precision / lib.unit
    lines = []
    for cell in lib.cell_dict.values():
        n = len(cell.polygons) + len(cell.paths) + len(cell.labels) + len(cell.references)
        lines.append("cell %s %d" % (cell.name, n))
        for polygon in cell.polygons:
            for points in polygon.polygons:
                xy = [int(round(v / step)) for p in list(points) + [points[0]] for v in p]
                lines.append("boundary %s %s" % (cell.name, " ".join(str(v) for v in xy)))
    with open(os.path.join(folder, name + ".gdspy"), "w") as f:
        f.write("\n".join(lines) + "\n")


def save(name, *cells):
    lib = gdspy.GdsLibrary()
    for cell in cells:
        lib.add(cell)
    lib.write_gds(os.path.join(folder, name + ".gds"))
    facts(name)


# Boundaries on layers of their own: a triangle, a pentagon off the grid of
# whole units and a rectangle.
cell = gdspy.Cell("POLY")
cell.add(gdspy.Polygon([(0, 0), (10, 0), (5, 8.66)], layer=1))
cell.add(gdspy.Polygon([(0, 0), (1.001, 0), (1.5, 0.75), (0.5, 1.25), (-0.5, 0.75)], layer=2, datatype=3))
cell.add(gdspy.Rectangle((-20, -10), (20, 10), layer=3))
save("boundaries", cell)

# A path element, its width and ends as the file says.
cell = gdspy.Cell("WIRE")
cell.add(gdspy.FlexPath([(0, 0), (30, 0), (30, 20)], 2, layer=5, gdsii_path=True))
cell.add(gdspy.Rectangle((0, 0), (1, 1), layer=6))
save("path", cell)

# A structure placed turned, magnified and mirrored, and as an array.
leaf = gdspy.Cell("LEAF")
leaf.add(gdspy.Rectangle((0, 0), (4, 2), layer=1))
top = gdspy.Cell("TOP")
top.add(gdspy.CellReference(leaf, (10, 0)))
top.add(gdspy.CellReference(leaf, (30, 5), rotation=90, magnification=2, x_reflection=True))
top.add(gdspy.CellArray(leaf, 3, 2, (6, 4), (0, 20)))
top.add(gdspy.Rectangle((0, 0), (60, 40), layer=2))
save("placements", leaf, top)

# Labels and a structure placed inside a placed one.
inner = gdspy.Cell("INNER")
inner.add(gdspy.Polygon([(0, 0), (3, 0), (0, 3)], layer=7))
middle = gdspy.Cell("MIDDLE")
middle.add(gdspy.CellReference(inner, (5, 5)))
middle.add(gdspy.Label("mid", (1, 1), layer=8))
outer = gdspy.Cell("OUTER")
outer.add(gdspy.CellReference(middle, (100, 0)))
outer.add(gdspy.Label("out", (0, 0), layer=8))
save("nested", inner, middle, outer)
