// Block transfers: the raster operations on a 2 x 2 worked table, pattern
// operations, monochrome conversions, stretching, overlap, transparency and
// alpha blending.
#include "gdi_fixture.h"

namespace kvgditest {
namespace {


// Source, destination and pattern of the worked table (pixels 0xRRGGBB).
constexpr uint32_t kS[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
// Paired by index with kS. Black shows what an operation does with the source alone, and the grey
// under white shows partial bits: 0xFFFFFF ^ 0x808080 = 0x7F7F7F.
constexpr uint32_t kD[4] = {0x00FFFF, 0x000000, 0xFF00FF, 0x808080};
// 0x0F in all channels keeps the low half of a byte and drops the high half, so a pattern's share
// can be read off the result: MERGECOPY (P & S) turns 0x0000FF into 0x00000F.
constexpr uint32_t kP = 0x0F0F0F;

// Index i is the pixel x = i % 2, y = i / 2, so the tables read row by row from the top. The
// checks below use the same mapping.
void load(Canvas& c, const uint32_t (&px)[4]) {
    for (int i = 0; i < 4; ++i) c.surface().set(i % 2, i / 2, px[i]);
}

// The first pixel of DSPDxax as an example: S = 0x0000FF picks the pattern in the blue byte and
// the destination elsewhere, so 0x0F0F0F and 0x00FFFF combine to 0x00FF0F. In PATPAINT (P | ~S |
// D) the second pixel is 0x0F0F0F | 0xFF00FF | 0 = 0xFF0FFF.
TEST(GdiBlit, RasterOperationsOnATwoByTwoTable) {
    const struct {
        const char* name;
        DWORD rop;
        uint32_t expected[4];
    } cases[] = {
        {"SRCCOPY", SRCCOPY, {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
        {"SRCPAINT", SRCPAINT, {0x00FFFF, 0x00FF00, 0xFF00FF, 0xFFFFFF}},
        {"SRCAND", SRCAND, {0x0000FF, 0x000000, 0xFF0000, 0x808080}},
        {"SRCINVERT", SRCINVERT, {0x00FF00, 0x00FF00, 0x0000FF, 0x7F7F7F}},
        {"SRCERASE", SRCERASE, {0x000000, 0x00FF00, 0x000000, 0x7F7F7F}},
        {"NOTSRCCOPY", NOTSRCCOPY, {0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000}},
        {"NOTSRCERASE", NOTSRCERASE, {0xFF0000, 0xFF00FF, 0x00FF00, 0x000000}},
        {"MERGECOPY", MERGECOPY, {0x00000F, 0x000F00, 0x0F0000, 0x0F0F0F}},
        {"MERGEPAINT", MERGEPAINT, {0xFFFFFF, 0xFF00FF, 0xFFFFFF, 0x808080}},
        {"PATCOPY", PATCOPY, {0x0F0F0F, 0x0F0F0F, 0x0F0F0F, 0x0F0F0F}},
        {"PATPAINT", PATPAINT, {0xFFFFFF, 0xFF0FFF, 0xFFFFFF, 0x8F8F8F}},
        {"PATINVERT", PATINVERT, {0x0FF0F0, 0x0F0F0F, 0xF00FF0, 0x8F8F8F}},
        {"DSTINVERT", DSTINVERT, {0xFF0000, 0xFFFFFF, 0x00FF00, 0x7F7F7F}},
        {"BLACKNESS", BLACKNESS, {0, 0, 0, 0}},
        {"WHITENESS", WHITENESS, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
        // S ? P : D bit by bit (DSPDxax), a code without a direct path.
        {"DSPDxax", 0x00E20746, {0x00FF0F, 0x000F00, 0x0F00FF, 0x0F0F0F}},
    };
    for (const auto& c : cases) {
        // Both canvases are made anew for each row, because the operation overwrites the
        // destination that the next row needs as its input.
        Canvas src(2, 2), dst(2, 2);
        load(src, kS);
        load(dst, kD);
        // The pattern operand comes from the brush selected into the destination DC. Pixels are
        // 0xRRGGBB while a COLORREF keeps red in its low byte, hence the conversion.
        HBRUSH b = CreateSolidBrush(colorRefFromPixel(kP));
        HGDIOBJ old = SelectObject(dst.dc(), b);
        ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, c.rop)) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dst.at(i % 2, i / 2), c.expected[i]) << c.name << " pixel " << i;
        // The old brush goes back in first, since a brush should not be deleted while a DC still
        // has it selected.
        SelectObject(dst.dc(), old);
        DeleteObject(b);
    }
}

TEST(GdiBlit, PatBltRefusesSourceOperationsAndClips) {
    Canvas cv(6, 6, 0x123456);
    // PatBlt has no source to read, so an operation that needs one fails and has to leave all 6 x
    // 6 = 36 pixels as they were.
    EXPECT_FALSE(PatBlt(cv.dc(), 0, 0, 6, 6, SRCCOPY));
    EXPECT_EQ(cv.count(0x123456), 36);
    // Right and bottom are exclusive: the clip leaves x 1 to 2 and y 1 to 5, which is 2 x 5 = 10
    // pixels. The later counts of 10 show that the clip applies to both operations.
    IntersectClipRect(cv.dc(), 1, 1, 3, 6);
    EXPECT_TRUE(PatBlt(cv.dc(), 0, 0, 6, 6, BLACKNESS));
    EXPECT_EQ(cv.count(0), 10);
    EXPECT_TRUE(PatBlt(cv.dc(), 0, 0, 6, 6, DSTINVERT));
    EXPECT_EQ(cv.count(0xFFFFFF), 10);
}

TEST(GdiBlit, PatBltDrawsBrushPatternsAsFillRectDoes) {
    const uint8_t bits[] = {0x40, 0, 0x80, 0, 0x00, 0};   // a 3-row monochrome pattern
    HBITMAP pat = CreateBitmap(2, 3, 1, 1, bits);
    HBRUSH brushes[] = {CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 0)), CreatePatternBrush(pat),
                        CreateSolidBrush(RGB(1, 2, 3))};
    for (HBRUSH b : brushes) {
        Canvas a(13, 11, 0x445566), c(13, 11, 0x445566);
        // Both canvases need the same brush origin and background colour, as these decide where a
        // pattern starts and what fills the gaps of a hatch. The origin (3, 1) differs from the
        // rectangle's corner (1, 2), so a pattern aligned to the wrong one of them would show.
        for (Canvas* cv : {&a, &c}) {
            SetBrushOrgEx(cv->dc(), 3, 1, nullptr);
            SetBkColor(cv->dc(), RGB(0, 0, 255));
        }
        // FillRect takes exclusive edges and PatBlt a width and height: 12 - 1 = 11 and 10 - 2 = 8
        // describe the same area.
        RECT r{1, 2, 12, 10};
        FillRect(a.dc(), &r, b);
        HGDIOBJ old = SelectObject(c.dc(), b);
        PatBlt(c.dc(), 1, 2, 11, 8, PATCOPY);
        EXPECT_EQ(a.snapshot(), c.snapshot());
        // PATINVERT twice gives the picture back.
        PatBlt(c.dc(), 0, 0, 13, 11, PATINVERT);
        EXPECT_NE(a.snapshot(), c.snapshot());
        // D ^ P ^ P = D holds only if both passes lay the pattern on the same pixels, so this also
        // checks that the alignment is stable between calls.
        PatBlt(c.dc(), 0, 0, 13, 11, PATINVERT);
        EXPECT_EQ(a.snapshot(), c.snapshot());
        SelectObject(c.dc(), old);
        DeleteObject(b);
    }
    DeleteObject(pat);
}

TEST(GdiBlit, MonochromeAndColourConvertThroughTextAndBackgroundColours) {
    // Monochrome onto colour: black -> text colour, white -> background colour.
    const uint8_t bits[] = {0x40, 0};   // pixel 0 black, pixel 1 white
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, bits);
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldMono = SelectObject(mdc, mono);
    Canvas dst(2, 1, kWhite);
    // Going from monochrome to colour, the two colours are taken from the destination DC. Setting
    // them on mdc would have no effect on this transfer.
    SetTextColor(dst.dc(), RGB(255, 0, 0));
    SetBkColor(dst.dc(), RGB(0, 0, 255));
    BitBlt(dst.dc(), 0, 0, 2, 1, mdc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.at(0, 0), 0xFF0000u);
    EXPECT_EQ(dst.at(1, 0), 0x0000FFu);
    // Colour onto monochrome: the source's background colour -> white, the rest black.
    Canvas src(2, 1);
    src.surface().set(0, 0, 0x00FF00);
    src.surface().set(1, 0, 0x123456);
    // In the other direction the background colour of the source DC decides. It is an exact match
    // and not a brightness test: 0x123456 turns black because it differs from the background.
    SetBkColor(src.dc(), RGB(0, 255, 0));
    BitBlt(mdc, 0, 0, 2, 1, src.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mdc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mdc, 1, 0), RGB(0, 0, 0));
    // The bitmap is taken out of the DC before either is deleted.
    SelectObject(mdc, oldMono);
    DeleteObject(mono);
    DeleteDC(mdc);
}

