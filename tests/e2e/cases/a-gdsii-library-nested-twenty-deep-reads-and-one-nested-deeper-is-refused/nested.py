#!/usr/bin/python3
"""Writes nested20.gds and nested201.gds with gdspy: structures S0 to S(n-1),
each a 10 + i by 5 box and an SREF of the next 20 along x; S0 is the one
top structure. Run it in this folder:

    python3 nested.py
"""

import os

import gdspy

HERE = os.path.dirname(os.path.abspath(__file__))


def write(n):
    lib = gdspy.GdsLibrary(unit=1e-6, precision=1e-9)
    cells = [gdspy.Cell("S%d" % i, exclude_from_current=True) for i in range(n)]
    for i, cell in enumerate(cells):
        cell.add(gdspy.Rectangle((0, 0), (10 + i, 5)))
        if i + 1 < n:
            cell.add(gdspy.CellReference(cells[i + 1], (20, 0)))
    for cell in cells:
        lib.add(cell)
    lib.write_gds(os.path.join(HERE, "nested%d.gds" % n))


for n in (20, 201):
    write(n)
