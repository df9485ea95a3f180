/*
 * Pins the exact text of the dump routines, down to the padding. The fixture puts the channel on
 * the debugger output, and run returns what a single dump wrote there, so most tests are tables of
 * calls and expected lines. The later tests lay out raw bytes and check the word tables, which
 * show the same memory as integers, reals and text; their expected numbers hold for a
 * little-endian machine, and two-byte characters are Shift-JIS.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "diag_support.h"
#include "hlwaz/diag.h"

namespace {

class Dumps : public testing::Test {
protected:
    void SetUp() override { diagtest::resetChannel(); }
    std::string run(const std::function<void()>& dump) {
        // Drops what earlier calls left, so the result holds the text of this dump alone.
        debugger.take();
        dump();
        return debugger.take();
    }
    diagtest::DebugCapture debugger;
};

// Longer than the 255 bytes of text that a dump shows.
const std::string k300(300, 'x');

}  // namespace

TEST_F(Dumps, ScalarAndArrayLines) {
    const int32_t ints[] = {1, -2};
    const int64_t longs[] = {-1, 3};
    const float floats[] = {-0.25f};
    const double doubles[] = {-1234.5};
    const double points2[] = {1, 2, 3, 4};
    const double points3[] = {0.5, -0.5, 10};
    struct Case { std::function<void()> dump; const char* lines; };
    // Integers are right-aligned in ten columns, and a longer one such as -2147483648 widens the
    // field instead of being cut. Floats take ten columns and doubles fifteen, both with six
    // decimals. The last two numbers of m_azcoutn are item length and item count: in "ab\0def" the
    // NUL ends only the first item, and the second still starts at byte 3.
    const Case kCases[] = {
        {[] { m_azcout("a", "b c"); }, "a = b c\n"},
        {[] { m_aziout1("n", 42); }, "n =         42\n"},
        {[] { m_aziout1("n", -2147483647 - 1); }, "n = -2147483648\n"},
        {[&] { m_aziout("v", ints, 2); }, "v[0] =          1\nv[1] =         -2\n"},
        {[] { m_azxout1("x", -1); }, "x = 0xffffffff\n"},
        {[] { m_azxout1("x", 255); }, "x = 0xff\n"},
        {[] { m_azllout1("l", int64_t{1} << 40); }, "l = 1099511627776\n"},
        {[&] { m_azllout("l", longs, 2); }, "l[0] = -1\nl[1] = 3\n"},
        {[] { m_azxxout1("p", 0xDEADBEEF00ull); }, "p = 0xdeadbeef00\n"},
        {[] { m_azrout1("r", 1.5f); }, "r =   1.500000\n"},
        {[&] { m_azrout("r", floats, 1); }, "r[0] =  -0.250000\n"},
        {[] { m_azdout1("d", 2.0); }, "d =        2.000000\n"},
        {[&] { m_azdout("d", doubles, 1); }, "d[0] =    -1234.500000\n"},
        {[&] { m_az2out("p", points2, 2); }, "p[0] =        1.000000,        2.000000\np[1] =        3.000000,        4.000000\n"},
        {[&] { m_az3out("q", points3, 1); }, "q[0] =        0.500000,       -0.500000,       10.000000\n"},
        {[] { m_azcoutn("s", "abcdefgh", 3, 2); }, "s[0] = abc\ns[1] = def\n"},
        {[] { m_azcoutn("s", "ab\0def", 3, 2); }, "s[0] = ab\ns[1] = def\n"},
    };
    // The index is the only label a failing case has, since a lambda cannot be printed usefully.
    for (size_t i = 0; i < std::size(kCases); ++i) EXPECT_EQ(run(kCases[i].dump), kCases[i].lines) << "case " << i;
}

TEST_F(Dumps, EmptyArraysWriteNothing) {
    const int32_t ints[] = {1};
    const double doubles[] = {1};
    // A negative count acts like zero: not even the name is written. m_azzout differs, as it
    // writes its header for a count of 0.
    for (int32_t count : {0, -3}) {
        EXPECT_EQ(run([&] { m_aziout("v", ints, count); }), "");
        EXPECT_EQ(run([&] { m_azdout("v", doubles, count); }), "");
        EXPECT_EQ(run([&] { m_az3out("v", doubles, count); }), "");
        EXPECT_EQ(run([&] { m_azcoutn("v", "a", 1, count); }), "");
        EXPECT_EQ(run([&] { m_azaout("v", ints, count); }), "");
    }
}

TEST_F(Dumps, TextLengthsAreClippedToTheShownRange) {
    struct Case { const char* text; int32_t length; std::string shown; };
    const Case kCases[] = {
        {"abcdef", 3, "abc"},
        {"ab\0cd", 5, "ab"},   // a NUL ends the text early
        {"abc", 0, ""},
        {"abc", -4, ""},       // below the range: nothing
        {k300.c_str(), 255, std::string(255, 'x')},
        {k300.c_str(), 300, std::string(255, 'x')},  // above the range: 255 bytes
    };
    // The line is written even when no text is shown: length -4 gives "t = " and a newline.
    for (const auto& c : kCases)
        EXPECT_EQ(run([&] { m_azcout1("t", c.text, c.length); }), "t = " + c.shown + "\n") << c.length;

    // Items are spaced by the length asked for, not by the clipped one. The second starts at byte
    // 300 and is all y; a step of 255 would begin it with 45 x.
    const std::string twoLong = k300 + std::string(300, 'y');
    EXPECT_EQ(run([&] { m_azcoutn("s", twoLong.c_str(), 300, 2); }),
              "s[0] = " + std::string(255, 'x') + "\ns[1] = " + std::string(255, 'y') + "\n");
    // A negative length empties the items but does not reduce their number.
    EXPECT_EQ(run([&] { m_azcoutn("s", "abc", -1, 2); }), "s[0] = \ns[1] = \n");
}

TEST_F(Dumps, LongNamesAreNotCut) {
    const std::string name(600, 'n');
    EXPECT_EQ(run([&] { m_aziout1(name.c_str(), 1); }), name + " =          1\n");
}

TEST_F(Dumps, FourByteWordsShowPairsAndText) {
    // 'A'; then 0x80 (no character) completing the double 0xBFF0008000000041;
    // "あA"; "ABC"; 0xFD (no character) without a partner.
    const unsigned char bytes[] = {0x41, 0, 0, 0, 0x80, 0x00, 0xF0, 0xBF, 0x82, 0xA0, 0x41, 0,
                                   0x41, 0x42, 0x43, 0, 0xFD, 0, 0, 0};
    int32_t words[5];
    // Copying the bytes avoids reading a char array through an int32_t pointer, which the aliasing
    // rules forbid.
    std::memcpy(words, bytes, sizeof words);
    // An even entry shows the double made of its own word and the next, with the next as the high
    // half; odd entries show none. Words 0 and 1 give 0xBFF0008000000041, about -1.000122. Entry 3
    // has text but no double, so blanks hold the column. Entries 1 and 4 begin with a byte that is
    // no character and end after the integer.
    EXPECT_EQ(run([&] { m_azaout("w", words, 5); }),
              "w[ 0] =           65    -1.000122e+00  A\n"
              "w[ 1] =  -1074790272\n"
              "w[ 2] =      4300930    2.142613e-307  あA\n"
              "w[ 3] =      4407873                   ABC\n"
              "w[ 4] =          253\n");
    // The last word of an odd count has no partner for a double.
    EXPECT_EQ(run([&] { m_azaout("w", words, 1); }), "w[ 0] =           65                   A\n");
}

TEST_F(Dumps, EightByteWordTable) {
    const std::string header =
        " DataType          Long[0]       Long[1]            Double                16進数"
        "              Float[0]    Float[1]       Char\n";
    // Headers at 0 and 0 + 1 + 2 = 3. The text column: "あい", blank, DEL,
    // half-width ｱ, blank for NUL; blanked pairs 0x8540, 0x81AD, 0x8397 with
    // 0xEAA4 kept; a lead byte before a non-trail byte and a lead byte last
    // in the word are blanks.
    const unsigned char bytes[] = {0x41, 0x42, 0x43, 0x44, 0x02, 0x00, 0x00, 0x00,
                                   0x82, 0xA0, 0x82, 0xA2, 0x20, 0x7F, 0xB1, 0x00,
                                   0x85, 0x40, 0x81, 0xAD, 0xEA, 0xA4, 0x83, 0x97,
                                   0x41, 0x09, 0xE0, 0x20, 0x88, 0x9F, 0x42, 0x81};
    int64_t words[4];
    std::memcpy(words, bytes, sizeof words);
    // The # marks a header word, whose second long is the number of words that follow it: entry 0
    // holds 2, so the next header is entry 3. The hex column prints each long from its high half,
    // giving 4443 4241 for the bytes 41 42 43 44, while the text column keeps memory order. In
    // entry 3 the tab, the unpaired 0xE0 and the final 0x81 each become one blank, so the columns
    // stay aligned.
    EXPECT_EQ(run([&] { m_azzout("e", words, 4); }),
              header +
              "#e[  0]   [  1145258561             2 ],[        0.000000 ],[  781.035217    0.000000 ],"
              "[ 4443 4241  0000 0002 ],[ ABCD     ]\n"
              " e[  1]   [ -1568497534      11632416 ],[        0.000000 ],[  -0.000000    0.000000 ],"
              "[ a282 a082  00b1 7f20 ],[ あい \x7f\xb1  ]\n"
              " e[  2]   [ -1384038267   -1752980246 ],[       -0.000000 ],[  -0.000000   -0.000000 ],"
              "[ ad81 4085  9783 a4ea ],[     \xea\xa4   ]\n"
              "#e[  3]   [   551553345   -2126340216 ],[       -0.000000 ],[   0.000000   -0.000000 ],"
              "[ 20e0 0941  8142 9f88 ],[ A   \x88\x9f" "B  ]\n");
    EXPECT_EQ(run([&] { m_azzout("e", words, 0); }), header);
}

TEST_F(Dumps, EightByteWordIsThreeWrites) {
    std::vector<std::string> writes;
    // The fixture's capture joins all text together, so this sink stores each write separately to
    // make the boundaries visible.
    auto previous = kvsys::setDebugSink([&](std::string_view t) { writes.emplace_back(t); });
    const int64_t word = 0;
    m_azzout("z", &word, 1);
    // The sink refers to the local vector, so it must be replaced before the vector goes out of
    // scope.
    kvsys::setDebugSink(std::move(previous));
    // The header is the first of the four writes; the word itself takes the other three. The
    // assertion also guards the indexing below.
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[3], "\n");
    EXPECT_EQ(writes[2].substr(0, 2), "[ ");
}