TEST(GdiBlit, StretchModesDecideHowShrunkPixelsCombine) {
    // Four pixels shrunk to two: each destination pixel covers a pair.
    constexpr uint32_t row[4] = {0xF0F0F0, 0x0F0F0F, 0x808080, 0x404040};
    // left covers the first two source pixels and right the last two. AND gives 0xF0 & 0x0F = 0
    // and OR gives 0xFF. The average (0xF0 + 0x0F) / 2 = 127.5 is cut down to 127, which is 0x7F.
    const struct {
        int mode;
        uint32_t left, right;
    } cases[] = {
        {BLACKONWHITE, 0x000000, 0x000000},   // AND
        {WHITEONBLACK, 0xFFFFFF, 0xC0C0C0},   // OR
        {COLORONCOLOR, 0xF0F0F0, 0x808080},   // the first of each pair
        {HALFTONE, 0x7F7F7F, 0x606060},       // average
    };
    for (const auto& c : cases) {
        Canvas src(4, 1), dst(2, 1);
        for (int i = 0; i < 4; ++i) src.surface().set(i, 0, row[i]);
        // The mode belongs to the destination DC and has to be set before the transfer.
        SetStretchBltMode(dst.dc(), c.mode);
        StretchBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 4, 1, SRCCOPY);
        EXPECT_EQ(dst.at(0, 0), c.left) << "mode " << c.mode;
        EXPECT_EQ(dst.at(1, 0), c.right) << "mode " << c.mode;
    }
    // Two by two to one: the top-left pixel, so a halved picture keeps its origin.
    Canvas src(2, 2), dst(1, 1);
    load(src, kS);
    SetStretchBltMode(dst.dc(), COLORONCOLOR);
    StretchBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dst.at(0, 0), kS[0]);
}

