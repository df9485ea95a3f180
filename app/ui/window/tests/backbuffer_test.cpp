/*
 * Drives the drawing calls on a 20 x 6 canvas and reads the result back pixel by pixel from the
 * canvas's back buffer. The fixture fills the buffer with white first, so a count of the pixels
 * that are no longer white tells how far a call reached. Colours go in as red, green, blue
 * triples, COLORREFs or palette indexes, and come back as 0xRRGGBB once the top byte is masked
 * off. The last test follows the pixels one step further, from the buffer to the window's surface
 * on the screen.
 */
#include <vector>

#include "kvui/font.h"
#include "wb_fixture.h"
#include "window/backbuffer.h"

namespace wbtest {
namespace {

class BackBuffer : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        c = canvas(20, 6);
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so the tests can use the
        // canvas and its DC without checking them again.
        ASSERT_NE(c, nullptr);
        ASSERT_NE(myCanvasDC(c), nullptr);
        const int32_t white[3] = {255, 255, 255};
        myFillRectRgb(c, 0, 0, 20, 6, white);
    }
    int countNot(uint32_t colour) {
        const Surface& s = backOf(c);
        int n = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) n += (s.at(x, y) & 0xFFFFFF) != colour;
        return n;
    }
    Hwnd c = nullptr;
};

// Plain GDI lines stop short of their end point, which would give 10 pixels from 0 to 10. The
// count of 11 pins the end pixel at x = 10, and also that row 0 is the only one touched.
TEST_F(BackBuffer, OnePixelLineIncludesItsEndPixel) {
    const int32_t black[3] = {0, 0, 0};
    myDrawLine(c, 0, 0, 10, 0, 1, 0, black, 0);
    const Surface& s = backOf(c);
    for (int x = 0; x < 20; ++x) EXPECT_EQ(s.at(x, 0) & 0xFFFFFF, x <= 10 ? kBlack : kWhite) << "x " << x;
    EXPECT_EQ(countNot(kWhite), 11);
}

TEST_F(BackBuffer, XorLineTwiceRestoresAllButTheEndPixel) {
    const int32_t red[3] = {255, 0, 0};
    myDrawLine(c, 2, 3, 12, 3, 1, 0, red, 1);
    // The pen is the inverted colour (0, 255, 255) XORed over white.
    EXPECT_EQ(backOf(c).at(5, 3) & 0xFFFFFF, 0xFF0000u);
    // The second pass turns 0xFF0000 ^ 0x00FFFF back into 0xFFFFFF for x = 2 to 11, which leaves x
    // = 12 as the one pixel that differs.
    myDrawLine(c, 2, 3, 12, 3, 1, 0, red, 1);
    EXPECT_EQ(countNot(kWhite), 1);
    // The end pixel is set (not XORed) to the inverted colour both times.
    EXPECT_EQ(backOf(c).at(12, 3) & 0xFFFFFF, 0x00FFFFu);
}

TEST_F(BackBuffer, FilledRectanglesCoverExactlyTheirSize) {
    struct Case { int x, y, w, h, changed; };
    // The third rectangle hangs over the right and bottom edges: of its 25 pixels only (18, 5) and
    // (19, 5) lie on the canvas, hence 2.
    const Case cases[] = {{4, 1, 3, 2, 6}, {0, 0, 1, 1, 1}, {18, 5, 5, 5, 2}};
    const int32_t blue[3] = {0x100, 0, 255};  // only the low byte of each counts
    for (const Case& k : cases) {
        const int32_t white[3] = {255, 255, 255};
        // Back to white for each case, or the counts would add up from one rectangle to the next.
        myFillRectRgb(c, 0, 0, 20, 6, white);
        myFillRectRgb(c, k.x, k.y, k.w, k.h, blue);
        EXPECT_EQ(countNot(kWhite), k.changed) << k.x << "," << k.y << " " << k.w << "x" << k.h;
        EXPECT_EQ(backOf(c).at(k.x, k.y) & 0xFFFFFF, 0x0000FFu);
    }
}

