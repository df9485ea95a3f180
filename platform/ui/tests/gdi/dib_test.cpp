// Device-independent bitmaps: row layout, depths and colour tables into a
// DC, read-out with GetDIBits, stretching, and DIB sections drawn on.
#include <cstdint>
#include <cstring>

#include "gdi_fixture.h"

namespace kvgditest {
namespace {


// A header with room for a 256-entry colour table behind it.
struct Info {
    // The header has to come first with the table right behind it, since asInfo() passes this
    // structure off as a BITMAPINFO. The 40 that header() stores in biSize is also the offset of
    // colours.
    BITMAPINFOHEADER h;
    RGBQUAD colours[256];
};

// A negative h asks for a top-down DIB. The fields not set here stay zero, which stands for BI_RGB
// and, in biClrUsed, for a table of the full size for the depth.
Info header(int w, int h, int bpp) {
    Info i{};
    i.h.biSize = 40;
    i.h.biWidth = w;
    i.h.biHeight = h;
    i.h.biPlanes = 1;
    i.h.biBitCount = static_cast<uint16_t>(bpp);
    return i;
}

// The result points into i itself, so what GetDIBits writes to the header or table can be read
// from i afterwards. It is valid as long as i is.
BITMAPINFO* asInfo(Info& i) { return reinterpret_cast<BITMAPINFO*>(&i); }

TEST(GdiDib, RowsArePaddedToFourBytes) {
    const struct {
        int width, bpp, bytes;
    } cases[] = {{3, 8, 4}, {3, 24, 12}, {3, 1, 4}, {33, 1, 8}, {3, 32, 12}, {5, 4, 4}, {9, 4, 8}, {3, 16, 8}};
    // The bits of a row are rounded up to a multiple of 32: 33 pixels of 1 bit take 64 bits or 8
    // bytes, and 3 pixels of 16 bits need 48 and also take 8.
    for (const auto& c : cases) EXPECT_EQ(DibRowBytes(c.width, c.bpp), c.bytes) << c.width << "x" << c.bpp;
}

TEST(GdiDib, TopDownAndBottomUpRowsLandTheRightWayUp) {
    // Two rows of 2 pixels at 24 bits (blue, green, red bytes; rows of 8 bytes).
    const uint8_t bits[16] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0,      // blue, green
                              0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};   // red, white
    for (bool topDown : {true, false}) {
        Canvas cv(4, 4, 0x000000);
        Info i = header(2, topDown ? -2 : 2, 24);
        // The result is the number of rows transferred. The target starts at (1, 1) in a larger
        // canvas, so the count of 4 below also shows that nothing was drawn around it.
        EXPECT_EQ(SetDIBitsToDevice(cv.dc(), 1, 1, 2, 2, 0, 0, 0, 2, bits, asInfo(i), DIB_RGB_COLORS), 2);
        // The first stored row is the top row only for a top-down DIB.
        uint32_t first[2] = {0x0000FF, 0x00FF00}, second[2] = {0xFF0000, 0xFFFFFF};
        const uint32_t* top = topDown ? first : second;
        const uint32_t* bottom = topDown ? second : first;
        EXPECT_EQ(cv.at(1, 1), top[0]) << topDown;
        EXPECT_EQ(cv.at(2, 1), top[1]) << topDown;
        EXPECT_EQ(cv.at(1, 2), bottom[0]) << topDown;
        EXPECT_EQ(cv.at(2, 2), bottom[1]) << topDown;
        EXPECT_EQ(cv.countNot(0), 4);
    }
}

TEST(GdiDib, IndexedAndSixteenBitDepthsDecode) {
    struct Case {
        const char* what;
        int bpp;
        std::vector<uint8_t> row;   // one stored row, padded
        uint32_t expected[3];
    };
    // The leftmost pixel sits in the highest bits of a byte: 0x21 holds entry 2, then entry 1.
    // 16-bit pixels are stored low byte first, so 0x00, 0x7C reads as 0x7C00, and a full 5-bit
    // channel has to widen to 0xFF.
    const Case cases[] = {
        // 1 bit: pixels 1, 0, 1 -> table entries red, blue, red.
        {"1 bit", 1, {0xA0, 0, 0, 0}, {0xFF0000, 0x0000FF, 0xFF0000}},
        // 4 bits: 2, 1, 0.
        {"4 bits", 4, {0x21, 0x00, 0, 0}, {0x00FF00, 0xFF0000, 0x0000FF}},
        // 8 bits: 1, 2, 0.
        {"8 bits", 8, {1, 2, 0, 0}, {0xFF0000, 0x00FF00, 0x0000FF}},
        // 16 bits 5-5-5: 0x7C00 red, 0x03E0 green, 0x001F blue.
        {"16 bits", 16, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0}, {0xFF0000, 0x00FF00, 0x0000FF}},
    };
    for (const auto& c : cases) {
        Canvas cv(3, 1, 0x777777);
        Info i = header(3, 1, c.bpp);
        // RGBQUAD is ordered blue, green, red, the reverse of RGB(). The 16-bit row gets the same
        // table, but its pixels hold their colours directly.
        i.colours[0] = RGBQUAD{0xFF, 0, 0, 0};   // blue
        i.colours[1] = RGBQUAD{0, 0, 0xFF, 0};   // red
        i.colours[2] = RGBQUAD{0, 0xFF, 0, 0};   // green
        SetDIBitsToDevice(cv.dc(), 0, 0, 3, 1, 0, 0, 0, 1, c.row.data(), asInfo(i), DIB_RGB_COLORS);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(cv.at(x, 0), c.expected[x]) << c.what << " " << x;
    }
}