TEST(GdiBlit, StretchingUpRepeatsAndNegativeWidthMirrors) {
    Canvas src(2, 2), dst(4, 4);
    load(src, kS);
    // Each source pixel fills a block of 2 x 2, so (3, 1) shows index (1 / 2) x 2 + 3 / 2 = 1.
    StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, y), kS[(y / 2) * 2 + x / 2]) << x << "," << y;
    // Mirrored: destination from x = 4 leftwards.
    StretchBlt(dst.dc(), 4, 0, -4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
    // A width of -4 from x = 4 covers columns 3 down to 0. Column 0 thus shows the source column
    // (3 - 0) / 2 = 1, while the rows keep their order.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, y), kS[(y / 2) * 2 + (3 - x) / 2]) << x << "," << y;
}

// Source and destination are the same memory, so a pixel has to be read before it is overwritten.
// Moving right, (2, 0) must become 2, the old value of (1, 0), and not the 1 that has just been
// written there.
TEST(GdiBlit, OverlappingTransferWithinOneBitmapScrolls) {
    // A 5 x 5 picture numbered 1..25 row by row, moved by one pixel each way.
    const struct {
        const char* what;
        int dx, dy;
        DWORD rop;
    } cases[] = {{"right", 1, 0, SRCCOPY}, {"left", -1, 0, SRCCOPY}, {"down", 0, 1, SRCCOPY},
                 {"up", 0, -1, SRCCOPY},   {"down, XOR", 0, 1, SRCINVERT}};
    for (const auto& c : cases) {
        Canvas cv(5, 5);
        for (int i = 0; i < 25; ++i) cv.surface().set(i % 5, i / 5, static_cast<uint32_t>(i + 1));
        BitBlt(cv.dc(), c.dx, c.dy, 5, 5, cv.dc(), 0, 0, c.rop);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                uint32_t before = static_cast<uint32_t>(y * 5 + x + 1);
                // (sx, sy) is where the pixel came from. If that lies off the bitmap, as for
                // column 0 when moving right, the old value has to stay.
                int sx = x - c.dx, sy = y - c.dy;
                bool moved = sx >= 0 && sx < 5 && sy >= 0 && sy < 5;
                // For a pixel without a source this number is meaningless; the choice below uses
                // it only when moved is true. With XOR moving down, (0, 1) held 6 and receives 1,
                // so 7 is expected.
                uint32_t from = static_cast<uint32_t>(sy * 5 + sx + 1);
                uint32_t want = !moved ? before : c.rop == SRCCOPY ? from : (from ^ before);
                EXPECT_EQ(cv.at(x, y), want) << c.what << " " << x << "," << y;
            }
    }
}

