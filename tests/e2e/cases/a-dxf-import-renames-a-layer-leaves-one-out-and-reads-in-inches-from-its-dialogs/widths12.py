#!/usr/bin/python3
"""Writes widths12.dxf (an R12 file in Shift-JIS with CR LF line ends: two
LINEs on layer 壁, of colours 3 and 5), ddxfin.txt, the DDXFIN settings
file whose R12 widths give colour 3 0.5 mm and colour 5 0.29 mm, and
ddxfin257.txt, one of 257 font rows. Run it in this folder:

    python3 widths12.py
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))


def groups(pairs):
    return "".join("%3d\r\n%s\r\n" % (code, value) for code, value in pairs)


def main():
    g = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1009"), (9, "$DWGCODEPAGE"), (3, "ANSI_932"),
         (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LAYER"), (70, 1), (0, "LAYER"), (2, "壁"), (70, 0),
          (62, 1), (6, "CONTINUOUS"), (0, "ENDTAB"), (0, "ENDSEC")]
    g += [(0, "SECTION"), (2, "ENTITIES")]
    for colour, y in [(3, 0), (5, 1000)]:
        g += [(0, "LINE"), (8, "壁"), (62, colour), (10, 0), (20, y), (30, 0), (11, 4000), (21, y), (31, 0)]
    g += [(0, "ENDSEC"), (0, "EOF")]
    with open(os.path.join(HERE, "widths12.dxf"), "wb") as f:
        f.write(groups(g).encode("cp932"))
    settings = "[R12_LINE_WIDTH]\r\n;,colour,width\r\n,3,0.5\r\n,5,0.29\r\n[FONT_INFO]\r\n;,font,font\r\n"
    with open(os.path.join(HERE, "ddxfin.txt"), "wb") as f:
        f.write(settings.encode("cp932"))
    rows = "".join(",f%d.ttf,ＭＳ ゴシック\r\n" % i for i in range(257))
    with open(os.path.join(HERE, "ddxfin257.txt"), "wb") as f:
        f.write(("[FONT_INFO]\r\n;,font,font\r\n" + rows).encode("cp932"))


if __name__ == "__main__":
    main()