TEST_F(BackBuffer, PaletteColoursFollowTheCanvasPaletteName) {
    makePalette(0, "ZERO", {RGB(1, 2, 3), RGB(4, 5, 6)});
    makePalette(1, "SAME", {RGB(10, 0, 0), RGB(20, 0, 0)});
    makePalette(2, "SAME", {RGB(0, 10, 0), RGB(0, 20, 0)});
    // No palette has been named for the canvas yet; -1 is the answer for "none".
    EXPECT_EQ(myCanvasPalette(c), -1);
    nameCanvasPalette(c, "SAME");
    EXPECT_EQ(myCanvasPalette(c), 2);  // 2 is tried first
    EXPECT_EQ(myControlPalette(c), -1);
    myDrawLinePalette(c, 0, 5, 3, 5, 1, 0, 1, 0);
    EXPECT_EQ(backOf(c).at(3, 5) & 0xFFFFFF, 0x001400u);  // RGB(0, 20, 0) as a surface pixel
    nameCanvasPalette(c, "ZERO");
    EXPECT_EQ(myCanvasPalette(c), 0);
    // Deleting clears the slot's name, and since the canvas finds its palette by name, the lookup
    // fails from then on although the canvas still asks for "ZERO".
    myDeletePalette(0);
    EXPECT_EQ(myCanvasPalette(c), -1);
    EXPECT_EQ(myPalettes()[0].name[0], '\0');
}

