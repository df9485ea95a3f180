/*
 * Drives the GDI text, DIB, palette, invert and polyline helpers against a small white canvas,
 * then reads the back buffer to see which pixels changed. The fixture supplies the canvas and a
 * font, counts non-white pixels as ink, and offers clear() so that several drawings in one test
 * can be judged separately. Palette drawing goes through two steps that the tests repeat: a
 * palette is put into a numbered slot under a name, and the canvas is then given that name. The
 * DIB drawing tests use a plain child window instead, and look at its surface through the client
 * origin.
 */
#include <string>
#include <vector>

#include "kvtest/diagnostics.h"
#include "wb_fixture.h"
#include "window/backbuffer.h"
#include "window/gditext.h"
#include "window/winops.h"

namespace wbtest {
namespace {

class GdiText : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        c = canvas(120, 60);
        // A fatal failure here skips the test body but still runs TearDown, where font is then
        // null; DeleteObject just returns zero for that.
        ASSERT_NE(myCanvasDC(c), nullptr);
        clear();
        font = CreateFontA(-12, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    }
    void TearDown() override {
        DeleteObject(font);
        LayerTest::TearDown();
    }
    void clear() {
        const int32_t white[3] = {255, 255, 255};
        myFillRectRgb(c, 0, 0, 120, 60, white);
    }
    // Returns a copy, so a picture kept by a test survives later clears and drawings.
    std::vector<uint32_t> pixels() { return backOf(c).pixels; }
    int inked() {
        int n = 0;
        // The mask drops the top byte, so only the three colour bytes decide whether a pixel
        // counts as ink.
        for (uint32_t p : backOf(c).pixels) n += (p & 0xFFFFFF) != kWhite;
        return n;
    }
    // Rows holding ink: first and last (-1 when none).
    std::pair<int, int> inkRows() {
        const Surface& s = backOf(c);
        int first = -1, last = -1;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if ((s.at(x, y) & 0xFFFFFF) != kWhite) {
                    // Rows are visited from top to bottom, so first is set once while last keeps
                    // moving down to the lowest row with ink.
                    if (first < 0) first = y;
                    last = y;
                }
        return {first, last};
    }
    Hwnd c = nullptr;
    HFONT font = nullptr;
};

TEST_F(GdiText, TextLengthsAndEmptyTexts) {
    const int32_t black[3] = {0, 0, 0};
    ajwDrawTextRgb(c, 2, 2, "AB", -1, black, font);
    // The reference picture for the comparisons below: length -1 draws the whole string, and a
    // count of 2 on "ABCD" must give exactly these pixels.
    const auto whole = pixels();
    EXPECT_GT(inked(), 0);
    clear();
    ajwDrawTextRgb(c, 2, 2, "ABCD", 2, black, font);
    EXPECT_EQ(pixels(), whole);
    clear();
    ajwDrawTextRgb(c, 2, 2, "", -1, black, font);
    // A count of 0 means no characters; it must not be taken like -1, which would draw both
    // letters.
    ajwDrawTextRgb(c, 2, 2, "AB", 0, black, font);
    EXPECT_EQ(inked(), 0);
    // Palette colours come from the window's palette; without one nothing is drawn.
    ajwDrawTextPalette(c, 2, 2, "AB", -1, 1, font);
    EXPECT_EQ(inked(), 0);
    // Entry 1 is black, the same colour as the RGB call used, so the palette version can be
    // compared with the earlier picture pixel for pixel.
    makePalette(2, "PAL", {RGB(0, 0, 0), RGB(0, 0, 0)});
    nameCanvasPalette(c, "PAL");
    ajwDrawTextPalette(c, 2, 2, "AB", -1, 1, font);
    EXPECT_EQ(pixels(), whole);
}

TEST_F(GdiText, TextBoxAlignmentAndTheMultiLineSwitch) {
    makePalette(1, "PAL", {RGB(0, 0, 0), RGB(0, 0, 0)});
    nameCanvasPalette(c, "PAL");
    SelectPalette(myCanvasDC(c), myPalettes()[1].handle, 0);
    struct Case { int32_t alignment; int32_t multiLine; bool twoLines; bool nearTop; };
    // Alignment 4 runs with the switch on and off and splits the text only when it is on.
    // Alignments 0 and 6 stay on one line although multiLine is 1, so the switch alone does not
    // decide it.
    const Case cases[] = {
        {4, 1, true, true}, {4, 0, false, true}, {0, 1, false, false}, {6, 1, false, false},
    };
    for (const Case& k : cases) {
        clear();
        ajwDrawTextBox(c, 0, 0, 120, 60, "A\nB", -1, 1, font, k.multiLine, k.alignment);
        auto [first, last] = inkRows();
        // Stops the test on a blank canvas: inkRows() would give -1 for both values, and first < 5
        // would then pass as text near the top.
        ASSERT_GE(first, 0) << "alignment " << k.alignment;
        // The font is 12 pixels high, so the ink of one line cannot spread over more than 14 rows,
        // while A above B does.
        EXPECT_EQ(last - first > 14, k.twoLines) << "alignment " << k.alignment << " multi " << k.multiLine;
        EXPECT_EQ(first < 5, k.nearTop) << "alignment " << k.alignment;
    }
    // Without a canvas palette nothing is drawn.
    nameCanvasPalette(c, "NONE");
    clear();
    ajwDrawTextBox(c, 0, 0, 120, 60, "A", -1, 1, font, 1, 3);
    EXPECT_EQ(inked(), 0);
}

TEST_F(GdiText, TextAlignCodes) {
    struct Case { int32_t code; unsigned align; };
    // Codes 0 to 8 combine a column and a row: code / 3 picks left, centre or right and code % 3
    // picks top, baseline or bottom. Code 8 gives 2 and 2, so right and bottom. Codes 9 and -3 lie
    // outside and must give 0 (left, top); as 9 follows 6, this also shows that the earlier right
    // alignment is replaced.
    const Case cases[] = {{0, TA_LEFT | TA_TOP}, {1, TA_LEFT | TA_BASELINE}, {4, TA_CENTER | TA_BASELINE},
                          {8, TA_RIGHT | TA_BOTTOM}, {6, TA_RIGHT | TA_TOP}, {9, 0}, {-3, 0}};
    for (const Case& k : cases) {
        ajwSetTextAlignMode(c, k.code);
        EXPECT_EQ(GetTextAlign(myCanvasDC(c)), k.align) << "code " << k.code;
    }
    // A control without a back buffer gets the right-alignment style bit for codes above 2.
    Hwnd edit = control(top, 5);
    ajwSetTextAlignMode(edit, 2);
    EXPECT_EQ(windowStyle(edit) & 2u, 0u);
    ajwSetTextAlignMode(edit, 5);
    EXPECT_EQ(windowStyle(edit) & 2u, 2u);
    ajwSetTextAlign(edit, 1);
    // The previous call left bit 2 set, so a result of exactly 1 under the mask 3 shows that the
    // old alignment bit is cleared as well as the new one set.
    EXPECT_EQ(windowStyle(edit) & 3u, 1u);
}

TEST_F(GdiText, DibSizes) {
    struct Case { int32_t bits, width, height, total, pixels; };
    // The total is a 40-byte header, four bytes per palette entry up to 8 bits, and rows padded to
    // a multiple of four bytes. For 24 bits and 3x2 a row is 9 bytes, padded to 12, so 24 bytes of
    // pixels and 64 in total. For 1 bit and 16x2 the palette takes 2 * 4 = 8 bytes and a 2-byte
    // row grows to 4.
    const Case cases[] = {
        {8, 3, 2, 40 + 1024 + 8, 8}, {24, 3, 2, 64, 24}, {32, 3, 2, 64, 24}, {1, 16, 2, 40 + 8 + 8, 8},
        {4, 3, 1, 40 + 64 + 4, 4},   {16, 3, 2, 40 + 16, 16}, {24, 1, 1, 44, 4},
    };
    for (const Case& k : cases) {
        int32_t total = -1, pixels = -1, only = -1;
        ajwDibSizes(k.bits, k.width, k.height, &total, &pixels);
        ajwDibSize(k.bits, k.width, k.height, &only);
        EXPECT_EQ(total, k.total) << k.bits << " bits " << k.width << "x" << k.height;
        EXPECT_EQ(pixels, k.pixels) << k.bits << " bits";
        EXPECT_EQ(only, k.total);
    }
    BITMAPINFOHEADER h;
    h.biWidth = 7;
    h.biHeight = -3;
    int32_t w = 0, ht = 0;
    ajwDibWidthHeight(&h, &w, &ht);
    EXPECT_EQ(w, 7);
    // The sign is passed through: a negative height marks a DIB stored from the top row down, and
    // callers get to see it.
    EXPECT_EQ(ht, -3);
}

TEST_F(GdiText, AnEntryPastAPalettesEndIsReportedOnceAndGivesNoColour) {
    const int32_t two[6] = {9, 8, 7, 6, 5, 4};
    ajwSetPalette(0, "NORIXCOL", two, 2);
    // Hides the fixture's canvas c; within this test c is a colour.
    COLORREF c = 7;
    const std::string first = kvtest::captureDiagnostics([&] {
        EXPECT_FALSE(myPaletteColour(0, 113, &c));
        EXPECT_FALSE(myPaletteColour(0, 113, &c));
        EXPECT_FALSE(myPaletteColour(0, 125, &c));
        EXPECT_TRUE(myPaletteColour(0, 1, &c));
    });
    // Entry 1 is the second triple, {6, 5, 4}.
    EXPECT_EQ(c, RGB(6, 5, 4));
    size_t lines = 0;
    for (size_t at = first.find("palette NORIXCOL"); at != std::string::npos;
         at = first.find("palette NORIXCOL", at + 1))
        ++lines;
    // Four lookups give two reports: 113 is reported once although asked for twice, 125 is a
    // different entry and gets its own, and entry 1 exists.
    EXPECT_EQ(lines, 2u) << first;
    EXPECT_NE(first.find("113"), std::string::npos);
    EXPECT_TRUE(kvtest::captureDiagnostics([&] { myPaletteColour(2, 5, &c); }).empty())
        << "no palette: nothing to report";
}

TEST_F(GdiText, PalettesAreMadeOnceAndThenChanged) {
    std::vector<int32_t> values(300 * 3);
    for (int i = 0; i < 300; ++i) values[3 * i] = i & 0xFF;
    // Both limits are passed on purpose: the nine-letter name is cut to eight characters and the
    // 300 colours to 256 entries.
    ajwSetPalette(1, "LONGNAME9", values.data(), 300);
    ASSERT_NE(myPalettes()[1].handle, nullptr);
    EXPECT_STREQ(myPalettes()[1].name, "LONGNAME");
    PALETTEENTRY e[257];
    // Asks for one entry more than a full palette holds, so a larger palette would show up as 257.
    EXPECT_EQ(GetPaletteEntries(myPalettes()[1].handle, 0, 257, e), 256u);
    EXPECT_EQ(e[255].peRed, 255);
    const int32_t two[6] = {9, 8, 7, 6, 5, 4};
    // The slot already has a palette, so only its first two entries change. The name and the
    // remaining entries stay, which is why entry 2 still has red 2 from the first fill.
    ajwSetPalette(1, "OTHER", two, 2);
    EXPECT_STREQ(myPalettes()[1].name, "LONGNAME");
    GetPaletteEntries(myPalettes()[1].handle, 0, 3, e);
    EXPECT_EQ(e[0].peRed, 9);
    EXPECT_EQ(e[1].peBlue, 4);
    EXPECT_EQ(e[2].peRed, 2);

    nameCanvasPalette(c, "LONGNAME");
    const int32_t one[3] = {1, 2, 3};
    // Finds the palette through the canvas's palette name and writes one colour starting at entry
    // 10, so the change shows in slot 1 itself.
    ajwSetWindowPalette(c, 10, 1, one);
    GetPaletteEntries(myPalettes()[1].handle, 10, 1, e);
    EXPECT_EQ(e[0].peRed, 1);
    EXPECT_EQ(e[0].peGreen, 2);
    EXPECT_EQ(e[0].peBlue, 3);
}

TEST_F(GdiText, InvertPolylineAndPixel) {
    ajwInvertRect(c, 1, 1, 2, 2);
    EXPECT_EQ(inked(), 4);
    int32_t colour[3] = {-1, -1, -1};
    ajwGetPixel(c, 1, 1, colour);
    EXPECT_EQ(colour[0], 0);
    ajwGetPixel(c, 0, 0, colour);
    EXPECT_EQ(colour[0], 255);
    // No colour component can be -1, so the value reveals whether the call wrote anything for this
    // window.
    int32_t untouched[3] = {-1, -1, -1};
    ajwGetPixel(top, 0, 0, untouched);
    EXPECT_EQ(untouched[0], -1);
    clear();
    const int32_t points[6] = {10, 10, 20, 10, 20, 20};
    ajwPolylineWindow(c, points, 3, 1, 0, 1, 0);  // no canvas palette: nothing
    EXPECT_EQ(inked(), 0);
    makePalette(0, "P", {RGB(0, 0, 0), RGB(255, 0, 0)});
    nameCanvasPalette(c, "P");
    ajwPolylineWindow(c, points, 3, 1, 0, 1, 0);
    EXPECT_EQ(inked(), 20);  // (10..19, 10) and (20, 10..19); the last point is left out
    // XOR draws the inverted colour, so over white it shows the palette colour
    // itself, and a second pass takes it away again.
    clear();
    ajwPolylineWindow(c, points, 3, 1, 0, 1, 1);
    EXPECT_EQ(inked(), 20);
    // Palette entry 1 is red, 0xFF0000, and its inverse is 0x00FFFF; white 0xFFFFFF XOR 0x00FFFF
    // gives 0xFF0000 again.
    EXPECT_EQ(backOf(c).at(15, 10) & 0xFFFFFF, 0xFF0000u);
    ajwPolylineWindow(c, points, 3, 1, 0, 1, 1);
    EXPECT_EQ(inked(), 0);
}

TEST_F(GdiText, TransparentDibLeavesItsKeyColour) {
    // Two 24-bit pixels take 6 bytes and are padded to an 8-byte row. There is no palette at this
    // depth, so the row follows the header directly.
    struct { BITMAPINFOHEADER h; uint8_t rows[8]; } dib{};
    dib.h.biWidth = 2;
    dib.h.biHeight = 1;
    dib.h.biBitCount = 24;
    const uint8_t px[6] = {0, 0, 255, 0, 255, 0};  // red, green (blue, green, red order)
    std::memcpy(dib.rows, px, 6);
    Hwnd plainChild = createWindowEx(0, "WbPlain", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 0, 0, nullptr);
    // These calls return 1 when they cannot draw and 0 on success.
    EXPECT_EQ(ajwDrawDibTransparent(nullptr, 0, 0, 0, 0, &dib, 255, 0, 0), 1);
    EXPECT_EQ(ajwDrawDibTransparent(plainChild, 1, 1, 0, 0, &dib, 255, 0, 0), 0);
    const Surface* s = windowSurface(plainChild);
    const Point o = clientOrigin(plainChild);
    // The red pixel equals the key colour and is left out, so only the green one beside it reaches
    // the window.
    EXPECT_NE(s->at(o.x + 1, o.y + 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s->at(o.x + 2, o.y + 1) & 0xFFFFFF, 0x00FF00u);
    // Draws the same DIB two rows lower without a key colour, so here the red pixel must appear.
    EXPECT_EQ(ajwDrawDibDirect(plainChild, 1, 3, 0, 0, &dib, 0), 0);
    EXPECT_EQ(s->at(o.x + 1, o.y + 3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(ajwDrawDibDirect(nullptr, 1, 3, 0, 0, &dib, 0), 1);
}

TEST_F(GdiText, DibToWindowDrawsTheWholeDibAndRefusesAnUnsoundOne) {
    struct {
        BITMAPINFOHEADER h;
        uint8_t rows[8];
    } dib{};
    dib.h.biWidth = 2;
    dib.h.biHeight = 1;
    dib.h.biBitCount = 24;
    const uint8_t px[6] = {0, 0, 255, 0, 255, 0};  // red, green
    std::memcpy(dib.rows, px, 6);
    Hwnd plainChild = createWindowEx(0, "WbPlain", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 0, 0, nullptr);
    const Surface* s = windowSurface(plainChild);
    const Point o = clientOrigin(plainChild);
    EXPECT_EQ(ajwDibToWindow(plainChild, 3, 4, &dib, 0), 0);
    EXPECT_EQ(s->at(o.x + 3, o.y + 4) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s->at(o.x + 4, o.y + 4) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(ajwDibToWindow(nullptr, 0, 0, &dib, 0), 1);
    EXPECT_EQ(ajwDibToWindow(plainChild, 0, 0, nullptr, 0), 1);
    struct Bad {
        int32_t width, height;
        uint16_t bits;
    };
    // Each entry spoils the good DIB in one way: zero width, zero height, negative width, or a
    // depth of 8 bits.
    for (const Bad& b : {Bad{0, 1, 24}, Bad{2, 0, 24}, Bad{-2, 1, 24}, Bad{2, 1, 8}}) {
        auto bad = dib;
        bad.h.biWidth = b.width, bad.h.biHeight = b.height, bad.h.biBitCount = b.bits;
        EXPECT_EQ(ajwDibToWindow(plainChild, 0, 0, &bad, 0), 1) << b.width << " " << b.height << " " << b.bits;
    }
    // Nothing was drawn by the refused ones.
    EXPECT_EQ(s->at(o.x + 0, o.y + 0) & 0xFFFFFF, s->at(o.x + 9, o.y + 9) & 0xFFFFFF);
}

}  // namespace
}  // namespace wbtest
