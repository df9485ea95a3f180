// The attribute records of pens and line types, and the text edits of the
// JWC conversion, word by word and byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "jww/jwcconvert.h"

namespace {

// Reads one 32-bit half of an 8-byte word: half 0 is its first four bytes, half 1 the next four.
// The memcpy avoids reading a double through a pointer to another type.
int32_t intAt(const double* w, int half)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4 * half, 4);
    return v;
}
float floatAt(const double* w, int half)
{
    float v;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4 * half, 4);
    return v;
}

TEST(JwcConvert, PensGiveTheirColoursAndOthersWhite)
{
    // Pens 0, 9 and -3 lie outside the coloured range and must come out white, not index past a
    // table.
    struct Case {
        int32_t pen;
        float r, g, b;
    } cases[] = {
        {1, 0, 1, 1}, {2, 1, 1, 1}, {3, 0, 1, 0}, {4, 1, 1, 0}, {5, 1, 0, 1},
        {6, 0, 0, 1}, {7, 0, 0, 1}, {0, 1, 1, 1}, {9, 1, 1, 1}, {-3, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pen);
        // The colour record fills three words: two header halves, a zero half, then red, green and
        // blue as floats packed across the last two words.
        double w[3];
        bjcPenColour(c.pen, w);
        EXPECT_EQ(intAt(&w[0], 0), 74);
        EXPECT_EQ(intAt(&w[0], 1), 2);
        EXPECT_EQ(intAt(&w[1], 0), 0);
        EXPECT_EQ(floatAt(&w[1], 1), c.r);
        EXPECT_EQ(floatAt(&w[2], 0), c.g);
        EXPECT_EQ(floatAt(&w[2], 1), c.b);
    }
}

TEST(JwcConvert, LineTypesAreWrittenByTheirTable)
{
    // Types 0 and 12 stand for numbers outside the table and fall back to 1. Several types share a
    // number, as 5 and 6 both give 4.
    const int32_t written[][2] = {{1, 1}, {2, 3}, {3, 2}, {4, 6}, {5, 4}, {6, 4},
                                  {7, 7}, {8, 7}, {9, 8}, {0, 1}, {12, 1}};
    for (const auto& [jwc, number] : written) {
        double w[2];
        bjcLineType(jwc, w);
        EXPECT_EQ(intAt(&w[0], 0), 73);
        EXPECT_EQ(intAt(&w[0], 1), 1);
        EXPECT_EQ(intAt(&w[1], 0), number) << jwc;
        EXPECT_EQ(intAt(&w[1], 1), 0);
    }
}

TEST(JwcConvert, SquareMetresAndTrailingDots)
{
    struct Square {
        std::string in, out;
    } squares[] = {
        {"12.5m^u2", "12.5㎡"},
        {"12.5ｍ^u2", "12.5㎡"},
        {"m^u2m^u2", "㎡㎡"},
        {"m^u", "m^u"},
        {"ｍ^u", "ｍ^u"},
        // The trail byte of a double-byte character is no "m" ("ノ" is 0x83 0x6D).
        {"ノ^u2", "ノ^u2"},
    };
    for (const Square& c : squares) {
        std::string t = c.in;
        // The edit works in place and returns the new length. The string keeps its old size, so
        // only the first n bytes are compared.
        const int32_t n = bjcSquareMetre(t.data(), int32_t(t.size()));
        EXPECT_EQ(t.substr(0, size_t(n)), c.out) << c.in;
    }
    // The returned length is in bytes, but before and after count characters: "寸法・・" goes from 4
    // to 2, although each character takes two bytes. The half-width dot \xA5 counts as one too.
    struct Dots {
        std::string in, out;
        int32_t before, after;
    } dots[] = {
        {"寸法・・", "寸法", 4, 2}, {"A\xA5\xA5", "A", 3, 1}, {"A・ ・", "A・ ", 4, 3},  // stops at the blank
        {"・・", "", 2, 0},         {"寸法", "寸法", 2, 2},
    };
    for (const Dots& c : dots) {
        std::string t = c.in;
        int32_t before = -1, after = -1;
        const int32_t n = bjcTrimDots(t.data(), int32_t(t.size()), &before, &after);
        EXPECT_EQ(t.substr(0, size_t(n)), c.out) << c.in;
        EXPECT_EQ(before, c.before) << c.in;
        EXPECT_EQ(after, c.after) << c.in;
    }
}

}  // namespace