TEST_F(BackBuffer, StretchDibNeedsACanvasOrAStrip) {
    // A packed DIB: at 32 bits per pixel there is no colour table, so the pixels follow the header
    // directly.
    struct { BITMAPINFOHEADER h; uint32_t pixels[2]; } dib{};
    dib.h.biWidth = 2;
    dib.h.biHeight = 1;
    dib.h.biBitCount = 32;
    dib.pixels[0] = 0x00FF0000;  // blue, green, red, 0: red
    dib.pixels[1] = 0x000000FF;  // blue
    EXPECT_EQ(myStretchDib(top, 0, 0, 2, 1, 0, 0, 2, 1, &dib, 0), 1);
    EXPECT_EQ(myStretchDibDC(nullptr, 0, 0, 2, 1, 0, 0, 2, 1, &dib, 0), 1);
    // Two source pixels over four columns: each one fills two, red at x = 1 and 2, blue at x = 3
    // and 4.
    EXPECT_EQ(myStretchDib(c, 1, 1, 4, 1, 0, 0, 2, 1, &dib, 0), 0);
    const Surface& s = backOf(c);
    EXPECT_EQ(s.at(1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s.at(2, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s.at(3, 1) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(s.at(4, 1) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(BackBuffer, DibRowsAreTopDownWithThePaletteAsColourTable) {
    makePalette(1, "P16", {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0)});
    nameCanvasPalette(c, "P16");
    // Two rows of four 8-bit pixels: indexes 1 2 1 2 / 2 2 2 2.
    const uint8_t rows[8] = {1, 2, 1, 2, 2, 2, 2, 2};
    EXPECT_EQ(mySetDibRows(c, 3, 2, 4, 2, 8, 0, rows, 8), 0);
    const Surface& s = backOf(c);
    EXPECT_EQ(s.at(3, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s.at(4, 2) & 0xFFFFFF, 0x00FF00u);
    // Index 2 from the second row. Read bottom-up, this pixel would come from the first row and be
    // red.
    EXPECT_EQ(s.at(3, 3) & 0xFFFFFF, 0x00FF00u);
    // A byte size too small for the rows draws nothing.
    const int32_t white[3] = {255, 255, 255};
    myFillRectRgb(c, 0, 0, 20, 6, white);
    // Two rows of four bytes need 8; with 7 the call still returns 0 but leaves the canvas white.
    // A window that is no canvas gives 1 instead.
    EXPECT_EQ(mySetDibRows(c, 3, 2, 4, 2, 8, 0, rows, 7), 0);
    EXPECT_EQ(countNot(kWhite), 0);
    EXPECT_EQ(mySetDibRows(top, 3, 2, 4, 2, 8, 0, rows, 8), 1);
}

TEST_F(BackBuffer, PatternWordsAreReadHighByteFirst) {
    HDC dc = myCanvasDC(c);
    // A monochrome blit takes its two colours from the destination DC, so they are set before the
    // pattern is drawn.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    // 32 x 2 pixels: row 0 = words 0x8001, 0x0000; row 1 = 0x0000, 0x00FF.
    const uint16_t words[4] = {0x8001, 0x0000, 0x0000, 0x00FF};
    myBlitPattern(c, 0, 0, 32, 2, words, 0);
    const Surface& s = backOf(c);
    // Set bits come out in the background colour (white), clear ones in the text colour.
    EXPECT_EQ(s.at(0, 0) & 0xFFFFFF, kWhite);
    EXPECT_EQ(s.at(1, 0) & 0xFFFFFF, kBlack);
    EXPECT_EQ(s.at(15, 0) & 0xFFFFFF, kWhite);
    EXPECT_EQ(s.at(16, 1) & 0xFFFFFF, kBlack);
    // Only 20 pixels are wide: bits 24-31 of row 1 fall outside.
    const uint16_t le[4] = {0x0180, 0x0000, 0x0000, 0xFF00};
    // The same pattern with the bytes of each word swapped: 0x0180 here means what 0x8001 meant
    // above, bits set at x = 0 and x = 15.
    myBlitPatternLE(c, 0, 2, 20, 2, 32, 2, le, 0);
    EXPECT_EQ(s.at(0, 2) & 0xFFFFFF, kWhite);
    EXPECT_EQ(s.at(1, 2) & 0xFFFFFF, kBlack);
    EXPECT_EQ(s.at(15, 2) & 0xFFFFFF, kWhite);
}

TEST_F(BackBuffer, GothicTextDrawsInThePaletteColourAndNothingWhenEmpty) {
    makePalette(1, "P", {RGB(0, 0, 0), RGB(200, 0, 0)});
    HDC dc = myCanvasDC(c);
    HGDIOBJ old = SelectPalette(dc, myPalettes()[1].handle, 0);
    myDrawTextGothic(c, 0, 0, 0, 12, "", -1, 1);
    EXPECT_EQ(countNot(kWhite), 0);
    // A length of 0 draws nothing even with text present, while -1 takes the string up to its
    // terminator.
    myDrawTextGothic(c, 0, 0, 0, 12, "ABC", 0, 1);
    EXPECT_EQ(countNot(kWhite), 0);
    myDrawTextGothic(c, 0, 0, 0, 12, "■", -1, 1);
    EXPECT_GT(countNot(kWhite), 20);
    const Surface& s = backOf(c);
    bool red = false;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) red |= (s.at(x, y) & 0xFFFFFF) == 0xC80000u;
    EXPECT_TRUE(red);
    SelectObject(dc, old);
}

TEST_F(BackBuffer, FontHeightAndHalf) {
    HFONT f = CreateFontA(-15, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "");
    int32_t half = 99, height = 99;
    myFontHeight(f, &half, &height);
    EXPECT_EQ(height, -15);
    // Half of -15 is rounded toward zero, to -7.
    EXPECT_EQ(half, -7);
    // A null font leaves both outputs as the previous call set them.
    myFontHeight(nullptr, &half, &height);
    EXPECT_EQ(height, -15);
    DeleteObject(f);
}

TEST_F(BackBuffer, CanvasPaintsFromItsBackBuffer) {
    const int32_t green[3] = {0, 255, 0};
    myFillRectRgb(c, 2, 1, 5, 3, green);  // also invalidates the canvas
    updateWindow(c);
    const Surface* screen = windowSurface(c);
    const Point o = clientOrigin(c);
    const Surface& back = backOf(c);
    // The screen surface is addressed in screen coordinates, so the canvas's client origin is
    // added on that side only.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(screen->at(o.x + x, o.y + y) & 0xFFFFFF, back.at(x, y) & 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(screen->at(o.x + 3, o.y + 2) & 0xFFFFFF, 0x00FF00u);
}

}  // namespace
}  // namespace wbtest