TEST(GdiBlit, SourceOutsideItsBitmapLeavesDestinationAlone) {
    Canvas src(2, 2, 0x111111), dst(4, 4, kWhite);
    // Starting at source (-1, -1), the 2 x 2 bitmap meets the destination at (1, 1) to (2, 2). The
    // other 12 pixels have no source and are skipped, not blackened.
    BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), -1, -1, SRCCOPY);
    EXPECT_EQ(dst.count(0x111111), 4);
    EXPECT_EQ(dst.at(0, 0), kWhite);
    EXPECT_EQ(dst.at(1, 1), 0x111111u);
    EXPECT_EQ(dst.at(3, 3), kWhite);
}

TEST(GdiBlit, PlgBltMapsOntoAParallelogram) {
    Canvas src(2, 2);
    load(src, kS);
    const struct {
        const char* what;
        // The points say where the source's upper-left, upper-right and lower-left corners go; the
        // fourth corner follows from them. In the quarter turn the lower-left corner goes to (0,
        // 0), so that destination pixel shows index 2.
        POINT pts[3];
        int expected[4];   // source index per destination pixel (0,0) (1,0) (0,1) (1,1)
    } cases[] = {
        {"upright", {{0, 0}, {2, 0}, {0, 2}}, {0, 1, 2, 3}},
        // A quarter turn: the source's top edge runs down the right side.
        {"quarter turn", {{2, 0}, {2, 2}, {0, 0}}, {2, 0, 3, 1}},
        {"mirrored", {{2, 0}, {0, 0}, {2, 2}}, {1, 0, 3, 2}},
    };
    for (const auto& c : cases) {
        Canvas dst(3, 3, 0x777777);
        EXPECT_TRUE(PlgBlt(dst.dc(), c.pts, src.dc(), 0, 0, 2, 2, nullptr, 0, 0)) << c.what;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(dst.at(i % 2, i / 2), kS[c.expected[i]]) << c.what << " pixel " << i;
        // All three shapes cover 2 x 2 of the 3 x 3 pixels, so 9 - 4 = 5 must be untouched. This
        // catches a shape that spills over its right or bottom edge.
        EXPECT_EQ(dst.count(0x777777), 5) << c.what;
    }
    // A mask lets through only its white pixels: here the top row.
    const uint8_t maskBits[4] = {0xC0, 0, 0x00, 0};
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, maskBits);
    Canvas dst(2, 2, 0x777777);
    const POINT up[3] = {{0, 0}, {2, 0}, {0, 2}};
    PlgBlt(dst.dc(), up, src.dc(), 0, 0, 2, 2, mask, 0, 0);
    EXPECT_EQ(dst.at(0, 0), kS[0]);
    EXPECT_EQ(dst.at(1, 0), kS[1]);
    EXPECT_EQ(dst.at(0, 1), 0x777777u);
    DeleteObject(mask);
}

