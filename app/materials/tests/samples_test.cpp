// The sample pictures: a hatch pattern's sample rectangle and picture, the
// material sphere, and the stipple pieces of a line-type sample, on the
// headless window system.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "figset/hatching.h"
#include "forms/install.h"
#include "forms/pool.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/hatching.h"
#include "graphics/pathsweep.h"
#include "graphics/services.h"
#include "graphics/shapes.h"
#include "graphics/render.h"
#include "hlwa4/database.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/status.h"
#include "kvimage/codec.h"
#include "kvimage/pixels.h"
#include "kvtest/database.h"
#include "kvtest/reference.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "materials/colours.h"
#include "materials/samples.h"
#include "view/clones.h"
#include "view/services.h"
#include "view/winhooks.h"

namespace {

using namespace kv::materials;

// Packs two 32-bit integers into the eight bytes of one double, a in the first four bytes and b in
// the last four, so that integer words can stand between the reals of an element block. The result
// is a bit pattern and not a number to calculate with.
double ints(int32_t a, int32_t b)
{
    const int32_t v[2] = {a, b};
    double w = 0;
    // The bytes are copied, since converting the integers to a double would change the pattern
    // that the block's reader takes apart again.
    std::memcpy(&w, v, 8);
    return w;
}

// A block of kind `kind` with one line record a pair of spacings.
std::vector<double> block(int32_t kind, std::vector<std::pair<double, double>> lines)
{
    // The head word holds 1 and the kind. Each pair then adds eight words: three zeros, the shift,
    // the spacing, a zero, and two integer words. A block with one pair has nine words, with the
    // shift at index 4, the spacing at index 5 and the 73 word at index 7.
    std::vector<double> b = {ints(1, kind)};
    for (const auto& [shift, spacing] : lines) {
        for (double v : {0.0, 0.0, 0.0, shift, spacing, 0.0}) b.push_back(v);
        b.push_back(ints(73, 1));
        b.push_back(ints(1, 0));
    }
    return b;
}

// Every expected size has the proportion 6 to 5, as in 450 by 375 or 36000 by 30000. Where a case
// has several spacings, the smallest decides: 100 and 20 in kind 1 give a height of 375, and 20
// and 50 in kind 2 give 30000.
TEST(HatchSampleRect, TheRectangleFollowsTheKindAndTheSpacings)
{
    struct Case {
        const char* what;
        std::vector<double> b;
        double width, height;
    };
    const Case kCases[] = {
        {"kind 1, spacings at most 100", block(1, {{0, 100}, {50, 20}}), 450, 375},
        {"kind 1, smallest 2000", block(1, {{2000, 3000}}), 3600, 3000},
        {"kind 1, between", block(1, {{0, 500}}), 1800, 1500},
        {"kind 2, spacings 20 and 50", block(2, {{20, 50}}), 36000, 30000},
        {"kind 2, smallest 5", block(2, {{5, 50}}), 1800, 1500},
    };
    for (const Case& c : kCases) {
        double w = 0, h = 0;
        ASSERT_TRUE(hatchSampleRect(c.b.data(), static_cast<int32_t>(c.b.size()), &w, &h)) << c.what;
        EXPECT_DOUBLE_EQ(w, c.width) << c.what;
        EXPECT_DOUBLE_EQ(h, c.height) << c.what;
    }
    // All spacings 0 and a kind other than 1: the rectangle keeps its size.
    std::vector<double> zero = block(3, {{0, 0}});
    // Both start at 0, so the 1800 found below was written by the call and is not a value left by
    // the caller.
    double w = 0, h = 0;
    EXPECT_TRUE(hatchSampleRect(zero.data(), static_cast<int32_t>(zero.size()), &w, &h));
    EXPECT_DOUBLE_EQ(w, 1800);
    // A line record running past the block walks nothing.
    std::vector<double> cut = block(2, {{0, 3}});
    // Index 7 is the record's 73 word. Its second half goes from 1 to 5, while one word is left
    // behind it in the block.
    cut[7] = ints(73, 5);
    EXPECT_FALSE(hatchSampleRect(cut.data(), static_cast<int32_t>(cut.size()), &w, &h));
    // Without the last word nothing follows the 73 word at all, and the call must refuse that as
    // well.
    cut.pop_back();
    EXPECT_FALSE(hatchSampleRect(cut.data(), static_cast<int32_t>(cut.size()), &w, &h));
}

// The mask is read from bit 15 down, and each bit covers four units. The first four bits are set
// and cover 0 to 16, the next four are clear and skip to 32, and the next four cover 32 to 48.
// Neighbouring set bits are not joined: eight set bits give eight pieces, and the count is 16
// because it counts start and end values, not pieces.
TEST(StippleSample, ASegmentLengthOfFourAndMaskF0F0CoversZeroToSixteenAndThirtyTwoToFortyEight)
{
    int32_t pieces[64] = {}, count = 0;
    stipplePieces(4, 0xF0F0, 0, 64, pieces, 64, &count);
    ASSERT_EQ(count, 16);
    const int32_t want[16] = {0, 4, 4, 8, 8, 12, 12, 16, 32, 36, 36, 40, 40, 44, 44, 48};
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(pieces[i], want[i]) << i;
    // The mask starts again from bit 15 past sixteen steps; the last piece stops at the end.
    stipplePieces(3, 0x8000, 0, 50, pieces, 64, &count);
    // With a length of 3 the mask repeats after 16 times 3, or 48 units. Its one set bit gives 0
    // to 3 and then 48 to 51, cut to 50, so there are two pieces and four values.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(pieces[2], 48);
    EXPECT_EQ(pieces[3], 50);
    // Steps of length 0 would never reach the end at 50, so the answer must be no pieces even
    // though each bit of the mask is set.
    stipplePieces(0, 0xFFFF, 0, 50, pieces, 64, &count);
    EXPECT_EQ(count, 0);
}

kvui::Hwnd gMain = nullptr;

// Brings up the renderer, the generators and window 1 before a test body runs. The tests have a
// sample drawn into a vector of words, check the head word, and turn the rest into a surface
// through dibOf to compare it with a stored picture.
class SamplePictures : public kvtest::ViewWindows {
protected:
    // The order matters: the base fixture comes first because the main frame is asked for next,
    // and the renderer and generators are started before the window opens and anything is drawn.
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        gMain = mainFrame();
        ASSERT_NE(gMain, nullptr);
        ViewServices s{};
        {
            // The current hooks are copied and one entry is replaced, so the other hooks stay as
            // they were.
            kv::view::DrawingHooks drawing = kv::view::drawingHooks();
            // Answers 1 at each call, so code that asks whether a drawing is open goes on although
            // the fixture loads none.
            drawing.drawingOpen = [] { return int32_t{1}; };
            kv::view::setDrawingHooks(&drawing);
        }
        awSetViewServices(&s);
        ajStartRenderer();
#if defined(KV_KIND_TABLES_SHIPPED)
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
#endif
        agStartHatchGenerators();
        agStartSolidGenerators();
        agStartPathSweepGenerators();
        kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
        // The window must get number 1. It is opened before the samples are drawn, so the material
        // test can show that its view does not affect them.
        ASSERT_EQ(open(1, 3, 5, 160, 120), 1);
        // The tables are initialised before entry 0 of HYOCOL is written. The reference pictures
        // are compared by pixel, so the face colour has to be the same in each run.
        bcInitTables();
        const int32_t face[3] = {212, 208, 200};
        bcPutPaletteColors("HYOCOL", 0, 1, face);
    }
    // Takes down in reverse: offscreen windows first, then the graphics services and the late
    // entries, and the base fixture last, because the earlier steps still work on its windows.
    void TearDown() override
    {
        // Goes through the window numbers from 1 to kWindows, because a sample that failed halfway
        // may have left an offscreen window open for the next test.
        for (int32_t n = 1; n <= kv::view::kWindows; ++n)
            if (awIsOffscreenWin(n) != 0) awOffscreenClose(n);
        setGraphicsServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        kvtest::ViewWindows::TearDown();
    }
    // The picture of a bitmap element, top row first.
    static kvui::Surface dibOf(const std::vector<double>& image, int32_t words)
    {
        // Word 0 is the element's head, so the bitmap itself starts one word, or eight bytes,
        // further on.
        const auto* dib = reinterpret_cast<const uint8_t*>(image.data() + 1);
        kvimage::DibLayout l;
        kvui::Surface s;
        // With fewer than two words there is nothing behind the head, and the subtraction is not
        // reached. A bitmap whose layout cannot be read also gives the empty surface, which then
        // fails the size or picture checks.
        if (words < 2 || !kvimage::dibLayout(dib, (static_cast<size_t>(words) - 1) * 8, &l)) return s;
        s.resize(l.width, l.height);
        for (int32_t y = 0; y < l.height; ++y)
            for (int32_t x = 0; x < l.width; ++x) {
                const kvimage::Bgra c = kvimage::pixelAt(dib, l, x, y);
                // Packs the pixel as red, green and blue from the high byte down, so pure red
                // becomes 0xFF0000. Alpha is left out.
                s.set(x, y, uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
            }
        return s;
    }
    kvtest::TempDir dir_;
};

#if defined(KV_HATCH_TABLE_SHIPPED)
TEST_F(SamplePictures, AShippedPatternsSampleIsItsLinesInBlackOnThePanelsFace)
{
    std::ifstream f(KV_HATCH_TABLE_SHIPPED, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    HatchPatternTable t;
    ASSERT_EQ(apHatchTableDecode(bytes.data(), bytes.size(), &t), 0);
    // The test takes the fifth pattern, index 4, so a shorter table has to stop it here.
    ASSERT_GE(t.patterns.size(), 5u);
    const std::vector<double>& grid = t.patterns[4].words;
    std::vector<double> image(60000);
    int32_t words = 0;
    ASSERT_EQ(bchtimg(grid.data(), static_cast<int32_t>(grid.size()), 60, 50, image.data(),
                      static_cast<int32_t>(image.size()), &words),
              0)
        << azerr;
    int32_t head[2] = {};
    std::memcpy(head, image.data(), 8);
    EXPECT_EQ(head[0], 110);
    // The second half of the head counts the words after the head, which is one less than the
    // words written.
    EXPECT_EQ(head[1], words - 1);
    EXPECT_TRUE(kvtest::matchesReference(dibOf(image, words), KV_MATERIALS_TEST_DATA "/samples/hatch5.png", 2, 0));
    // Too small an output: the pixels cannot be read.
    azerr = 0;
    EXPECT_GE(bchtimg(grid.data(), static_cast<int32_t>(grid.size()), 60, 50, image.data(), 10, &words), 5000);
    // A damaged block draws nothing.
    std::vector<double> cut(grid.begin(), grid.end() - 1);
    EXPECT_EQ(bchtimg(cut.data(), static_cast<int32_t>(cut.size()), 60, 50, image.data(),
                      static_cast<int32_t>(image.size()), &words),
              1);
}
#endif

// Window 1 is a perspective view whose near plane lies far past the
// samples' shapes: the sample draws them in a view of its own.
TEST_F(SamplePictures, AMaterialSampleDrawsItsShapeWithoutLineAttributesAndRefusesBadArguments)
{
    // A red colour, and a line type and width that the sample leaves out.
    const float red[3] = {1.0f, 0.0f, 0.0f};
    // Three records stand in seven words: 74 with two words of data, 73 with one and 76 with one.
    // The colour's data is still 0 here and is filled in by the two copies below.
    std::vector<double> stream = {ints(74, 2), 0, 0, ints(73, 1), ints(1, 0), ints(76, 1), 0};
    // The three floats do not start on a word boundary: red goes into the second half of word 1,
    // and green and blue fill word 2.
    std::memcpy(reinterpret_cast<char*>(&stream[1]) + 4, &red[0], 4);
    std::memcpy(&stream[2], &red[1], 8);
    std::vector<double> image(60000);
    int32_t words = 0;
    struct Case {
        int32_t shape;
        std::vector<double> attrs;
        const char* reference;
    };
    // Starting at word 3 drops the whole 74 record, head and data, so the third case draws the
    // sphere with no colour given.
    const std::vector<double> lineOnly(stream.begin() + 3, stream.end());
    for (const Case& c : {Case{1, stream, "/samples/sphere-red.png"}, Case{2, stream, "/samples/cube-red.png"},
                          Case{1, lineOnly, "/samples/sphere-bare.png"}}) {
        ASSERT_EQ(bcMaterialSample(c.shape, 2, c.attrs.data(), static_cast<int32_t>(c.attrs.size()), 64, 64,
                                   image.data(), static_cast<int32_t>(image.size()), &words),
                  0)
            << c.reference;
        int32_t head[2] = {};
        std::memcpy(head, image.data(), 8);
        EXPECT_EQ(head[0], 110);
        const kvui::Surface picture = dibOf(image, words);
        EXPECT_EQ(picture.width, 64);
        EXPECT_EQ(picture.height, 64);
        // The shape drawn, not a blank picture.
        int32_t white = 0;
        for (int32_t y = 0; y < picture.height; ++y)
            for (int32_t x = 0; x < picture.width; ++x) white += (picture.at(x, y) & 0xFFFFFF) == 0xFFFFFF;
        // A fully white picture would count 64 times 64, or 4096 pixels. The limit is 3072, so at
        // least a quarter of the picture must show something else.
        EXPECT_LT(white, 64 * 64 * 3 / 4) << c.reference;
        EXPECT_TRUE(kvtest::matchesReference(picture, std::string(KV_MATERIALS_TEST_DATA) + c.reference, 2, 0));
    }
    EXPECT_EQ(
        bcMaterialSample(1, 2, stream.data(), static_cast<int32_t>(stream.size()), 64, 64, image.data(), 10, &words), 1)
        << "not captured into 10 words";
    // A negative attribute count gets its own code, 2, while an output that is too small gets 1.
    EXPECT_EQ(bcMaterialSample(1, 2, stream.data(), -1, 64, 64, image.data(), 100, &words), 2);
    int32_t shape = 0;
    // The shape's number comes back through the pointer, and the return value points to the
    // element's words, whose first word is again a head of two integers.
    const double* cube = sampleShape(2, &shape);
    EXPECT_EQ(shape, 25);
    int32_t head[2] = {};
    std::memcpy(head, cube, 8);
    EXPECT_EQ(head[0], 125);
    EXPECT_EQ(head[1], 24);
    const double* sphere = sampleShape(1, &shape);
    EXPECT_EQ(shape, 12);
    // Index 7 counts from the head word as 0.
    EXPECT_EQ(sphere[7], 5000.0) << "the radius";
}

}  // namespace
