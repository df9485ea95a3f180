// The GDSII element converters on elements of the tests' record writer,
// with a parts database of names for the references.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gdswriter.h"
#include "hlwad/stacks.h"
#include "importfig/gdsii.h"
#include "partsdouble.h"
#include "streamwords.h"
#include "sxf/gdsconvert.h"
#include "sxf/gdsread.h"

namespace {

using gdstest::Gds;
using sxftest::halves;
using sxftest::single;

using Converter = int32_t (*)(const unsigned char*, int32_t, int32_t*, double*, int32_t, int32_t*, int32_t*, int32_t*);

// Fixture for the element converters: a test writes one element with Gds, runs it through convert
// and then checks the return code, the record position and the double words left in out. The
// dimension and the parts table live outside the object, so TearDown puts both back and a test
// that switches to two dimensions needs no cleanup of its own.
class GdsConvert : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        sxftest::installPartsNames();
        sxftest::g_names.parts[{0, "C"}] = 77;
        blDimensionSet(3);
    }
    void TearDown() override
    {
        blDimensionSet(3);
        kv::lateTable<PartsApi>().install(nullptr);
    }

    // Converts the element of g (its start record first) into out.
    int32_t convert(Converter c, const Gds& g, int32_t capacity = 200)
    {
        // out gets one word more than the converter is told it has, and each word starts as -7.0.
        // A word that still reads -7.0 after the call was not written, which shows that nothing
        // follows the reported length.
        out.assign(static_cast<size_t>(capacity) + 1, -7.0);
        // The start record has no data and so takes four bytes; reading begins at the record
        // behind it.
        pos = 4;
        return c(g.data(), g.size(), &pos, out.data(), capacity, &length, &layer, &datatype);
    }
    std::vector<double> words(size_t from, size_t n) const
    {
        return {out.begin() + static_cast<long>(from), out.begin() + static_cast<long>(from + n)};
    }

    std::vector<double> out;
    int32_t pos = 0, length = 0, layer = 0, datatype = 0;
};

// The first word of a figure packs two 32-bit halves: the code and the number of words that
// follow. Thirteen words with code 8 thus start with 8 and 12. In two dimensions the codes here
// are 10000 higher, 10008 for 8.
void expectHeader(double word, int32_t code, int32_t count)
{
    EXPECT_EQ(halves(word).a, code);
    EXPECT_EQ(halves(word).b, count);
}

TEST_F(GdsConvert, BoundariesDropRepeatedPointsAndMustClose)
{
    Gds g;
    // Five points go in, with (10, 0) twice in a row. One of the pair is dropped, and the four
    // points left take three words each with z 0, so 12 values and the header make 13 words.
    g.none(8).i16(13, {5}).i16(14, {2}).i32(16, {0, 0, 10, 0, 10, 0, 10, 10, 0, 0}).none(17);
    ASSERT_EQ(convert(bliBoundary, g), 0);
    EXPECT_EQ(pos, g.size());
    EXPECT_EQ(layer, 5);
    EXPECT_EQ(datatype, 2);
    ASSERT_EQ(length, 13);
    expectHeader(out[0], 8, 12);
    EXPECT_EQ(words(1, 12), (std::vector<double>{0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 0, 0}));
    EXPECT_EQ(out[13], -7.0);

    EXPECT_EQ(convert(bliBoundary, g, 12), 1);
    blDimensionSet(2);
    ASSERT_EQ(convert(bliBoundary, g), 0);
    expectHeader(out[0], 10008, 8);
    EXPECT_EQ(words(1, 8), (std::vector<double>{0, 0, 10, 0, 10, 10, 0, 0}));

    // Three ways to fail with 3: a closed list of three points is too short, four points that do
    // not return to the first stay open, and seven numbers do not pair into points.
    struct Case {
        const char* what;
        std::vector<int32_t> xy;
        int32_t result;
    } cases[] = {
        {"three points", {0, 0, 10, 0, 0, 0}, 3},
        {"open", {0, 0, 10, 0, 10, 10, 0, 10}, 3},
        {"odd values", {0, 0, 10, 0, 10, 10, 0}, 3},
    };
    for (const auto& c : cases) {
        Gds bad;
        bad.none(8).i16(13, {1}).i32(16, c.xy).none(17);
        EXPECT_EQ(convert(bliBoundary, bad), c.result) << c.what;
    }
    EXPECT_EQ(convert(bliBoundary, Gds().none(8).i16(13, {1}).none(17)), 4);
    // The structure ends before ENDEL: incomplete, the end left for the structure loop.
    Gds cut;
    cut.none(8).i16(13, {1}).none(7);
    EXPECT_EQ(convert(bliBoundary, cut), 4);
    // The start record takes 4 bytes and the layer record 6, so 10 is the offset of the type 7
    // record itself, which was not consumed.
    EXPECT_EQ(pos, 10);
}

