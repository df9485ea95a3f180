#!/usr/bin/env python3
"""Writes abc.gds (cells C, A and B) with gdspy to the path given."""
import sys

import gdspy

lib = gdspy.GdsLibrary()


def new_cell(name):
    cell = gdspy.Cell(name)
    lib.add(cell)
    return cell


c = new_cell("C")
c.add(gdspy.Rectangle((0, 0), (10, 5), layer=2))
a = new_cell("A")
a.add(gdspy.Rectangle((0, 0), (50, 40), layer=1))
a.add(gdspy.CellReference(c, (20, 10)))
a.add(gdspy.CellReference(c, (60, 20), rotation=90, magnification=2, x_reflection=True))
a.add(gdspy.Label("Geometry", (5, 5), anchor="s", magnification=1000, layer=3))
b = new_cell("B")
b.add(gdspy.Rectangle((0, 0), (80, 60), layer=1))
b.add(gdspy.CellArray(c, 2, 3, (15, 15), (100, 0)))
path = gdspy.Path(2, (0, 70))
path.segment(30, "+x")
for polygon in path.polygons:
    b.add(gdspy.Polygon(polygon, layer=4))
lib.write_gds(sys.argv[1])
