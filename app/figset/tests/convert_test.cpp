// The converters of old text (42) and old dimension-line (147) records.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "figset/records.h"
#include "figset_fixture.h"

using namespace figtest;

namespace {

// The converters are called directly on records built by the two functions below, so the fixture
// adds nothing of its own.
class Converters : public FigSet {};

// Text parameters: flag 1, direction 3, anchor 5, height 250, width 200, spacing 20.
void putParams(double* t)
{
    // Fills three words; a 3D text keeps them at words 10 to 12, a 3D dimension line at 7 to 9.
    t[0] = ints(1, 3);
    t[1] = ints(5, 0);
    float h = 250.0f;
    // The second word mixes an int with a float, which neither ints nor floats can build, so the
    // height is copied over its upper half.
    std::memcpy(reinterpret_cast<char*>(&t[1]) + 4, &h, 4);
    t[2] = floats(200.0f, 20.0f);
}

// A 3D old text with one text word "AB".
std::vector<double> oldText3()
{
    std::vector<double> r(15, 0);
    // The header's count leaves out the header itself: 15 words give 14.
    r[0] = ints(42, 14);
    r[1] = 11, r[2] = 22, r[3] = 33;
    // A value found nowhere else in the record, so any of these words reaching the new frame would
    // show.
    for (int i = 4; i <= 9; ++i) r[static_cast<size_t>(i)] = 99;  // dropped
    putParams(&r[10]);
    // The upper half is the text's length in bytes, 2, while the text itself fills a whole word
    // with blanks.
    r[13] = ints(0, 2);
    std::memcpy(&r[14], "AB      ", 8);
    return r;
}

// A 3D old dimension line with one dimension point.
std::vector<double> oldDim3()
{
    std::vector<double> r(32, 0);
    r[0] = ints(147, 31);
    // The old record has its Y axis before its X axis, the reverse of the order in the new frame.
    r[1] = 0, r[2] = 1, r[3] = 0;  // Y axis
    r[4] = 1, r[5] = 0, r[6] = 0;  // X axis
    putParams(&r[7]);
    // From here on the values follow from the word's index, so the test can tell where each output
    // word was taken from.
    for (int i = 10; i <= 13; ++i) r[static_cast<size_t>(i)] = 100 + i;
    for (int i = 14; i <= 22; ++i) r[static_cast<size_t>(i)] = i;  // P1, P2, P3
    for (int i = 23; i <= 31; ++i) r[static_cast<size_t>(i)] = 1000 + i;
    return r;
}

TEST_F(Converters, OldTextBecomesAPlainText)
{
    const std::vector<double> s = oldText3();
    std::vector<double> out(40, 0);
    int32_t words = 0;
    ASSERT_EQ(apmcnv(s.data(), out.data(), 40, &words), 0);
    // One header, the 7 words of record 46, 12 of frame and 2 for the text's length and its
    // characters make 22.
    EXPECT_EQ(words, 22);
    EXPECT_EQ(lo(out[0]), 47);
    EXPECT_EQ(hi(out[0]), 21);
    EXPECT_EQ(lo(out[1]), 46);
    EXPECT_EQ(hi(out[1]), 6);
    EXPECT_EQ(byteAt(out[2], 0), 1);
    EXPECT_EQ(byteAt(out[2], 1), 3);
    EXPECT_EQ(byteAt(out[2], 2), 5);
    EXPECT_FLOAT_EQ(fhi(out[2]), 250.0f);
    EXPECT_FLOAT_EQ(flo(out[3]), 200.0f);
    // The source parameters have no such value; the converter supplies it.
    EXPECT_FLOAT_EQ(flo(out[4]), 90.0f);
    // The face name's length in bytes; padded to 16 it fills words 6 and 7, which is why the frame
    // starts at word 8.
    EXPECT_EQ(hi(out[5]), 13);
    // The old insertion point becomes the origin, followed by unit X, Y and Z axes.
    const double frame[12] = {11, 22, 33, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(out[static_cast<size_t>(8 + i)], frame[i]);
    EXPECT_EQ(hi(out[20]), 2);
    EXPECT_EQ(bytes(&out[21], 2), "AB");
}

TEST_F(Converters, Old2DTextDropsItsMiddleWords)
{
    std::vector<double> s(12, 0);
    // Codes of 2D records are the 3D ones plus 10000. Here the point takes 2 words and words 3 to
    // 6 are the ones dropped.
    s[0] = ints(10042, 11);
    s[1] = 5, s[2] = 6;
    putParams(&s[7]);
    s[10] = ints(0, 1);
    std::memcpy(&s[11], "Z       ", 8);
    std::vector<double> out(40, 0);
    int32_t words = 0;
    ASSERT_EQ(apmcnv(s.data(), out.data(), 40, &words), 0);
    EXPECT_EQ(lo(out[0]), 10047);
    EXPECT_EQ(words, 1 + 7 + 6 + 2);
    // In 2D the frame is 6 words: the point, then the X and Y axes with two values each.
    const double frame[6] = {5, 6, 1, 0, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(out[static_cast<size_t>(8 + i)], frame[i]);
}

TEST_F(Converters, OldDimensionBecomesALinearRecord)
{
    const std::vector<double> s = oldDim3();
    std::vector<double> out(60, 0);
    int32_t words = 0;
    ASSERT_EQ(apDimCnv(s.data(), out.data(), 60, &words), 0);
    // 1 header, 7 words of record 46, 12 of frame, 4 carried over from words 10 to 13, 9 for the
    // three points and 9 from the end of the source.
    EXPECT_EQ(words, 42);
    EXPECT_EQ(lo(out[0]), 140);
    EXPECT_EQ(hi(out[0]), 41);
    const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};  // Z = X x Y
    for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(out[static_cast<size_t>(8 + i)], frame[i]);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(out[static_cast<size_t>(20 + i)], 110 + i);
    // The first point moves behind the other two, so source words 17 to 22 come before 14 to 16.
    const double points[9] = {17, 18, 19, 20, 21, 22, 14, 15, 16};  // P2, P3, P1
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(out[static_cast<size_t>(24 + i)], points[i]);
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(out[static_cast<size_t>(33 + i)], 1023 + i);
}

TEST_F(Converters, RefusalsAndRoom)
{
    const std::vector<double> text = oldText3(), dim = oldDim3();
    std::vector<double> out(60, 4.0);
    int32_t words = 9;
    // Each converter takes only its own kind of record; the other gives 5 and a word count of 0.
    EXPECT_EQ(apmcnv(dim.data(), out.data(), 60, &words), 5);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(apOldDimConvert(text.data(), out.data(), 60, &words), 5);
    // The capacities here are each one word short of the result: 21 for 22, 41 for 42, and 6 for
    // 7.
    EXPECT_EQ(apmcnv(text.data(), out.data(), 21, &words), 1);
    EXPECT_EQ(apscnv1(dim.data(), out.data(), 41, &words), 1);
    EXPECT_EQ(apmzcnv(text.data(), out.data(), 6, &words), 1);
    // Too short for their layouts.
    std::vector<double> cut = text;
    // Only the header is shortened, so the refusal must come from its count: 11 words do not reach
    // the text's length at word 13.
    cut[0] = ints(42, 11);
    EXPECT_EQ(apmcnv(cut.data(), out.data(), 60, &words), 5);
    cut = dim;
    cut[0] = ints(147, 20);
    EXPECT_EQ(apOldDimCnv(cut.data(), out.data(), 60, &words), 5);
    // Neither a refusal nor a lack of room may leave part of a record behind.
    for (double v : out) EXPECT_EQ(v, 4.0);
    // This one writes only record 46, without the frame and the rest, and here it accepts the
    // dimension line too.
    ASSERT_EQ(apmzcnv(dim.data(), out.data(), 7, &words), 0);
    EXPECT_EQ(words, 7);
    EXPECT_EQ(lo(out[0]), 46);
}

TEST_F(Converters, InPlaceEqualsSeparate)
{
    struct Case {
        std::vector<double> source;
        int32_t (*convert)(const double*, double*, int32_t, int32_t*);
    };
    const Case cases[] = {{oldText3(), apmcnv}, {oldDim3(), apOldDimConvert}};
    for (const Case& c : cases) {
        std::vector<double> separate(80, 0);
        int32_t n = 0;
        ASSERT_EQ(c.convert(c.source.data(), separate.data(), 80, &n), 0);
        // Shift 0 writes over the source itself, shift 1 starts one word before it. Both records
        // grow, from 15 to 22 and from 32 to 42 words, so a converter that wrote before it had
        // read everything would destroy its own input.
        for (const size_t shift : {size_t{0}, size_t{1}}) {
            std::vector<double> buffer(80, 0);
            std::copy(c.source.begin(), c.source.end(), buffer.begin() + 1);
            int32_t m = 0;
            // From the later of the two starting places 79 words are left in the buffer, so this
            // capacity holds for both.
            ASSERT_EQ(c.convert(buffer.data() + 1, buffer.data() + 1 - shift, 79, &m), 0);
            ASSERT_EQ(m, n);
            EXPECT_EQ(std::memcmp(buffer.data() + 1 - shift, separate.data(), static_cast<size_t>(n) * 8), 0);
        }
    }
}

}  // namespace
