#!/usr/bin/python3
"""Writes library.gds with gdspy (Debian's python3-gdspy 1.4.2): the top
structure TOP holding a boundary, a path (a boundary, as gdspy writes
it), a label, two SREFs of CHIP (one turned 90 degrees, magnified 2 and
reflected) and an AREF of PAD (3 columns, 2 rows); CHIP holds boundaries
on two layers and an SREF of VIA, which only CHIP places; PAD and VIA a
boundary each. Run it in this folder:

    /usr/bin/python3 make_library.py
"""

import os

import gdspy

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    lib = gdspy.GdsLibrary(name="ROUNDTRIP")

    def new_cell(name):
        cell = gdspy.Cell(name)
        lib.add(cell)
        return cell

    via = new_cell("VIA")
    via.add(gdspy.Rectangle((0, 0), (2, 2), layer=3))
    pad = new_cell("PAD")
    pad.add(gdspy.Rectangle((0, 0), (10, 10), layer=2))
    chip = new_cell("CHIP")
    chip.add(gdspy.Rectangle((0, 0), (40, 30), layer=1))
    chip.add(gdspy.Polygon([(5, 5), (15, 5), (10, 12)], layer=2))
    chip.add(gdspy.CellReference(via, (20, 15)))
    top = new_cell("TOP")
    top.add(gdspy.Rectangle((-10, -10), (200, 120), layer=0))
    path = gdspy.Path(2, (0, 100))
    path.segment(80, "+x")
    top.add(path)
    top.add(gdspy.Label("ROUNDTRIP", (0, -20), layer=5))
    top.add(gdspy.CellReference(chip, (10, 10)))
    top.add(gdspy.CellReference(chip, (120, 10), rotation=90, magnification=2, x_reflection=True))
    top.add(gdspy.CellArray(pad, 3, 2, (15, 15), (60, 70)))
    lib.write_gds(os.path.join(HERE, "library.gds"))


if __name__ == "__main__":
    main()