TEST_F(GdsConvert, LargePointListsGrowTheValueArray)
{
    std::vector<int32_t> xy;
    // x rises by one at each step, so no two neighbours are equal and none is dropped; with the
    // closing point that makes 701 points, 2104 words with the header.
    for (int i = 0; i < 700; ++i) {
        xy.push_back(i);
        xy.push_back(i % 2);
    }
    xy.push_back(0);
    xy.push_back(0);
    Gds g;
    g.none(8).i16(13, {1}).i32(16, xy).none(17);
    ASSERT_EQ(convert(bliBoundary, g, 3000), 0);
    EXPECT_EQ(length, 3 * 701 + 1);
    EXPECT_EQ(out[3 * 699 + 1], 699.0);
}

TEST_F(GdsConvert, BoxesWriteTheirFivePointsAsTheyStand)
{
    Gds g;
    // The fifth point (9, 9) differs from the first, and the box is still accepted and copied
    // unchanged, unlike a boundary, which must close.
    g.none(45).i16(13, {2}).i16(46, {0}).i32(16, {0, 0, 4, 0, 4, 4, 0, 4, 9, 9}).none(17);
    ASSERT_EQ(convert(bliBox, g), 0);
    ASSERT_EQ(length, 16);
    expectHeader(out[0], 8, 15);
    EXPECT_EQ(words(13, 3), (std::vector<double>{9, 9, 0}));
    EXPECT_EQ(convert(bliBox, Gds().none(45).i32(16, {0, 0, 4, 0, 4, 4, 0, 0}).none(17)), 3);
}