TEST(GdiDib, PaletteIndexTablesUseTheSelectedPalette) {
    // LOGPALETTE ends in an array of one entry. more lies right behind it and provides the room
    // for entries 1 and 2, which CreatePalette reads on from the first.
    struct {
        LOGPALETTE lp;
        PALETTEENTRY more[2];
    } pal{};
    pal.lp.palVersion = 0x300;
    pal.lp.palNumEntries = 3;
    pal.lp.palPalEntry[0] = PALETTEENTRY{10, 20, 30, 0};
    pal.more[0] = PALETTEENTRY{40, 50, 60, 0};
    pal.more[1] = PALETTEENTRY{70, 80, 90, 0};
    HPALETTE hp = CreatePalette(&pal.lp);
    Canvas cv(2, 1);
    SelectPalette(cv.dc(), hp, 0);
    Info i = header(2, 1, 8);
    // The table has just two entries, fewer than the 256 that zero would mean at 8 bits.
    i.h.biClrUsed = 2;
    const uint16_t indices[2] = {2, 1};
    // With DIB_PAL_COLORS the table holds 16-bit palette indices in place of colours. Pixel value
    // 0 leads to index 2 and from there to (70, 80, 90); value 1 leads to index 1.
    std::memcpy(i.colours, indices, sizeof indices);
    const uint8_t row[4] = {0, 1, 0, 0};
    SetDIBitsToDevice(cv.dc(), 0, 0, 2, 1, 0, 0, 0, 1, row, asInfo(i), DIB_PAL_COLORS);
    EXPECT_EQ(cv.at(0, 0), 0x46505Au);   // entry 2: 70, 80, 90
    EXPECT_EQ(cv.at(1, 0), 0x28323Cu);   // entry 1: 40, 50, 60
    // The stock palette is selected again so that hp is no longer in use when it is deleted.
    SelectPalette(cv.dc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0);
    DeleteObject(hp);
}

