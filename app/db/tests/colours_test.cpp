// Colour numbers and RGB colours in streams, with doubles for the colour
// table, and bitmap figures read with their pictures expanded by doubles of
// the picture expanders.
#include "db/colours.h"
#include "figurestore.h"
#include "output/api.h"

namespace colourstest {

using dbtest::parse;
using dbtest::Words;

// The colour table of the doubles: numbers 1-8.
constexpr int32_t kTable[8][3] = {{0, 0, 0},   {255, 255, 255}, {0, 255, 0},   {255, 255, 0},
                                  {255, 0, 0}, {0, 0, 255},     {0, 255, 255}, {128, 128, 128}};

// Nearest means the smallest squared distance on a 0 to 255 scale. The test's (0.9, 0.1, 0.1)
// truncates to (229, 25, 25), which is 26² + 25² + 25² = 1926 from red, so it gives number 5.
int32_t nearestDouble(const float* rgb, int32_t* number)
{
    // Grey lies at most 3 x 128² = 49152 from a colour with components 0 to 1, so for such colours
    // some entry beats this start value.
    int32_t best = 65536;
    *number = 1;
    for (int32_t i = 0; i < 8; ++i) {
        int32_t d = 0;
        for (int c = 0; c < 3; ++c) {
            const int32_t v = static_cast<int32_t>(rgb[c] * 255) - kTable[i][c];
            d += v * v;
        }
        // Strictly less, so on a tie the lower colour number wins.
        if (d < best) {
            best = d;
            *number = i + 1;
        }
    }
    return 0;
}
int32_t paletteDouble(const char* name, int32_t first, int32_t n, int32_t* rgb)
{
    // Colour numbers count from 1: first 5 with n 4 ends at 8 and passes, n 5 ends at 9 and is
    // refused with rgb untouched.
    if (std::string(name) != "NORIXCOL" || first < 1 || first + n - 1 > 8) return 1;
    for (int32_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) rgb[3 * i + c] = kTable[first - 1 + i][c];
    return 0;
}

// Expanders: a picture of 1 x 1 pixel becomes a 5-word plain bitmap; any
// other needs more room than a test gives.
int32_t expandDouble(const double* e, int32_t, double* out, int32_t capacity, int32_t* length)
{
    // The upper integer of word 1 is the width, 1 in `i:0:1`. The height is not looked at, so
    // width alone decides which case fails.
    if (kv::db::highInt(e + 1) != 1) return 1;
    // Checked before the first write, so a refusal leaves both out and length as they were.
    if (capacity < 5) return 1;
    // Both words are read before out is written, so they survive if the two buffers overlap.
    const double w1 = e[1], w2 = e[2];
    // The count in a header leaves out the header itself: 4 here, 5 words in all.
    out[0] = kv::db::makeHeader(110, 4);
    out[1] = w1;
    out[2] = w2;
    out[3] = kv::db::intPair(0, 0);
    // 0x00ff00ff is the 16711935 that the jpeg case expects, which proves the pixels came from
    // this double.
    out[4] = kv::db::intPair(0x00ff00ff, 0);
    *length = 5;
    return 0;
}

class Colours : public dbtest::FigureStore {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the doubles are laid over what it sets up.
        FigureStore::SetUp();
        // Starting from the real table keeps the entries that are not replaced below.
        MaterialsApi m = kv::materials::api();
        m.bcNearestColor = nearestDouble;
        m.bcGetPaletteColors = paletteDouble;
        kv::lateTable<MaterialsApi>().install(&m);
        OutputApi o = kv::output::api();
        o.biJpegToBmp2 = expandDouble;
        o.runLengthToBitmap = expandDouble;
        kv::lateTable<OutputApi>().install(&o);
    }
};