TEST(GdiBlit, TransparentBltLeavesOutTheKeyColour) {
    Canvas src(2, 2), dst(2, 2, 0x777777);
    load(src, kS);
    // The key is compared with the source colour and not the destination's. Of the table just
    // index 1 is pure green, so one pixel keeps the old 0x777777.
    EXPECT_TRUE(TransparentBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 2, 2, RGB(0, 255, 0)));
    EXPECT_EQ(dst.at(0, 0), kS[0]);
    EXPECT_EQ(dst.at(1, 0), 0x777777u);   // the key colour
    EXPECT_EQ(dst.at(0, 1), kS[2]);
    EXPECT_EQ(dst.at(1, 1), kS[3]);
}

TEST(GdiBlit, AlphaBlendWithConstantAndPerPixelAlpha) {
    const struct {
        const char* what;
        uint32_t src, dst;
        uint8_t constant, format;
        uint32_t expected;
    } cases[] = {
        // (255 x 128 + 0 x 127 + 127) / 255 = 128 per channel.
        {"constant half", 0xFFFFFF, 0x000000, 128, 0, 0x808080},
        {"constant opaque", 0x123456, 0xABCDEF, 255, 0, 0x123456},
        {"constant clear", 0x123456, 0xABCDEF, 0, 0, 0xABCDEF},
        // Premultiplied grey 0x80 at alpha 0x80 over opaque-less red: red
        // 128 + 255 x 127 / 255 = 255, green and blue 128, alpha 128.
        {"per pixel", 0x80808080, 0x00FF0000, 255, AC_SRC_ALPHA, 0x80FF8080},
    };
    for (const auto& c : cases) {
        Canvas src(1, 1), dst(1, 1);
        src.surface().set(0, 0, c.src);
        dst.surface().set(0, 0, c.dst);
        BLENDFUNCTION bf;
        bf.SourceConstantAlpha = c.constant;
        bf.AlphaFormat = c.format;
        ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, bf)) << c.what;
        uint32_t got = dst.surface().at(0, 0);
        // Without per-pixel alpha the top byte carries no colour and is left out of the
        // comparison. With AC_SRC_ALPHA all 32 bits are compared, because the resulting alpha is
        // part of the expected value.
        if (!(c.format & AC_SRC_ALPHA)) got &= 0xFFFFFF;
        EXPECT_EQ(got, c.expected & (c.format ? 0xFFFFFFFFu : 0xFFFFFFu)) << c.what;
    }
}

TEST(GdiBlit, AlphaBlendRefusesASourceRectangleOutsideTheSource) {
    Canvas src(2, 2), dst(4, 4);
    BLENDFUNCTION bf;
    // A source rectangle from (1, 1) with sides of 2 ends at 3 in a bitmap of 2. Where BitBlt
    // skips the pixels that have no source, AlphaBlend refuses the whole call. An empty
    // destination width is refused as well.
    EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 2, 2, src.dc(), 1, 1, 2, 2, bf));
    EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 0, 2, src.dc(), 0, 0, 2, 2, bf));
    EXPECT_TRUE(AlphaBlend(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 2, 2, bf));
}

}  // namespace
}  // namespace kvgditest
