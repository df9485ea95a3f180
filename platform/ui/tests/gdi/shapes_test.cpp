// Brushes and filled figures: rectangles, polygons, ellipses, hatches,
// patterns, inverted rectangles, flood fill, clipping and origins.
#include "gdi_fixture.h"

namespace kvgditest {
namespace {


// Draws filled figures into small in-memory surfaces and checks the result pixel by pixel, ending
// with a whole scene compared with a stored picture. A test makes its surface and DC, selects pens
// and brushes, draws, and reads pixels back as colours, counts or the box around the ink. Created
// objects are deselected before they are deleted, so the DC never holds a deleted one. Colours go
// in through RGB(), which keeps red in the low byte, but are read back as 0xRRGGBB, so RGB(0, 0,
// 255) comes back as 0x0000FF.
TEST(GdiShapes, RectangleWithNullPenFillsWidthTimesHeight) {
    // The fill recipe of the back-buffer wrappers: (x, y)-(x + w + 1, y + h + 1).
    const struct {
        int x, y, w, h;
    } cases[] = {{2, 3, 3, 2}, {0, 0, 1, 1}, {5, 1, 7, 4}};
    for (const auto& c : cases) {
        Canvas cv(16, 10, kWhite);
        HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
        // Without a pen the figure loses the right column and bottom row that its frame would
        // cover, hence the extra 1 in the recipe. The first case calls Rectangle with (2, 3)-(6,
        // 6) and fills x 2..4, y 3..4: 3 x 2 = 6 pixels.
        SelectObject(cv.dc(), GetStockObject(NULL_PEN));
        HGDIOBJ old = SelectObject(cv.dc(), b);
        Rectangle(cv.dc(), c.x, c.y, c.x + c.w + 1, c.y + c.h + 1);
        EXPECT_EQ(cv.count(kRed), c.w * c.h);
        // The box is half-open: right and bottom are one past the last inked pixel, so the first
        // case gives right = 2 + 3 = 5.
        RECT box = cv.inkBox(kWhite);
        EXPECT_EQ(box.left, c.x);
        EXPECT_EQ(box.top, c.y);
        EXPECT_EQ(box.right, c.x + c.w);
        EXPECT_EQ(box.bottom, c.y + c.h);
        SelectObject(cv.dc(), old);
        DeleteObject(b);
    }
}

TEST(GdiShapes, RectangleFrameAndInterior) {
    // (1, 1)-(6, 5) with a black one-pixel pen and a red brush:
    // frame on x 1..5 / y 1..4, interior x 2..4 / y 2..3.
    const char* expected[] = {
        "........",
        ".xxxxx..",
        ".xrrrx..",
        ".xrrrx..",
        ".xxxxx..",
        "........",
    };
    Canvas cv(8, 6, kWhite);
    HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(cv.dc(), b);
    // No pen is selected here, so the frame also checks that a new DC starts with a black
    // one-pixel pen.
    Rectangle(cv.dc(), 1, 1, 6, 5);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            char want = expected[y][x];
            uint32_t v = cv.at(x, y);
            // A colour other than the three expected ones becomes '?', which is nowhere in the
            // picture, so it fails at its own pixel.
            char got = v == kBlack ? 'x' : v == kRed ? 'r' : v == kWhite ? '.' : '?';
            EXPECT_EQ(got, want) << x << "," << y;
        }
    SelectObject(cv.dc(), old);
    DeleteObject(b);
}

TEST(GdiShapes, InsideFramePenStaysInsideTheBox) {
    Canvas cv(20, 20, kWhite);
    // A wide pen normally straddles the edge; this style must grow inwards only. The box covers x
    // 4..13, y 4..11, and three pixels off each side leave 4 x 2 in the middle.
    HPEN pen = CreatePen(PS_INSIDEFRAME, 3, RGB(0, 0, 0));
    SelectObject(cv.dc(), pen);
    SelectObject(cv.dc(), GetStockObject(NULL_BRUSH));
    Rectangle(cv.dc(), 4, 4, 14, 12);
    // 10 x 8 box, 3-pixel frame: 80 - (4 x 2) inner pixels.
    EXPECT_EQ(cv.count(kBlack), 80 - 8);
    RECT box = cv.inkBox(kWhite);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.top, 4);
    EXPECT_EQ(box.right, 14);
    EXPECT_EQ(box.bottom, 12);
    // Selecting a stock pen frees the created one for deletion without having kept the earlier
    // handle.
    SelectObject(cv.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(GdiShapes, PolygonFillsPixelCentresInsideAndFillModesDiffer) {
    // Two overlapping squares drawn the same way round: the overlap is a
    // hole with ALTERNATE and filled with WINDING.
    const POINT pts[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {3, 3}, {9, 3}, {9, 9}, {3, 9}};
    // Splits the flat point list: the first four points are one square, the next four the other.
    const int counts[] = {4, 4};
    const struct {
        int mode;
        // The overlap is x 3..5, y 3..5, nine pixels. Both squares count it, so ALTERNATE takes it
        // off twice (54 left) and WINDING once (63 left).
        int filled;
    } cases[] = {{ALTERNATE, 36 + 36 - 2 * 9}, {WINDING, 36 + 36 - 9}};
    for (const auto& c : cases) {
        Canvas cv(12, 12, kWhite);
        HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
        SelectObject(cv.dc(), GetStockObject(NULL_PEN));
        HGDIOBJ old = SelectObject(cv.dc(), b);
        SetPolyFillMode(cv.dc(), c.mode);
        PolyPolygon(cv.dc(), pts, counts, 2);
        EXPECT_EQ(cv.count(kRed), c.filled) << "mode " << c.mode;
        // (4, 4) lies in the overlap, the one place where the two modes disagree.
        EXPECT_EQ(cv.at(4, 4), c.mode == WINDING ? kRed : kWhite);
        EXPECT_EQ(cv.at(0, 0), kRed);
        EXPECT_EQ(cv.at(6, 1), kWhite);   // the right edge is left out
        SelectObject(cv.dc(), old);
        DeleteObject(b);
    }
}

TEST(GdiShapes, PolygonOutlineUsesThePen) {
    Canvas cv(12, 12, kWhite);
    SelectObject(cv.dc(), GetStockObject(NULL_BRUSH));
    const POINT tri[] = {{1, 1}, {9, 1}, {1, 9}};
    // Three points are enough because Polygon closes the figure itself, drawing the side from (1,
    // 9) back to (1, 1). The hypotenuse is the line x + y = 10, which holds (5, 5).
    Polygon(cv.dc(), tri, 3);
    EXPECT_EQ(cv.at(1, 1), kBlack);
    EXPECT_EQ(cv.at(9, 1), kBlack);
    EXPECT_EQ(cv.at(1, 9), kBlack);
    EXPECT_EQ(cv.at(5, 5), kBlack);   // on the hypotenuse
    EXPECT_EQ(cv.at(3, 3), kWhite);   // hollow inside
}

TEST(GdiShapes, EllipseIsSymmetricAndInsideItsBox) {
    Canvas cv(24, 20, kWhite);
    HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(cv.dc(), b);
    Ellipse(cv.dc(), 2, 3, 22, 17);
    RECT box = cv.inkBox(kWhite);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(box.right, 22);
    EXPECT_EQ(box.bottom, 17);
    for (int y = 3; y < 17; ++y)
        for (int x = 2; x < 22; ++x) {
            // Mirror partners add up to the first plus the last index of the box: columns 2 and 21
            // give 23 - x, rows 3 and 16 give 19 - y.
            EXPECT_EQ(cv.at(x, y), cv.at(2 + 21 - x, y)) << x << "," << y;
            EXPECT_EQ(cv.at(x, y), cv.at(x, 3 + 16 - y)) << x << "," << y;
        }
    EXPECT_EQ(cv.at(12, 10), kRed);     // centre: brush
    EXPECT_EQ(cv.at(2, 10), kBlack);    // leftmost point: pen
    EXPECT_EQ(cv.at(2, 3), kWhite);     // corner of the box: outside
    SelectObject(cv.dc(), old);
    DeleteObject(b);
}

TEST(GdiShapes, HatchBrushesDrawTheirLinesAndBackgroundByMode) {
    const struct {
        int hatch;
        const char* row0to7;   // column 0 of rows 0..7 (h), or row 3 of columns 0..7 (others)
    } cases[] = {
        {HS_HORIZONTAL, "...x...."},
        {HS_VERTICAL, "...x...."},
        {HS_CROSS, "xxxxxxxx"},
        {HS_FDIAGONAL, "...x...."},
        {HS_BDIAGONAL, "....x..."},
        {HS_DIAGCROSS, "...xx..."},
    };
    for (const auto& c : cases) {
        // The mode decides the gaps between the lines: TRANSPARENT leaves the white canvas, OPAQUE
        // paints them in the background colour, here blue. The lines themselves must not change.
        for (int mode : {TRANSPARENT, OPAQUE}) {
            Canvas cv(8, 8, kWhite);
            HBRUSH b = CreateHatchBrush(c.hatch, RGB(0, 0, 0));
            SelectObject(cv.dc(), GetStockObject(NULL_PEN));
            HGDIOBJ old = SelectObject(cv.dc(), b);
            SetBkMode(cv.dc(), mode);
            SetBkColor(cv.dc(), RGB(0, 0, 255));
            // One more than the canvas each way, because with the null pen the last column and row
            // are not filled.
            Rectangle(cv.dc(), 0, 0, 9, 9);
            std::string got;
            for (int i = 0; i < 8; ++i) {
                // Row 3 of the horizontal hatch is all ink and would not show where the line lies,
                // so that case is read down column 0. The others are read across row 3, which is
                // why the cross gives eight x.
                uint32_t v = c.hatch == HS_HORIZONTAL ? cv.at(0, i) : cv.at(i, 3);
                got += v == kBlack ? 'x' : v == (mode == OPAQUE ? 0x0000FFu : kWhite) ? '.' : '?';
            }
            EXPECT_EQ(got, c.row0to7) << "hatch " << c.hatch << " mode " << mode;
            SelectObject(cv.dc(), old);
            DeleteObject(b);
        }
    }
}

TEST(GdiShapes, MonochromePatternBrushUsesTextAndBackgroundColours) {
    // 2 x 2 checker: black at (0,0) and (1,1).
    const uint8_t bits[] = {0x40, 0, 0x80, 0};   // rows padded to 16 bits; bit set = white
    // In 0x40 the second bit from the left is set, so row 0 is black, white; in 0x80 the first is
    // set, so row 1 is white, black.
    HBITMAP pat = CreateBitmap(2, 2, 1, 1, bits);
    HBRUSH b = CreatePatternBrush(pat);
    ASSERT_NE(b, nullptr);
    Canvas cv(4, 4, kWhite);
    // A one-bit pattern has no colours of its own: clear bits take the text colour, set bits the
    // background colour.
    SetTextColor(cv.dc(), RGB(255, 0, 0));
    SetBkColor(cv.dc(), RGB(0, 0, 255));
    RECT r{0, 0, 4, 4};
    FillRect(cv.dc(), &r, b);
    EXPECT_EQ(cv.at(0, 0), kRed);
    EXPECT_EQ(cv.at(1, 0), 0x0000FFu);
    EXPECT_EQ(cv.at(1, 1), kRed);
    EXPECT_EQ(cv.at(2, 2), kRed);
    // The brush origin moves the pattern.
    SetBrushOrgEx(cv.dc(), 1, 0, nullptr);
    // With the origin at 1, pixel x shows pattern column (x - 1) mod 2, so x = 0 now gets column 1
    // and the two colours swap.
    FillRect(cv.dc(), &r, b);
    EXPECT_EQ(cv.at(0, 0), 0x0000FFu);
    EXPECT_EQ(cv.at(1, 0), kRed);
    DeleteObject(b);
    DeleteObject(pat);
}

TEST(GdiShapes, FillRectIgnoresRop2AndInvertRectTwiceRestores) {
    Canvas cv(10, 10);
    cv.scramble(3);
    const auto before = cv.snapshot();
    // Stays in force to the end of the test, so the inversions and the fill below all run under an
    // XOR mode they must ignore.
    SetROP2(cv.dc(), R2_XORPEN);
    RECT r{2, 2, 5, 4};
    InvertRect(cv.dc(), &r);
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += cv.snapshot()[i] != before[i];
    // The rectangle is 3 x 2, and inverting changes a pixel whatever its value was.
    EXPECT_EQ(changed, 6);
    // The snapshot is row by row, 10 wide, so (2, 2) is at index 22. The mask drops the top byte
    // that ~ sets.
    EXPECT_EQ(cv.at(2, 2), ~before[2 * 10 + 2] & 0xFFFFFF);
    InvertRect(cv.dc(), &r);
    EXPECT_EQ(cv.snapshot(), before);
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(cv.dc(), &r, b);
    EXPECT_EQ(cv.at(3, 3), 0x010203u);   // copied, not XORed
    DeleteObject(b);
}

TEST(GdiShapes, FloodFillStaysInsideItsBorderAndClip) {
    Canvas cv(12, 12, kWhite);
    HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(cv.dc(), GetStockObject(NULL_BRUSH));
    // Drawn with the null brush so that the inside stays white for the fill to find.
    Rectangle(cv.dc(), 2, 2, 10, 9);   // black frame x 2..9, y 2..8
    SelectObject(cv.dc(), b);
    // Border mode: from inside up to the black frame.
    EXPECT_TRUE(FloodFill(cv.dc(), 5, 5, RGB(0, 0, 0)));
    // Inside the frame are x 3..8 and y 3..7, 30 pixels.
    EXPECT_EQ(cv.count(kRed), 6 * 5);
    EXPECT_EQ(cv.at(1, 1), kWhite);
    // Starting on the border colour fails and changes nothing.
    EXPECT_FALSE(FloodFill(cv.dc(), 2, 2, RGB(0, 0, 0)));
    // Surface mode: the white outside, limited by a clip rectangle.
    IntersectClipRect(cv.dc(), 0, 0, 12, 1);
    EXPECT_TRUE(ExtFloodFill(cv.dc(), 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
    // The clip leaves row 0 only, adding its 12 pixels to the 30 already red.
    EXPECT_EQ(cv.count(kRed), 30 + 12);
    // White and joined to the start point, so only the clip can have kept it white.
    EXPECT_EQ(cv.at(0, 1), kWhite);
    // Outside the clip: refused.
    EXPECT_FALSE(ExtFloodFill(cv.dc(), 0, 5, RGB(255, 255, 255), FLOODFILLSURFACE));
    SelectObject(cv.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(b);
}

TEST(GdiShapes, ViewportOriginShiftsDrawingAndClipBoxReportsLogicalUnits) {
    Canvas cv(20, 20, kWhite);
    SetViewportOrgEx(cv.dc(), 5, 7, nullptr);
    SetPixel(cv.dc(), 0, 0, RGB(255, 0, 0));
    EXPECT_EQ(cv.at(5, 7), kRed);
    EXPECT_EQ(GetPixel(cv.dc(), 0, 0), RGB(255, 0, 0));
    RECT box;
    EXPECT_EQ(GetClipBox(cv.dc(), &box), SIMPLEREGION);
    // The surface covers 0..20 in device units; less the origin (5, 7) that is -5..15 across and
    // -7..13 down.
    EXPECT_EQ(box.left, -5);
    EXPECT_EQ(box.top, -7);
    EXPECT_EQ(box.right, 15);
    EXPECT_EQ(box.bottom, 13);
    // Logical 15 is device column 20, one past the last.
    EXPECT_EQ(SetPixel(cv.dc(), 15, 0, RGB(0, 0, 0)), CLR_INVALID);   // off the surface
}

TEST(GdiShapes, SurfaceDcDrawsAtItsOriginInsideItsBounds) {
    // How a window's DC is made: client origin (3, 2), client area 6 x 4.
    Surface s(12, 8, 0xFFFFFF);
    RECT bounds{3, 2, 9, 6};
    // The origin and the bounds are separate arguments: the first moves logical (0, 0), the second
    // limits what is painted. The fill below reaches far past the area on all sides, so only the
    // bounds can hold it to 6 x 4 = 24 pixels.
    HDC dc = CreateSurfaceDC(&s, POINT{3, 2}, &bounds);
    HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{-10, -10, 100, 100};
    FillRect(dc, &all, b);
    int red = 0;
    // Compares the 24 colour bits only, leaving the top byte of the pixel out.
    for (uint32_t p : s.pixels) red += (p & 0xFFFFFF) == kRed;
    EXPECT_EQ(red, 24);
    EXPECT_EQ(s.at(3, 2) & 0xFFFFFF, kRed);
    EXPECT_EQ(s.at(2, 2) & 0xFFFFFF, kWhite);
    EXPECT_EQ(s.at(9, 5) & 0xFFFFFF, kWhite);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    DeleteObject(b);
    DeleteDC(dc);
}

TEST(GdiShapes, SceneMatchesTheReferencePicture) {
    Canvas cv(200, 140, kWhite);
    HDC dc = cv.dc();
    // Pen styles, one per row.
    const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    for (int i = 0; i < 5; ++i) {
        HPEN p = CreatePen(styles[i], 1, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(dc, p);
        MoveToEx(dc, 4, 4 + 4 * i, nullptr);
        LineTo(dc, 96, 4 + 4 * i);
        SelectObject(dc, old);
        DeleteObject(p);
    }
    // A wide polyline with round joins.
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 90, 200));
    HGDIOBJ oldPen = SelectObject(dc, wide);
    const POINT zig[] = {{8, 40}, {30, 70}, {50, 36}, {70, 72}, {92, 40}};
    Polyline(dc, zig, 5);
    SelectObject(dc, oldPen);
    DeleteObject(wide);
    // Hatched ellipse and rectangle.
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, hatch);
    Ellipse(dc, 104, 4, 196, 60);
    SelectObject(dc, oldBrush);
    DeleteObject(hatch);
    HBRUSH cross = CreateHatchBrush(HS_CROSS, RGB(0, 128, 0));
    oldBrush = SelectObject(dc, cross);
    // Set after the ellipse, which therefore keeps the DC's starting mode; the gaps in this
    // rectangle show the canvas.
    SetBkMode(dc, TRANSPARENT);
    Rectangle(dc, 104, 66, 196, 96);
    SelectObject(dc, oldBrush);
    DeleteObject(cross);
    // A star filled with both fill modes.
    const POINT star[] = {{30, 80}, {42, 130}, {6, 96}, {54, 96}, {18, 130}};
    HBRUSH fill = CreateSolidBrush(RGB(255, 200, 0));
    oldBrush = SelectObject(dc, fill);
    Polygon(dc, star, 5);
    // The first star used the DC's starting fill mode. This copy, 50 pixels to the right, has its
    // middle filled by the winding rule.
    SetPolyFillMode(dc, WINDING);
    POINT star2[5];
    for (int i = 0; i < 5; ++i) star2[i] = POINT{star[i].x + 50, star[i].y};
    Polygon(dc, star2, 5);
    SelectObject(dc, oldBrush);
    DeleteObject(fill);
    // An XOR band across everything.
    SetROP2(dc, R2_XORPEN);
    HPEN band = CreatePen(PS_SOLID, 9, RGB(255, 255, 255));
    oldPen = SelectObject(dc, band);
    MoveToEx(dc, 110, 136, nullptr);
    LineTo(dc, 190, 100);
    SelectObject(dc, oldPen);
    DeleteObject(band);
    // Both allowances are zero, so a change to any shape above needs a new reference picture.
    EXPECT_TRUE(matchesReference(cv.surface(), "shapes.png", 0, 0));
}

}  // namespace
}  // namespace kvgditest