TEST_F(Colours, RgbToNumberAndBackGivesTheTableEntry)
{
    Words s = parse("(4 0 0 0 1 0 0) (74 if:0:0.9 f:0.1:0.1)");
    int32_t changed = -1;
    // A first argument of 1 turns RGB into numbers, 0 turns numbers into RGB.
    ASSERT_EQ(a7ImportColours(1, s.data(), int32_t(s.size()), &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(dbtest::dump(s), dbtest::dump(parse("(4 0 0 0 1 0 0) (74 i:1:5 i:0:0)")));
    ASSERT_EQ(a7ImportColours(1, s.data(), int32_t(s.size()), &changed), 0);
    EXPECT_EQ(changed, 0);  // already numbers
    ASSERT_EQ(a7ImportColours(0, s.data(), int32_t(s.size()), &changed), 0);
    EXPECT_EQ(changed, 1);
    // The way back gives pure red, not 0.9, 0.1, 0.1: the round trip keeps only the table entry.
    EXPECT_EQ(dbtest::dump(s), dbtest::dump(parse("(4 0 0 0 1 0 0) (74 if:0:1 f:0:0)")));
}

TEST_F(Colours, ColoursInsideNestedBracketsAreConverted)
{
    Words s = parse("(35 (137 i:3:0) (77 i:1:6 i:0:0) (4 0 0 0 1 0 0) (138 i:0:0))");
    int32_t changed = 0;
    ASSERT_EQ(a7ImportColours(0, s.data(), int32_t(s.size()), &changed), 0);
    EXPECT_EQ(changed, 1);
    // A colour element has three words in either form, so the conversion fits in place and the
    // enclosing headers stay valid.
    EXPECT_EQ(dbtest::dump(s), dbtest::dump(parse("(35 (137 i:3:0) (77 if:0:0 f:0:1) (4 0 0 0 1 0 0) (138 i:0:0))")));
}

TEST_F(Colours, NestingLimitAndDamage)
{
    auto nested = [](int levels) {
        std::string s;
        for (int i = 0; i < levels; ++i) s += "(35 ";
        s += "(74 i:1:5 i:0:0)";
        for (int i = 0; i < levels; ++i) s += ")";
        return parse(s);
    };
    int32_t changed = 9;
    // The colour sits one level below the innermost composite; 27 composites around it are
    // accepted and 28 are refused with 4.
    Words ok = nested(27), deep = nested(28);
    EXPECT_EQ(a7ImportColours(0, ok.data(), int32_t(ok.size()), &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(a7ImportColours(0, deep.data(), int32_t(deep.size()), &changed), 4);
    // The 1 left by the call before must be reset on failure too.
    EXPECT_EQ(changed, 0);
    // The inner header claims nine words but one follows, so the walk would run past the end.
    Words past = parse("(35 h:74:9 i:1:5)");
    EXPECT_EQ(a7ImportColours(0, past.data(), int32_t(past.size()), &changed), 3);
    EXPECT_EQ(a7ImportColours(0, past.data(), 0, &changed), 2);
    Words unknown = parse("(300 1)");
    EXPECT_EQ(a7ImportColours(0, unknown.data(), 2, &changed), 3);
}

TEST_F(Colours, BitmapFiguresComeExpanded)
{
    struct Case {
        const char* what;
        std::string stream;
        int32_t capacity, status, length;
        std::string expected;
    };
    const Case cases[] = {
        {"not a bitmap", "(4 0 0 0 1 0 0)", 20, 0, 7, "(4 0 0 0 1 0 0)"},
        {"jpeg picture", "(110 i:0:1 i:1:1572864 i:-1:0 7)", 20, 0, 5,
         "(110 i:0:1 i:1:1572864 i:0:0 i:16711935:0)"},
        {"plain picture", "(110 i:0:1 i:1:1572864 i:0:0 7)", 20, 0, 5, "(110 i:0:1 i:1:1572864 i:0:0 7)"},
        // 4 x 2 pixels of 24 bits: 40 + 2 rows of 12 bytes = 64 bytes, 9 words.
        {"expanded picture does not fit", "(110 i:0:4 i:2:1572864 i:-3:0 7)", 20, 1, 9, ""},
    };
    for (const Case& c : cases) {
        const int32_t fig = write(parse(c.stream));
        Words out(static_cast<size_t>(c.capacity));
        // Starts at an impossible value, so a length that was not set shows up.
        int32_t length = -1;
        EXPECT_EQ(a7BitmapFigureImage(fig, out.data(), c.capacity, &length), c.status) << c.what;
        // Checked on failure as well: the double leaves length alone when it refuses, so the 9
        // must come from the routine under test.
        EXPECT_EQ(length, c.length) << c.what;
        if (c.status == 0) {
            out.resize(static_cast<size_t>(length));
            EXPECT_EQ(dbtest::dump(out), dbtest::dump(parse(c.expected))) << c.what;
        }
    }
}

}  // namespace colourstest
