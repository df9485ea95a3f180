// Pens: the end-pixel rule, XOR drawing, dash patterns and wide pens.
#include <set>
#include <utility>

#include "gdi_fixture.h"

namespace kvgditest {
namespace {


using PixelSet = std::set<std::pair<int, int>>;

// Collects the coordinates of the pixels that differ from the background. As a set it ignores
// drawing order, so a leftward line is judged by what it covers and not by how it was walked.
PixelSet inked(const Canvas& c, uint32_t background) {
    PixelSet s;
    for (int y = 0; y < c.surface().height; ++y)
        for (int x = 0; x < c.surface().width; ++x)
            if (c.at(x, y) != background) s.insert({x, y});
    return s;
}

// One line to draw and the exact pixels it must leave. `expected` holds `from` but not `to`, and
// is empty when the two coincide.
struct LineCase {
    const char* what;
    POINT from, to;
    PixelSet expected;
};

// The shallow case also fixes how ties are rounded: from (0, 0) to (4, 2) the ideal y at x = 1 is
// 0.5 and at x = 3 is 1.5, and the expected rows are 0 and 1, so a half goes to the smaller y.
TEST(GdiLines, OnePixelLinesLeaveOutTheirEndPixel) {
    const LineCase cases[] = {
        {"horizontal", {0, 0}, {10, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
        {"leftwards", {10, 0}, {0, 0}, {{10, 0}, {9, 0}, {8, 0}, {7, 0}, {6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}}},
        {"vertical", {2, 1}, {2, 5}, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"diagonal", {0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"up and left", {4, 4}, {0, 0}, {{4, 4}, {3, 3}, {2, 2}, {1, 1}}},
        {"shallow", {0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"a point", {3, 3}, {3, 3}, {}},
    };
    for (const auto& c : cases) {
        Canvas cv(16, 8, kWhite);
        MoveToEx(cv.dc(), c.from.x, c.from.y, nullptr);
        ASSERT_TRUE(LineTo(cv.dc(), c.to.x, c.to.y));
        EXPECT_EQ(inked(cv, kWhite), c.expected) << c.what;
        // The current position moves to the end point although that pixel is not painted. A
        // following LineTo therefore starts there and paints it, so chained segments touch a
        // shared point once.
        POINT cp;
        GetCurrentPositionEx(cv.dc(), &cp);
        EXPECT_EQ(cp.x, c.to.x) << c.what;
        EXPECT_EQ(cp.y, c.to.y) << c.what;
    }
}

TEST(GdiLines, LineThenSetPixelCoversBothEnds) {
    // The back-buffer line wrapper's recipe: LineTo leaves out (10, 0), SetPixel adds it.
    Canvas cv(16, 4, kWhite);
    MoveToEx(cv.dc(), 0, 0, nullptr);
    LineTo(cv.dc(), 10, 0);
    // SetPixel returns the colour it stored, which on this 32-bit surface is the one asked for.
    EXPECT_EQ(SetPixel(cv.dc(), 10, 0, RGB(0, 0, 0)), RGB(0, 0, 0));
    // Ten pixels from LineTo, x 0 to 9, plus the one from SetPixel. The check at x = 11 guards
    // against a line that runs too far.
    EXPECT_EQ(cv.countNot(kWhite), 11);
    EXPECT_EQ(cv.at(10, 0), kBlack);
    EXPECT_EQ(cv.at(11, 0), kWhite);
}

// XOR is its own inverse, so painting the same shapes twice must give back each pixel, provided a
// single call never touches a pixel twice. The scrambled start matters: on a plain surface, pixels
// restored to the wrong place could go unnoticed.
TEST(GdiLines, XorDrawingTwiceRestoresTheSurface) {
    Canvas cv(64, 48);
    cv.scramble(7);
    const auto before = cv.snapshot();
    SetROP2(cv.dc(), R2_XORPEN);
    // Width 4 starts from the surface that width 1 left behind, so `before` serves both rounds
    // only because the first one restores it.
    for (int width : {1, 4}) {
        HPEN pen = CreatePen(PS_SOLID, width, RGB(0x12, 0x34, 0xF0));
        HGDIOBJ old = SelectObject(cv.dc(), pen);
        // A polyline whose wide segments overlap at the joins: each pixel must
        // be hit once per call, or the second pass would not undo the first.
        const POINT pts[] = {{3, 3}, {40, 10}, {10, 30}, {60, 44}, {5, 40}};
        for (int pass = 0; pass < 2; ++pass) {
            Polyline(cv.dc(), pts, 5);
            MoveToEx(cv.dc(), 63, 0, nullptr);
            LineTo(cv.dc(), 0, 47);
            // The mix mode applies to the brush as well as the pen, so the filled interiors of the
            // rectangle and the ellipse have to cancel out too.
            Rectangle(cv.dc(), 5, 5, 30, 20);
            Ellipse(cv.dc(), 20, 10, 60, 40);
            // Without this check, calls that drew nothing at all would pass the restore test
            // below.
            if (pass == 0) {
                EXPECT_NE(cv.snapshot(), before) << "width " << width;
            }
        }
        EXPECT_EQ(cv.snapshot(), before) << "width " << width;
        SelectObject(cv.dc(), old);
        DeleteObject(pen);
    }
}

TEST(GdiLines, Rop2ModesCombinePenAndDestination) {
    // Pen 0x0F0F0F over a destination of 0x3355AA (as a COLORREF 0xAA5533).
    constexpr uint32_t d = 0x3355AA, p = 0x0F0F0F;
    // Each mode works bit by bit on pen and destination. For R2_MASKPENNOT, pen AND NOT
    // destination, the red byte is 0x0F & ~0x33 = 0x0F & 0xCC = 0x0C; green gives 0x0A and blue
    // 0x05, hence 0x0C0A05.
    const struct {
        int rop;
        uint32_t expected;
    } cases[] = {
        {R2_BLACK, 0x000000},        {R2_WHITE, 0xFFFFFF},       {R2_COPYPEN, p},
        {R2_NOTCOPYPEN, 0xF0F0F0},   {R2_NOP, d},                {R2_NOT, 0xCCAA55},
        {R2_XORPEN, 0x3C5AA5},       {R2_NOTXORPEN, 0xC3A55A},   {R2_MASKPEN, 0x03050A},
        {R2_MERGEPEN, 0x3F5FAF},     {R2_NOTMASKPEN, 0xFCFAF5},  {R2_NOTMERGEPEN, 0xC0A050},
        {R2_MASKPENNOT, 0x0C0A05},   {R2_MASKNOTPEN, 0x3050A0},  {R2_MERGEPENNOT, 0xCFAF5F},
        {R2_MERGENOTPEN, 0xF3F5FA},
    };
    for (const auto& c : cases) {
        // A fresh canvas for each mode, because the result depends on the destination that was
        // there before.
        Canvas cv(4, 1, d);
        HPEN pen = CreatePen(PS_SOLID, 1, colorRefFromPixel(p));
        HGDIOBJ old = SelectObject(cv.dc(), pen);
        SetROP2(cv.dc(), c.rop);
        MoveToEx(cv.dc(), 0, 0, nullptr);
        LineTo(cv.dc(), 2, 0);
        EXPECT_EQ(cv.at(0, 0), c.expected) << "ROP2 " << c.rop;
        // The line to x = 2 leaves out its end pixel, so that pixel must still hold the
        // destination colour whatever the mode.
        EXPECT_EQ(cv.at(2, 0), d) << "ROP2 " << c.rop;
        SelectObject(cv.dc(), old);
        DeleteObject(pen);
    }
}

TEST(GdiLines, DashPatternsRunAlongTheLine) {
    // "x" drawn, "." background (bk colour when opaque, untouched when transparent).
    const struct {
        int style;
        const char* pattern;
    } cases[] = {
        {PS_DOT, "xxx...xxx...xxx."},
        {PS_DASH, "xxxxxxxxxxxxxxxxxx......xxxxxx"},
        {PS_DASHDOT, "xxxxxxxxx......xxx......xxxxxx"},
        {PS_DASHDOTDOT, "xxxxxxxxx...xxx...xxx...xxxxxx"},
        {PS_SOLID, "xxxxxxxxxxxx"},
    };
    for (const auto& c : cases) {
        int n = static_cast<int>(std::strlen(c.pattern));
        for (int mode : {TRANSPARENT, OPAQUE}) {
            // Four spare columns keep x = n on the surface, so the check after the loop can see
            // that neither the pen nor the opaque background reaches the end pixel.
            Canvas cv(n + 4, 1, kWhite);
            HPEN pen = CreatePen(c.style, 1, RGB(255, 0, 0));
            HGDIOBJ old = SelectObject(cv.dc(), pen);
            SetBkMode(cv.dc(), mode);
            SetBkColor(cv.dc(), RGB(0, 0, 255));
            MoveToEx(cv.dc(), 0, 0, nullptr);
            LineTo(cv.dc(), n, 0);
            std::string got;
            for (int x = 0; x < n; ++x) {
                uint32_t v = cv.at(x, 0);
                // Any colour that is neither the pen nor the expected gap becomes '?', so a wrong
                // gap colour shows up in the failure message at its position.
                got += v == 0xFF0000 ? 'x' : (v == (mode == OPAQUE ? 0x0000FFu : kWhite) ? '.' : '?');
            }
            EXPECT_EQ(got, c.pattern) << "style " << c.style << " mode " << mode;
            EXPECT_EQ(cv.at(n, 0), kWhite);
            SelectObject(cv.dc(), old);
            DeleteObject(pen);
        }
    }
}

// The middle point at x = 4 falls inside the first gap. A pattern that restarted there would give
// "xxx.xxx...xx"; carried on, the gap still covers 3 to 5 and the next dot 6 to 8.
TEST(GdiLines, DashPatternContinuesAcrossPolylinePoints) {
    Canvas cv(20, 1, kWhite);
    HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(cv.dc(), pen);
    SetBkMode(cv.dc(), TRANSPARENT);
    const POINT pts[] = {{0, 0}, {4, 0}, {12, 0}};
    Polyline(cv.dc(), pts, 3);
    std::string got;
    for (int x = 0; x < 12; ++x) got += cv.at(x, 0) == kBlack ? 'x' : '.';
    EXPECT_EQ(got, "xxx...xxx...");
    SelectObject(cv.dc(), old);
    DeleteObject(pen);
}

TEST(GdiLines, WidePenCoversItsWidthWithRoundEnds) {
    // Width 3 from (2, 5) to (8, 5): the band of rows 4-6 from x 2 to 8, plus
    // end discs of radius 1.5 round the pixel centres (2.5, 5.5) and (8.5, 5.5),
    // which add columns 1 and 9 on rows 4-6 and nothing on rows 3 and 7.
    Canvas cv(12, 10, kWhite);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(cv.dc(), pen);
    MoveToEx(cv.dc(), 2, 5, nullptr);
    LineTo(cv.dc(), 8, 5);
    // Nine columns, 1 to 9, on three rows. The box below reports right 10 and bottom 7 because
    // those sides are exclusive.
    EXPECT_EQ(cv.countNot(kWhite), 27);
    RECT box = cv.inkBox(kWhite);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.top, 4);
    EXPECT_EQ(box.bottom, 7);
    SelectObject(cv.dc(), old);
    DeleteObject(pen);
}

TEST(GdiLines, NullPenDrawsNothingAndStylesOfWidePensDrawSolid) {
    Canvas cv(30, 6, kWhite);
    SelectObject(cv.dc(), GetStockObject(NULL_PEN));
    MoveToEx(cv.dc(), 0, 2, nullptr);
    LineTo(cv.dc(), 29, 2);
    EXPECT_EQ(cv.countNot(kWhite), 0);
    HPEN pen = CreatePen(PS_DOT, 2, RGB(0, 0, 0));
    // Selecting the dotted pen also releases NULL_PEN, which had kept the first line invisible.
    SelectObject(cv.dc(), pen);
    MoveToEx(cv.dc(), 2, 2, nullptr);
    LineTo(cv.dc(), 20, 2);
    // The loop includes x = 20: a wide pen covers its end point, unlike a one-pixel pen. Any gap
    // from the dotted style would fail here as well.
    for (int x = 2; x <= 20; ++x) EXPECT_EQ(cv.at(x, 2), kBlack) << x;
    // The pen must be out of the DC before it can be deleted, and a stock pen can take its place
    // without having saved the earlier one.
    SelectObject(cv.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(GdiLines, LinesAreClippedToSurfaceAndClipRectangle) {
    Canvas cv(10, 10, kWhite);
    // Far outside the surface: nothing drawn, nothing broken.
    MoveToEx(cv.dc(), -100000, -5, nullptr);
    LineTo(cv.dc(), 100000, -5);
    EXPECT_EQ(cv.countNot(kWhite), 0);
    // The right side of the clip rectangle is exclusive, so columns 2 to 5 are left, which makes 4
    // pixels.
    IntersectClipRect(cv.dc(), 2, 0, 6, 10);
    MoveToEx(cv.dc(), -5, 4, nullptr);
    LineTo(cv.dc(), 20, 4);
    EXPECT_EQ(cv.countNot(kWhite), 4);
    EXPECT_EQ(cv.inkBox(kWhite).left, 2);
    EXPECT_EQ(cv.inkBox(kWhite).right, 6);
    // A null region removes the clipping. The next line then fills all 10 columns of row 5,
    // bringing the total to 4 + 10 = 14.
    SelectClipRgn(cv.dc(), nullptr);
    MoveToEx(cv.dc(), -5, 5, nullptr);
    LineTo(cv.dc(), 20, 5);
    EXPECT_EQ(cv.countNot(kWhite), 14);
}

}  // namespace
}  // namespace kvgditest

namespace kvgditest {
namespace {

// The coordinates are chosen so that walking pixel by pixel would take billions of steps, and so
// that some differences between them no longer fit a signed 32-bit int.
TEST(GdiLines, FarCoordinatesAreClippedNotWalked) {
    // Each call must finish at once and draw only what crosses the canvas.
    Canvas cv(10, 10, kWhite);
    MoveToEx(cv.dc(), -1000000000, -1000000000, nullptr);
    LineTo(cv.dc(), 1000000000, 1000000000);
    EXPECT_EQ(cv.countNot(kWhite), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(cv.at(i, i), kBlack) << i;
    cv.fill(kWhite);
    HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    SelectObject(cv.dc(), dot);
    SetBkMode(cv.dc(), TRANSPARENT);
    // 2^31 - 7 steps before x = 0: the dot pattern stands at step 2^31 - 7 there.
    MoveToEx(cv.dc(), -2147483641, 0, nullptr);
    // The line is 2^31 + 3 steps long. Dots repeat every 6 steps and 2147483641 = 6 * 357913940 +
    // 1, so x = 0 is the second pixel of a dot. Column 7 is step 2^31, just past the signed 32-bit
    // range.
    LineTo(cv.dc(), 10, 0);
    SelectObject(cv.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(dot);
    EXPECT_GT(cv.countNot(kWhite), 0);
    cv.fill(kWhite);
    Rectangle(cv.dc(), -2147483647, -2147483647, 2147483647, 2147483647);
    Ellipse(cv.dc(), -2000000000, -2000000000, 2000000000, 2000000000);
    const POINT far[] = {{-2147483647, 5}, {2147483647, 5}, {0, 2147483647}};
    Polygon(cv.dc(), far, 3);
    // Column 0 lies 1000000000 into a target 2000000000 wide, which is halfway, so it maps to
    // source column 10 / 2 = 5. Ten columns further on the source position has barely moved.
    // Source and target are the same surface, and column 5 is white except on row 5.
    StretchBlt(cv.dc(), -1000000000, 0, 2000000000, 10, cv.dc(), 0, 0, 10, 10, SRCCOPY);
    // The white brushes cover everything; the polygon's top edge runs along
    // row 5 in black; the stretch copies source column 5 into every column.
    EXPECT_EQ(cv.count(kWhite), 90);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(cv.at(x, 5), kBlack) << x;
}

}  // namespace
}  // namespace kvgditest
