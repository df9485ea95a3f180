#!/usr/bin/python3
"""Writes nested200.dxf with ezdxf: blocks B0 to B199, each a closed
LWPOLYLINE of 10 + i by 5 and an INSERT of the next block 20 along x; the
model space inserts B0. Run it in this folder:

    python3 nested.py
"""

import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
COUNT = 200

doc = ezdxf.new("R2000")
for i in reversed(range(COUNT)):
    block = doc.blocks.new(name="B%d" % i)
    block.add_lwpolyline([(0, 0), (10 + i, 0), (10 + i, 5), (0, 5)], close=True)
    if i + 1 < COUNT:
        block.add_blockref("B%d" % (i + 1), (20, 0))
doc.modelspace().add_blockref("B0", (0, 0))
doc.saveas(os.path.join(HERE, "nested200.dxf"))