// A bitmap beyond 2^25 pixels is refused, not allocated, whichever way it
// is asked for.
TEST(GdiDib, BitmapsBeyondThePixelLimitAreRefused) {
    // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits and would slip past a careless check. The
    // other two lie just over the limit: 65536 x 512 and 8192 x 4096 are exactly 2^25.
    const struct { int w, h; } sizes[] = {{65536, 65536}, {65536, 513}, {8193, 4096}};
    for (const auto& c : sizes) {
        EXPECT_EQ(CreateCompatibleBitmap(nullptr, c.w, c.h), nullptr) << c.w << "x" << c.h;
        EXPECT_EQ(CreateBitmap(c.w, c.h, 1, 32, nullptr), nullptr) << c.w << "x" << c.h;
        Info i = header(c.w, c.h, 24);
        void* bits = nullptr;
        EXPECT_EQ(CreateDIBSection(nullptr, asInfo(i), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.w;
        EXPECT_EQ(bits, nullptr);
    }
    BITMAPINFOHEADER lowest = header(4, 4, 32).h;
    // INT32_MIN has no positive counterpart in 32 bits, so it can't simply be negated to get the
    // height of a top-down DIB.
    lowest.biHeight = INT32_MIN;
    EXPECT_EQ(CreateDIBitmap(nullptr, &lowest, 0, nullptr, nullptr, DIB_RGB_COLORS), nullptr);
}

TEST(GdiDib, SizeQueriesReportPaddedImageBytes) {
    const struct {
        int bpp, w, h;
        uint32_t image;
    } cases[] = {{8, 3, 2, 8}, {24, 3, 2, 24}, {32, 3, 2, 24}, {1, 3, 2, 8}, {4, 3, 2, 8}};
    for (const auto& c : cases) {
        HBITMAP b = CreateCompatibleBitmap(nullptr, c.w, c.h);
        Info i = header(c.w, c.h, c.bpp);
        // A null buffer makes this a query: no rows are written, but biSizeImage is filled in. The
        // value is the padded row times the height, such as 4 x 2 = 8 for 3 pixels at 8 bits.
        EXPECT_NE(GetDIBits(nullptr, b, 0, static_cast<unsigned>(c.h), nullptr, asInfo(i), DIB_RGB_COLORS), 0);
        EXPECT_EQ(i.h.biSizeImage, c.image) << c.bpp;
        DeleteObject(b);
    }
}

TEST(GdiDib, GetDibitsWritesRowsBottomUpAndNearestColours) {
    Canvas cv(3, 2);
    cv.surface().set(0, 0, 0xFF0000);
    cv.surface().set(1, 0, 0x00FF00);
    cv.surface().set(2, 0, 0x0000FF);
    cv.surface().set(0, 1, 0x101010);
    cv.surface().set(1, 1, 0xF0F0F0);
    cv.surface().set(2, 1, 0x808080);
    // 24 bits, bottom-up: the first stored row is the bottom one.
    Info i = header(3, 2, 24);
    uint8_t bits24[24] = {};
    EXPECT_EQ(GetDIBits(cv.dc(), cv.bitmap(), 0, 2, bits24, asInfo(i), DIB_RGB_COLORS), 2);
    // Pixels are stored blue, green, red, and 3 bytes of padding bring the 9 bytes of a row to 12.
    // The greys of the bottom row come first, then red, green and blue from the top row.
    const uint8_t expected24[24] = {0x10, 0x10, 0x10, 0xF0, 0xF0, 0xF0, 0x80, 0x80, 0x80, 0, 0, 0,
                                    0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bits24, expected24, 24), 0);
    // 1 bit: black and white table; dark -> 0, light -> 1.
    Info m = header(3, -2, 1);
    // Filled with ones so that a zero in the result must have been written. The expected 0x00 and
    // 0x60 also require the unused bits after the third pixel to be cleared.
    uint8_t bits1[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(GetDIBits(cv.dc(), cv.bitmap(), 0, 2, bits1, asInfo(m), DIB_RGB_COLORS), 2);
    // The caller left the table empty; GetDIBits supplies black and white itself.
    EXPECT_EQ(m.colours[0].rgbRed, 0);
    EXPECT_EQ(m.colours[1].rgbRed, 255);
    // Top-down now: row 0 is red, green, blue -> each nearer black than
    // white by distance (255^2 vs 2 x 255^2): 000; row 1 -> 0, 1, 1.
    EXPECT_EQ(bits1[0], 0x00);
    // The three pixels 0, 1, 1 fill the byte from its highest bit: 0110 0000. The grey 0x80 counts
    // as light because 128 is 127 away from 255 and 128 away from 0.
    EXPECT_EQ(bits1[4], 0x60);
}

TEST(GdiDib, StretchDibitsScalesAndAppliesTheRasterMode) {
    Info i = header(1, 1, 32);
    const uint32_t px = 0x00F0F0F0;
    Canvas cv(5, 5, 0x0F0FFF);
    // The result counts the source rows used, 1, and not the 3 rows drawn. The raster operation
    // combines the stretched pixel with what the canvas already holds.
    EXPECT_EQ(StretchDIBits(cv.dc(), 1, 1, 3, 3, 0, 0, 1, 1, &px, asInfo(i), DIB_RGB_COLORS, SRCAND), 1);
    EXPECT_EQ(cv.count(0x0000F0), 9);   // 0xF0F0F0 & 0x0F0FFF
    EXPECT_EQ(cv.at(0, 0), 0x0F0FFFu);
    EXPECT_EQ(cv.at(4, 4), 0x0F0FFFu);
}

TEST(GdiDib, StretchDibitsTakesTheSourceFromTheLowerLeftOfABottomUpDib) {
    // 1 x 2 bottom-up: stored rows bottom (blue) then top (red). Source
    // rectangle (0, 0, 1, 1) is the bottom row.
    Info i = header(1, 2, 32);
    const uint32_t rows[2] = {0x0000FF, 0xFF0000};
    Canvas cv(1, 1);
    StretchDIBits(cv.dc(), 0, 0, 1, 1, 0, 0, 1, 1, rows, asInfo(i), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(cv.at(0, 0), 0x0000FFu);
    // The source's y is counted from the bottom of the picture, so 1 selects the upper row, which
    // is stored second.
    StretchDIBits(cv.dc(), 0, 0, 1, 1, 0, 1, 1, 1, rows, asInfo(i), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(cv.at(0, 0), 0xFF0000u);
}

TEST(GdiDib, ThirtyTwoBitSectionIsDrawnInPlace) {
    Info i = header(4, 3, 32);   // bottom-up
    void* bits = nullptr;
    HBITMAP sec = CreateDIBSection(nullptr, asInfo(i), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(sec, nullptr);
    ASSERT_NE(bits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, sec);
    SetPixel(dc, 1, 0, RGB(255, 0, 0));   // top row = last stored row
    auto* p = static_cast<uint32_t*>(bits);
    // The section is 4 pixels wide and stored bottom-up, so the top row is stored row 2 and pixel
    // (1, 0) has the index 2 x 4 + 1.
    EXPECT_EQ(p[2 * 4 + 1], 0xFF0000u);
    p[0] = 0x00ABCDEF;                    // bottom-left, written by the caller
    // The caller's write shows up without any call in between, so the bitmap and the caller share
    // one memory. Stored row 0 is y = 2 on the DC.
    EXPECT_EQ(GetPixel(dc, 0, 2), RGB(0xAB, 0xCD, 0xEF));
    BITMAP bm{};
    EXPECT_EQ(GetObject(sec, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmBits, bits);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(sec));
}

TEST(GdiDib, TwentyFourBitSectionKeepsItsBitsCurrent) {
    Info i = header(3, 2, 24);   // rows of 12 bytes, bottom-up
    void* bits = nullptr;
    HBITMAP sec = CreateDIBSection(nullptr, asInfo(i), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(sec, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, sec);
    HBRUSH b = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
    RECT r{1, 0, 3, 1};   // top row, x 1..2
    FillRect(dc, &r, b);
    auto* bytes = static_cast<uint8_t*>(bits);
    const uint8_t topRow[12] = {0, 0, 0, 0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0, 0, 0};
    // The top row is the second one stored, hence the offset of 12 bytes. Pixel 0 and the padding
    // stay zero, and RGB(0x11, 0x22, 0x33) is stored as 0x33, 0x22, 0x11.
    EXPECT_EQ(std::memcmp(bytes + 12, topRow, 12), 0);
    EXPECT_EQ(bytes[0], 0);
    // Bits written by the caller are what the next drawing call reads.
    bytes[0] = 0xFF;   // bottom-left blue
    Canvas cv(3, 2, kWhite);
    // Both directions meet here: the byte the caller has just set arrives as blue at (0, 1), while
    // the brush colour drawn earlier is still there at (1, 0).
    BitBlt(cv.dc(), 0, 0, 3, 2, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(cv.at(0, 1), 0x0000FFu);
    EXPECT_EQ(cv.at(1, 0), 0x112233u);
    SelectObject(dc, old);
    DeleteObject(b);
    DeleteDC(dc);
    DeleteObject(sec);
}

TEST(GdiDib, MalformedHeadersAreRefused) {
    Canvas cv(2, 2);
    const uint8_t bits[16] = {};
    const struct {
        const char* what;
        int w, h, bpp;
        uint32_t compression, size;
    } cases[] = {
        {"zero width", 0, 1, 24, BI_RGB, 40}, {"zero height", 1, 0, 24, BI_RGB, 40},
        {"depth 7", 1, 1, 7, BI_RGB, 40},     {"run-length", 1, 1, 8, BI_RLE8, 40},
        {"short header", 1, 1, 24, BI_RGB, 12},
        {"a header past the longest (its table would lie far beyond)", 1, 1, 8, BI_RGB, 0x10000},
        {"125 bytes", 1, 1, 24, BI_RGB, 125},
        {"41 bytes, its masks neither inside nor right after a header", 1, 1, 16, BI_BITFIELDS, 41},
    };
    // Both entry points have to refuse the same headers, one by reporting 0 rows and the other by
    // returning null. biSize is checked along with the rest because it decides where the colour
    // table is looked for.
    for (const auto& c : cases) {
        Info i = header(c.w, c.h, c.bpp);
        i.h.biCompression = c.compression;
        i.h.biSize = c.size;
        EXPECT_EQ(SetDIBitsToDevice(cv.dc(), 0, 0, 1, 1, 0, 0, 0, 1, bits, asInfo(i), DIB_RGB_COLORS), 0) << c.what;
        EXPECT_EQ(CreateDIBSection(nullptr, asInfo(i), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr) << c.what;
    }
}

TEST(GdiDib, LongHeadersKeepTheirTableRightAfterThem) {
    // A 124-byte header: the table follows at byte 124, both when it is
    // read (a 1-bit DIB whose entry 1 is red) and when GetDIBits writes it.
    struct Long {
        BITMAPINFOHEADER h;
        // Pads the header from 40 to 124 bytes, so that colours starts exactly where biSize says
        // the table is.
        uint8_t rest[124 - 40];
        RGBQUAD colours[2];
    };
    Long l{};
    l.h.biSize = 124;
    l.h.biWidth = 2;
    l.h.biHeight = 1;
    l.h.biPlanes = 1;
    l.h.biBitCount = 1;
    // The marker bytes expose a table taken from the wrong place. Reading at byte 40 would give
    // greys of 0xA5 instead of black and red, and writing there would destroy the pattern that the
    // last loop checks.
    std::memset(l.rest, 0xA5, sizeof l.rest);
    l.colours[1] = RGBQUAD{0, 0, 0xFF, 0};
    Canvas cv(2, 1);
    const uint8_t bits[4] = {0x40, 0, 0, 0};  // pixel 0 entry 0, pixel 1 entry 1
    auto* info = reinterpret_cast<BITMAPINFO*>(&l);
    EXPECT_EQ(SetDIBitsToDevice(cv.dc(), 0, 0, 2, 1, 0, 0, 0, 1, bits, info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(cv.at(0, 0), 0x000000u);
    EXPECT_EQ(cv.at(1, 0), 0xFF0000u);
    // Neither entry is black or white beforehand, so the values read below must come from
    // GetDIBits.
    l.colours[0] = l.colours[1] = RGBQUAD{1, 2, 3, 4};
    uint8_t out[4] = {};
    EXPECT_EQ(GetDIBits(cv.dc(), cv.bitmap(), 0, 1, out, info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(l.colours[0].rgbRed, 0);
    EXPECT_EQ(l.colours[1].rgbRed, 255);
    for (uint8_t b : l.rest) EXPECT_EQ(b, 0xA5);
}

TEST(GdiDib, MonochromeBitmapRowsAreWordAligned) {
    // 20 pixels need 3 bytes, stored in 4: 1111 0000 0000 1111 1010.
    const uint8_t bits[4] = {0xF0, 0x0F, 0xA0, 0x00};
    HBITMAP b = CreateBitmap(20, 1, 1, 1, bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    const char* expected = "11110000000011111010";
    // Bits are taken from the highest down, and a set bit reads as white. The last four bits of
    // the third byte and all of the fourth are padding and belong to no pixel.
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(GetPixel(dc, x, 0), expected[x] == '1' ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x;
    BITMAP bm{};
    GetObject(b, sizeof bm, &bm);
    // bmWidthBytes reports the padded row: 20 bits need 3 bytes, rounded up to an even 4.
    EXPECT_EQ(bm.bmWidthBytes, 4);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
}

}  // namespace
}  // namespace kvgditest
