// Image lists from pictures, DIB sizes, composing and turning through the
// image library, and one-bit outline thumbnails.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>

#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "forms/figurehooks.h"
#include "forms/images.h"
#include "kvui/controls.h"
#include "kvui/gdi_window.h"
#include "kvsys/dynlib.h"
#include "kvsys/memory.h"
#include "kvtest/tempdir.h"
#include "figures_fixture.h"
#include "toolkit_fixture.h"

namespace kvforms_images_test {
namespace {

using kvforms_test::ToolkitTest;
using Words = std::vector<double>;

// The count covers the words that follow the header word and leaves the header itself out.
double hdr(int32_t code, int32_t count) { return kv::db::makeHeader(code, count); }

// A packed DIB: 24 bits in one colour, or 8 bits with a grey table and all pixels of one index.
std::vector<uint8_t> dib(int32_t width, int32_t height, int32_t bits, uint32_t rgb) {
    // Rows are padded to whole 32-bit units: 2 pixels of 24 bits are 48 bits, (48 + 31) / 32 = 2
    // units, so 8 bytes for 6 bytes of colour.
    const int32_t row = (width * bits + 31) / 32 * 4;
    const int32_t table = bits == 8 ? 256 * 4 : 0;
    std::vector<uint8_t> d(40 + static_cast<size_t>(table + row * height), 0);
    // The fourth number packs two 16-bit fields, planes (1) in the low half and bits per pixel in
    // the high half, so 24 bits give 0x00180001 on a little-endian machine.
    const int32_t header[4] = {40, width, height, 1 | (bits << 16)};
    std::memcpy(d.data(), header, sizeof header);
    const int32_t image = row * height;
    std::memcpy(d.data() + 20, &image, 4);
    // Entry i of the table is the grey (i, i, i), so a pixel index reads directly as its
    // brightness: index 0x80 shows as 0x808080.
    for (int32_t i = 0; bits == 8 && i < 256; ++i) d[static_cast<size_t>(40 + 4 * i)] = d[static_cast<size_t>(41 + 4 * i)] =
        d[static_cast<size_t>(42 + 4 * i)] = static_cast<uint8_t>(i);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // The multiplication comes before the division, so x * bits / 8 steps 3 bytes a pixel
            // at 24 bits and 1 byte at 8 bits.
            uint8_t* p = d.data() + 40 + table + y * row + x * bits / 8;
            // With 8 bits the low byte of rgb is a table index, not a colour; with 24 bits the
            // bytes are stored blue, green, red.
            if (bits == 8) p[0] = static_cast<uint8_t>(rgb & 0xFF);
            else p[0] = rgb & 0xFF, p[1] = (rgb >> 8) & 0xFF, p[2] = (rgb >> 16) & 0xFF;
        }
    return d;
}
Words element(const std::vector<uint8_t>& d) {
    // The bytes are rounded up to whole 8-byte words after the header word: a 4 x 2 DIB of 24 bits
    // has 40 + 24 = 64 bytes, so 8 words and 9 in all. Spare bytes stay zero.
    Words e(1 + (d.size() + 7) / 8, 0.0);
    e[0] = hdr(110, static_cast<int32_t>(e.size() - 1));
    std::memcpy(e.data() + 1, d.data(), d.size());
    return e;
}
// The colour (0xRRGGBB) of pixel (x, y), y from the top, of a 24-bit packed DIB.
uint32_t colourAt(const uint8_t* d, int32_t x, int32_t y) {
    int32_t w = 0, h = 0;
    std::memcpy(&w, d + 4, 4);
    std::memcpy(&h, d + 8, 4);
    // Rows are stored bottom first, so row y from the top is stored row h - 1 - y; with h = 3 the
    // top row is stored row 2. The height has to be positive, since a top-down DIB would be
    // addressed wrongly.
    const uint8_t* p = d + 40 + static_cast<size_t>((w * 3 + 3) / 4 * 4) * static_cast<size_t>(h - 1 - y) + 3 * x;
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

using kvforms_test::figures;
using kvforms_test::readFigure;
using kvforms_test::addPicture;

TEST(DibWords, ADibAndItsHeaderWord) {
    int32_t words = 0;
    bxDibWords(24, 10, 10, &words);
    EXPECT_EQ(words, 46);  // 40 + 320 bytes: 45 words and the header word
    bxDibWords(8, 4, 2, &words);
    // A row of 4 one-byte pixels needs no padding, so the image is 8 bytes; with the 1024-byte
    // colour table that makes 134 words and the header word, 135.
    EXPECT_EQ(words, (40 + 1024 + 8 + 7) / 8 + 1);
}

TEST(RasterLine, PixelsOfALineInsideTheGridOnly) {
    struct Case {
        int32_t x0, y0, x1, y1;
        std::vector<std::pair<int32_t, int32_t>> pixels;
    };
    // The slanted line rises 1 in 3: at x = 1 the height 0.33 falls in row 0, at x = 2 the height
    // 0.67 falls in row 1. The same line given backwards must set the same pixels, and the very
    // long one must stop at column 7, the grid's last.
    const Case cases[] = {
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {3, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},  // walked from the smaller end
        {1, 0, 1, 2, {{1, 0}, {1, 1}, {1, 2}}},
        {-5, 2, 2, 2, {{0, 2}, {1, 2}, {2, 2}}},         // clipped on the left
        {2, 2, 2, 2, {}},                                 // one pixel: nothing
        {-100, -100, -10, -10, {}},
        {4, 4, 40000000, 4, {{4, 4}, {5, 4}, {6, 4}, {7, 4}}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> grid(8 * 6, 0);
        bxRasterLine(grid.data(), 8, 6, c.x0, c.y0, c.x1, c.y1);
        // Pixels are gathered row by row, so the expected lists are in that order and say nothing
        // about the order of drawing.
        std::vector<std::pair<int32_t, int32_t>> set;
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 8; ++x)
                if (grid[static_cast<size_t>(y * 8 + x)]) set.push_back({x, y});
        EXPECT_EQ(set, c.pixels) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

class Thumbnails : public ::testing::Test {
protected:
    void SetUp() override {
        m_adinit();
#ifdef KV_KIND_TABLES_SHIPPED
        // A static local, so the tables are read once per process and later tests reuse the
        // result; a failed read then fails each test of the fixture before its body runs.
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
#else
        GTEST_SKIP() << "the element-kind tables are not built";
#endif
    }
    // A 64 x 64 thumbnail of the stream in the plain frame; rows as text.
    std::vector<std::string> thumbnail(const Words& stream, int32_t status = 0) {
        // Four triples: the origin at zero, then the unit x, y and z directions, so the figure is
        // seen with its own coordinates.
        const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        double box[4] = {};
        uint16_t image[64 * 64 / 16] = {};
        // Options 17 and 7 are noted before the call, because the drawing must hand both back as
        // it found them.
        int32_t o17 = -1, o7 = -1;
        agGetIntOption(17, &o17);
        agGetIntOption(7, &o7);
        EXPECT_EQ(bized2(stream.data(), static_cast<int32_t>(stream.size()), 1, frame, 1, box, 64, 64, image), status);
        // The start value differs from the -1 above, so if neither read of an option stored
        // anything the comparison fails instead of passing by accident.
        int32_t a17 = -2, a7 = -2;
        agGetIntOption(17, &a17);
        agGetIntOption(7, &a7);
        EXPECT_EQ(a17, o17) << "options restored";
        EXPECT_EQ(a7, o7);
        std::vector<std::string> rows(64, std::string(64, '.'));
        // One bit a pixel, 16 to a word, leftmost pixel in the highest bit: i = 17 is word 1, mask
        // 0x4000, which is row 0, column 17.
        for (int32_t i = 0; i < 64 * 64; ++i)
            if (image[i / 16] & (0x8000u >> (i % 16))) rows[static_cast<size_t>(i / 64)][static_cast<size_t>(i % 64)] = '#';
        return rows;
    }
    // Builds a one-element stream: the header word, then x, y, z of each point. Four points give a
    // count of 12 and 13 words. The tests expect code 8 to join the last point to the first and
    // code 6 to stay open.
    static Words polyline(int32_t code, const std::vector<std::array<double, 3>>& points) {
        Words w{hdr(code, static_cast<int32_t>(3 * points.size()))};
        for (const auto& p : points) w.insert(w.end(), p.begin(), p.end());
        return w;
    }
};

TEST_F(Thumbnails, AClosedSquareFillsNinetyPercentAsAClosedOutline) {
    const auto rows = thumbnail(polyline(8, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
    // Scale 64 / 10 x 0.9: corners at pixels 4 and 60.
    EXPECT_EQ(rows[4], std::string(4, '.') + std::string(57, '#') + "...");
    EXPECT_EQ(rows[60], rows[4]);
    for (int32_t y = 5; y < 60; ++y) {
        EXPECT_EQ(rows[static_cast<size_t>(y)][4], '#') << y << ": the closing side";
        EXPECT_EQ(rows[static_cast<size_t>(y)][60], '#') << y;
        // Column 30 lies between the two sides, so a set pixel here would mean the outline had
        // been filled.
        EXPECT_EQ(rows[static_cast<size_t>(y)][30], '.') << y;
    }
}

TEST_F(Thumbnails, AWideFigureIsCentredVertically) {
    const auto rows = thumbnail(polyline(6, {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}}));
    // Scale 64 / 20 x 0.9 = 2.88: x 4 to 60, y 32 -+ 14.
    EXPECT_EQ(rows[46], std::string(4, '.') + std::string(57, '#') + "...");
    EXPECT_EQ(rows[18], rows[46]);
    EXPECT_EQ(rows[17], std::string(64, '.'));
    EXPECT_EQ(rows[30][4], '.') << "open: no closing side";
    EXPECT_EQ(rows[30][60], '#');
}

TEST_F(Thumbnails, DegenerateFiguresNeitherDivideByZeroNorDrawOutside) {
    // Both points coincide, so the extent is zero in x and in y and neither can give a scale.
    const auto point = thumbnail(polyline(6, {{3, 3, 0}, {3, 3, 0}}));
    int32_t set = 0;
    for (const auto& r : point) set += static_cast<int32_t>(std::count(r.begin(), r.end(), '#'));
    EXPECT_EQ(set, 1);
    EXPECT_EQ(point[32][32], '#') << "a single point at the centre";
    const auto flat = thumbnail(polyline(6, {{0, 0, 0}, {10, 0, 0}}));
    EXPECT_EQ(flat[32], std::string(4, '.') + std::string(57, '#') + "...") << "the scale from the other extent";
    // An empty stream is no error: the status is still 0 and the image stays blank.
    EXPECT_EQ(thumbnail({}), std::vector<std::string>(64, std::string(64, '.')));
}

// A point that is not a number (damage) leaves out the lines that end in it;
// the figure's other lines are drawn as without it, and nothing strays.
TEST_F(Thumbnails, LinesToAPointThatIsNotANumberAreLeftOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Of the five lines, those from the first point and those to and from the fourth touch a NaN.
    // What remains is (0, 0) to (10, 0) and (0, 10) to (0, 0).
    const auto rows = thumbnail(
        polyline(6, {{nan, 5, 0}, {0, 0, 0}, {10, 0, 0}, {5, nan, 0}, {0, 10, 0}, {0, 0, 0}}));
    // The box of the numbers alone, 10 x 10: the sides at pixels 4 and 60.
    EXPECT_EQ(rows[60], std::string(4, '.') + std::string(57, '#') + "...");
    int32_t set = 0;
    for (const auto& r : rows) set += static_cast<int32_t>(std::count(r.begin(), r.end(), '#'));
    // The bottom line has columns 4 to 60, 57 pixels; the left side adds rows 4 to 59, 56 pixels,
    // as its corner in row 60 is already counted.
    EXPECT_EQ(set, 57 + 56) << "the bottom line and the left side only";
    for (int32_t y = 4; y < 60; ++y) EXPECT_EQ(rows[static_cast<size_t>(y)][4], '#') << y;
}

class ImageLists : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The picture store is shared between tests, so it is emptied before this test registers
        // its own.
        figures().clear();
        const kv::forms::FormsFigureHooks figures = {readFigure, nullptr, nullptr};
        kv::forms::setFigureHooks(&figures);
    }
};

TEST_F(ImageLists, PicturesGoInAs24BitsAndMissingOnesOnlyAddTheComboEntry) {
    addPicture("GREY", element(dib(4, 2, 8, 0x80)));
    addPicture("RED", element(dib(4, 2, 24, 0xFF0000)));
    Words broken = element(dib(4, 2, 24, 0xFF0000));
    // The header word still announces 8 words, but just 2 follow it: 16 bytes, less than the
    // 40-byte DIB header.
    broken.resize(3);  // the pixels are not there
    addPicture("CUT", broken);
    defineWindow(40, 10, 10, 200, 100);
    definePane(40, 1, 2, 0, 0, 200, 100);
    ASSERT_EQ(bxDefineControl(40, 1, 1, 0, 0, 150, 200, 25, 1), 0);
    ASSERT_EQ(bxhdsp(40), 0);
    Hwnd combo = nullptr;
    bxControlHandle(40, 1, 1, &combo);
    ImageListHandle list = 0;
    bxImageListCreate(&list, 4, 2, 0);
    const Hwnd canvas = paneWindow(40, 1);
    // A drawing's database is current, as when a panel opens over a drawing.
    ASSERT_NE(dbs.open("drawing").id, 0);
    BXIMAGELISTADD(list, canvas, combo, "GREY", 4, 0);
    BXIMAGELISTADD(list, canvas, combo, "RED", 3, 1);
    BXIMAGELISTADD(list, canvas, combo, "NONE", 4, 2);
    BXIMAGELISTADD(list, canvas, combo, "CUT", 3, 3);
    // Four pictures were asked for, but the missing and the cut one add no image, while the combo
    // box below still gets an entry for each call. Image indexes and combo positions can therefore
    // differ.
    EXPECT_EQ(myImageListCount(list), 2);
    EXPECT_EQ(kvui::sendMessage(combo, kvui::CB_GETCOUNT, 0, 0), 4);
    kvui::HBITMAP grey = myImageListImage(list, 0);
    ASSERT_NE(grey, nullptr);
    kvui::BITMAPINFO info{};
    info.bmiHeader.biWidth = 4, info.bmiHeader.biHeight = 2, info.bmiHeader.biBitCount = 24;
    // Two rows of 4 pixels at 3 bytes; 12 bytes is already a multiple of four, so there is no
    // padding.
    uint8_t pixels[2 * 12] = {};
    kvui::HDC dc = kvui::GetDC(canvas);
    ASSERT_EQ(kvui::GetDIBits(dc, grey, 0, 2, pixels, &info, kvui::DIB_RGB_COLORS), 2);
    kvui::ReleaseDC(canvas, dc);
    // The 8-bit picture comes back with equal blue, green and red, which shows that its index went
    // through the grey table.
    EXPECT_EQ(pixels[0], 0x80);
    EXPECT_EQ(pixels[1], 0x80);
    EXPECT_EQ(pixels[2], 0x80);
    bxImageListDestroy(list);
}

class ImageLibrary : public ::testing::Test {
protected:
    // Runs also after a test that stopped at a failed ASSERT, so that slots emptied there do not
    // carry over to the next test.
    void TearDown() override { bxIkEmptySlotForTests(-1); }
};

TEST_F(ImageLibrary, ComposeAndTurnInProcessAndFiveWithoutTheirFunction) {
    const std::vector<uint8_t> red = dib(2, 1, 24, 0xFF0000);
    std::vector<uint8_t> out(200, 0);
    const int32_t blue[3] = {0, 0, 255};
    const Words e = element(red);
    Words turned(64, 0.0);
    int32_t words = 0;
    // The 2 x 1 picture lands with its left end at column 1, row 1 of a 4 x 3 blue canvas, so
    // columns 1 and 2 of that row are red and blue shows on both sides. The result takes 40 + 3 *
    // 12 = 76 of the 200 bytes.
    ASSERT_EQ(bxDibOnCanvas(red.data(), 1, 1, 4, 3, blue, out.data()), 0);
    EXPECT_EQ(colourAt(out.data(), 0, 0), 0x0000FFu);
    EXPECT_EQ(colourAt(out.data(), 1, 1), 0xFF0000u);
    EXPECT_EQ(colourAt(out.data(), 2, 1), 0xFF0000u);
    EXPECT_EQ(colourAt(out.data(), 3, 1), 0x0000FFu);
    ASSERT_EQ(bxRotateBitmapElement(1, e.data(), turned.data(), 64, &words), 0);
    EXPECT_EQ(kv::db::headerCode16(turned.data()), 110);
    EXPECT_EQ(words, kv::db::headerCount(turned.data()) + 1);
    int32_t size[2] = {};
    // Width and height stand 4 bytes into the DIB, after the header word; the quarter turn makes 2
    // x 1 into 1 x 2.
    std::memcpy(size, reinterpret_cast<const uint8_t*>(turned.data() + 1) + 4, 8);
    EXPECT_EQ(size[0], 1);
    EXPECT_EQ(size[1], 2);
    // The turned picture has two rows of 4 bytes, so 48 bytes or 6 words and the header word: 7,
    // more than the 3 offered.
    EXPECT_EQ(bxRotateBitmapElement(1, e.data(), turned.data(), 3, &words), 1) << "too small";
    // With its library function gone, the call must report 5 rather than jump through an empty
    // slot.
    bxIkEmptySlotForTests(10);  // IKLayerEx
    EXPECT_EQ(bxDibOnCanvas(red.data(), 1, 1, 4, 3, blue, out.data()), 5);
    bxIkEmptySlotForTests(12);  // IKRotationEx
    EXPECT_EQ(bxRotateBitmapElement(1, e.data(), turned.data(), 64, &words), 5);
}

}  // namespace
}  // namespace kvforms_images_test