TEST_F(GdsConvert, TextOfAGdspyLabel)
{
    // gdspy's Label("Geometry", (5, 5), anchor="s", magnification=1000, layer=3) in nanometre units.
    Gds g;
    g.none(12)
        .i16(13, {3})
        .i16(22, {0})
        .raw(23, 1, {0x00, 0x09})
        .r8(27, {1000.0})
        .i32(16, {5000, 5000})
        .ascii(25, "Geometry")
        .none(17);
    ASSERT_EQ(convert(blitxt, g), 0);
    EXPECT_EQ(layer, 3);
    // The 20 words are the header, a nested header with code 46 and its 4 words, 12 words of
    // origin and axes, one word with a float and the character count, and one word with the eight
    // letters.
    ASSERT_EQ(length, 20);
    expectHeader(out[0], 47, 19);
    expectHeader(out[1], 46, 4);
    // The third byte agrees with blTextPlacement: the low four bits of the presentation are 9, for
    // which the placement test below has 6.
    const auto* b = reinterpret_cast<const unsigned char*>(&out[2]);
    EXPECT_EQ((std::vector<int>{b[0], b[1], b[2], b[3]}), (std::vector<int>{2, 0, 6, 0}));
    // Without a WIDTH the height is 2500 times the magnification, and it is stored divided by
    // 0.75: 2500 * 1000 / 0.75 is 3333333.33, whose nearest float is 3333333.25.
    EXPECT_EQ(single(out[2], 1), 3333333.25f);
    EXPECT_EQ(single(out[3], 0), 3333333.25f);
    EXPECT_EQ(single(out[3], 1), 0.0f);
    EXPECT_EQ(out[4], 0.0);
    EXPECT_EQ(out[5], 0.0);
    EXPECT_EQ(words(6, 12), (std::vector<double>{5000, 5000, 0, 1, 0, 0, -0.0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(single(out[18], 0), 0.0f);
    EXPECT_EQ(halves(out[18]).b, 8);
    EXPECT_EQ(sxftest::bytesOf(&out[19], 8), "Geometry");

    EXPECT_EQ(convert(blitxt, g, 19), 1);
    {  // a WIDTH without MAG is the height as it stands
        Gds h;
        h.none(12).i16(13, {1}).i32(15, {300}).i32(16, {0, 0}).ascii(25, "ab c").none(17);
        ASSERT_EQ(convert(blitxt, h), 0);
        EXPECT_EQ(single(out[2], 1), 400.0f);
        EXPECT_EQ(single(out[3], 1), 0.0f);
        EXPECT_EQ(sxftest::bytesOf(&out[19], 8), "ab c    ");
        // Without WIDTH: 2500 times the magnification.
        Gds d;
        d.none(12).r8(27, {2.0}).i32(16, {0, 0}).ascii(25, "a").none(17);
        ASSERT_EQ(convert(blitxt, d), 0);
        EXPECT_EQ(single(out[2], 1), 5000.0f / 0.75f);
    }
    {  // a negative height is not magnified; reflection flips the y axis; 2D
        blDimensionSet(2);
        Gds h;
        h.none(12)
            .i32(15, {-300})
            .r8(27, {4.0})
            .raw(26, 1, {0x80, 0})
            .r8(28, {90.0})
            .i32(16, {1, 2})
            .ascii(25, "x")
            .none(17);
        ASSERT_EQ(convert(blitxt, h), 0);
        ASSERT_EQ(length, 14);
        expectHeader(out[0], 10047, 13);
        expectHeader(out[1], 10046, 4);
        EXPECT_EQ(single(out[2], 1), 400.0f);
        EXPECT_EQ(words(6, 2), (std::vector<double>{1, 2}));
        // Rotation by 90 degrees turns x to (0, 1) and y to (-1, 0), and the reflection reverses y
        // to (1, 0). The cosine of 90 degrees does not come out as an exact zero, hence the
        // tolerance.
        EXPECT_NEAR(out[8], 0, 1e-12);
        EXPECT_NEAR(out[9], 1, 1e-12);
        EXPECT_NEAR(out[10], 1, 1e-12);
        EXPECT_NEAR(out[11], 0, 1e-12);
    }
    EXPECT_EQ(convert(blitxt, Gds().none(12).i32(16, {0, 0}).none(17)), 4);
    EXPECT_EQ(convert(blitxt, Gds().none(12).ascii(25, "a").none(17)), 4);
    EXPECT_EQ(convert(blitxt, Gds().none(12).i32(16, {0, 0, 1, 1}).ascii(25, "a").none(17)), 3);
}

TEST(GdsTextPlacement, ByTheLowFourBits)
{
    // With h for the low two bits and v for the next two, the result is 1 + v + 3 * h, and a 3 in
    // either pair gives 9. For the index 9, v is 2 and h is 1, so the entry is 1 + 2 + 3 = 6.
    const int32_t expected[16] = {1, 4, 7, 9, 2, 5, 8, 9, 3, 6, 9, 9, 9, 9, 9, 9};
    for (int32_t bits = 0; bits < 16; ++bits) EXPECT_EQ(blTextPlacement(bits), expected[bits]) << bits;
    EXPECT_EQ(blTextPlacement(0x0A), 9);
    EXPECT_EQ(blTextPlacement(0x05), 5);
    EXPECT_EQ(blTextPlacement(0x30), 1);  // the font bits do not count
}

TEST_F(GdsConvert, ReferencesBecomePointMembers)
{
    // gdspy's CellReference(C, (60, 20), rotation=90, magnification=2, x_reflection=True).
    Gds g;
    g.none(10).ascii(18, "C").raw(26, 1, {0x80, 0x00}).r8(27, {2.0}).r8(28, {90.0}).i32(16, {60000, 20000}).none(17);
    ASSERT_EQ(convert(bliSref, g), 0);
    ASSERT_EQ(length, 17);
    expectHeader(out[0], 100, 16);
    EXPECT_EQ(halves(out[1]).a, 77);
    EXPECT_EQ(halves(out[1]).b, 0);
    // Rotated by 90 degrees and reflected, x becomes (0, 1, 0) and y becomes (1, 0, 0), while z
    // stays (0, 0, 1). The magnification is kept out of the axes, which have length 1, and comes
    // as three scales at the end.
    const double expected[15] = {60000, 20000, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 2, 2, 2};
    for (int i = 0; i < 15; ++i) EXPECT_NEAR(out[2 + i], expected[i], 1e-12) << i;
    EXPECT_EQ(convert(bliSref, g, 16), 1);

    blDimensionSet(2);
    ASSERT_EQ(convert(bliSref, g), 0);
    ASSERT_EQ(length, 10);
    expectHeader(out[0], 10100, 9);
    const double plane[8] = {60000, 20000, 0, 1, 1, 0, 2, 2};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[2 + i], plane[i], 1e-12) << i;

    // D has no entry in the parts double. The call before left a length of 10, so the 0 is written
    // by the failing call.
    EXPECT_EQ(convert(bliSref, Gds().none(10).ascii(18, "D").i32(16, {0, 0}).none(17)), 11);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(convert(bliSref, Gds().none(10).ascii(18, "C").none(17)), 4);
    EXPECT_EQ(convert(bliSref, Gds().none(10).i32(16, {0, 0}).none(17)), 4);
    EXPECT_EQ(convert(bliSref, Gds().none(10).ascii(18, "C").i32(16, {0, 0, 1, 1}).none(17)), 3);
}

TEST_F(GdsConvert, ArraysWrapAPointMember)
{
    // gdspy's CellArray(C, 2, 3, (15, 15), (100, 0)).
    Gds g;
    g.none(11).ascii(18, "C").i16(19, {2, 3}).i32(16, {100000, 0, 130000, 0, 100000, 45000}).none(17);
    ASSERT_EQ(convert(bliAref, g), 0);
    // 31 words: the array's header, a complete point member of 17 words, four points of 3 words
    // each and a last word with columns and rows.
    ASSERT_EQ(length, 31);
    expectHeader(out[0], 158, 30);
    expectHeader(out[1], 100, 16);
    EXPECT_EQ(halves(out[2]).a, 77);
    EXPECT_EQ(words(3, 15), (std::vector<double>{0, 0, 0, 1, 0, 0, -0.0, 1, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(words(18, 12), (std::vector<double>{0, 0, 0, 100000, 0, 0, 130000, 0, 0, 100000, 45000, 0}));
    EXPECT_EQ(halves(out[30]).a, 2);
    EXPECT_EQ(halves(out[30]).b, 3);
    EXPECT_EQ(out[31], -7.0);
    EXPECT_EQ(convert(bliAref, g, 30), 1);

    blDimensionSet(2);
    ASSERT_EQ(convert(bliAref, g), 0);
    ASSERT_EQ(length, 20);
    expectHeader(out[0], 10158, 19);
    expectHeader(out[1], 10100, 9);
    EXPECT_EQ(words(11, 8), (std::vector<double>{0, 0, 100000, 0, 130000, 0, 100000, 45000}));
    EXPECT_EQ(halves(out[19]).b, 3);

    Gds zero;
    zero.none(11).ascii(18, "C").i16(19, {0, 3}).i32(16, {0, 0, 0, 0, 0, 0}).none(17);
    EXPECT_EQ(convert(bliAref, zero), 4);
    Gds twoPoints;
    twoPoints.none(11).ascii(18, "C").i16(19, {1, 1}).i32(16, {0, 0, 1, 0}).none(17);
    EXPECT_EQ(convert(bliAref, twoPoints), 3);
    Gds longName;
    // This name has no part either, yet the result is 3 and not the 11 that an unknown name gives
    // for bliSref: the length is refused first.
    longName.none(11).ascii(18, std::string(402, 'n')).i16(19, {1, 1}).i32(16, {0, 0, 0, 0, 0, 0}).none(17);
    EXPECT_EQ(convert(bliAref, longName), 3);
}

// An array on the origin keeps its copies where they were (the offsets of
// the three points from the base point) with none of its points zero.
TEST_F(GdsConvert, ArraysOnTheOriginKeepTheirCopies)
{
    struct Case {
        const char* what;
        std::vector<int32_t> xy;
    } cases[] = {
        {"reference point", {0, 0, 20, 0, 0, 30}},
        {"column end", {-20, 0, 0, 0, -20, 30}},
        {"row end, negative x", {-7, -30, 13, -30, 0, 0}},
    };
    for (const int dim : {3, 2}) {
        blDimensionSet(dim);
        for (const auto& c : cases) {
            Gds g;
            g.none(11).ascii(18, "C").i16(19, {2, 3}).i32(16, c.xy).none(17);
            ASSERT_EQ(convert(bliAref, g), 0) << c.what;
            const int32_t tail = dim == 3 ? 18 : 11;
            const double* base = out.data() + tail;
            for (int p = 0; p < 3; ++p) {
                const double* at = base + dim * (p + 1);
                double norm = 0;
                for (int k = 0; k < dim; ++k) norm += at[k] * at[k];
                // Copied as they stand, one of the three points would be zero in each case. The
                // converter has to move the base point and the three points together, which keeps
                // the differences tested next equal to the XY values.
                EXPECT_GE(norm, 1.0) << c.what << " point " << p << " dim " << dim;
                EXPECT_EQ(at[0] - base[0], c.xy[size_t(2 * p)]) << c.what << " dim " << dim;
                EXPECT_EQ(at[1] - base[1], c.xy[size_t(2 * p + 1)]) << c.what << " dim " << dim;
                if (dim == 3) {
                    EXPECT_EQ(at[2] - base[2], 0.0);
                }
            }
        }
    }
}

TEST_F(GdsConvert, PathsGoThroughTheOutline)
{
    Gds one;
    one.none(9).i16(13, {4}).i32(15, {10}).i32(16, {3, 3, 3, 3}).none(17);
    ASSERT_EQ(convert(bliPath, one), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(layer, 4);

    Gds line;
    // The doubled first point is dropped, which leaves the two points passed to a8GdsPa below. No
    // WIDTH record is given, matching the 0.0 there.
    line.none(9).i16(13, {4}).i16(33, {0}).i32(16, {0, 0, 0, 0, 30, 0}).none(17);
    ASSERT_EQ(convert(bliPath, line), 0);
    // The same centre line straight from the outline routine.
    const double points[4] = {0, 0, 30, 0};
    std::vector<double> direct(200);
    int32_t written = 0;
    ASSERT_EQ(a8GdsPa(3, points, 2, 0, 0.0, direct.data(), 200, &written), 0);
    ASSERT_EQ(length, written);
    EXPECT_EQ(0, std::memcmp(out.data(), direct.data(), sizeof(double) * static_cast<size_t>(written)));
    EXPECT_EQ(convert(bliPath, line, 2), 1);
    EXPECT_EQ(convert(bliPath, Gds().none(9).i32(15, {10}).none(17)), 4);
}

}  // namespace
