// The hatch pattern table: its text form, its compiled file and the reader
// of that file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "figset/hatching.h"
#include "figset/services.h"
#include "kvtest/tempdir.h"
#include "materials/api.h"

namespace {

// Half 0 is the first four bytes of the word, half 1 the next four. The bytes are copied out
// because a word may hold two packed 32-bit values, which no numeric conversion of the double
// would give back.
int32_t intHalf(double w, int half)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&w) + 4 * half, 4);
    return v;
}
float floatHalf(double w, int half)
{
    float v;
    std::memcpy(&v, reinterpret_cast<const char*>(&w) + 4 * half, 4);
    return v;
}

// A path that can't be opened gives an empty string and no error, so a missing file shows up only
// in what the caller checks next.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

HatchPatternTable parse(const std::string& text)
{
    HatchPatternTable t;
    int32_t bad = -1;
    // EXPECT rather than ASSERT, since a fatal assertion can't stand in a function that returns a
    // value. After a failure the caller still gets whatever the parser left in t.
    EXPECT_EQ(apHatchSourceParse(text.data(), text.size(), &t, &bad, nullptr), 0) << "line " << bad;
    return t;
}

std::vector<unsigned char> encode(const HatchPatternTable& t)
{
    std::vector<unsigned char> b;
    apHatchTableEncode(t, &b);
    return b;
}

// The place is a byte offset, not an index of int32 values, and at + 4 must not pass the end of b.
void putInt(std::vector<unsigned char>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A pattern is a header word followed by its line records. A record has seven words, the seventh
// holding 73 and k, then k words: the first with the solid or dashed mark and the number of dash
// values, the rest with the values two by two. Three values give k = 1 + 2 = 3, so the second
// pattern has 1 + 7 + 3 = 11 words.
TEST(HatchSource, LineRecordsWordForWord)
{
    const HatchPatternTable t = parse("pattern 0\nline 90 1 2 3 4 0.25\npattern 1 # kept\n"
                                      "line 0 0 0 0 3 0.13 dash 2 -1 0.5\n");
    ASSERT_EQ(t.patterns.size(), 2u);
    const std::vector<double>& a = t.patterns[0].words;
    ASSERT_EQ(a.size(), 9u);  // header, 7 words, no dash words
    // The low half numbers the pattern from 1 by its place in the text: the second pattern has 2
    // here, though both hold a single line.
    EXPECT_EQ(intHalf(a[0], 0), 1);
    EXPECT_EQ(intHalf(a[0], 1), 2);  // unit mode 0 written as 2
    EXPECT_DOUBLE_EQ(a[1], M_PI / 2);
    EXPECT_EQ(a[2], 1.0);
    EXPECT_EQ(a[5], 4.0);
    EXPECT_EQ(floatHalf(a[6], 0), 0.25f);
    EXPECT_EQ(intHalf(a[6], 1), 0);
    EXPECT_EQ(intHalf(a[7], 0), 73);
    EXPECT_EQ(intHalf(a[7], 1), 1);
    EXPECT_EQ(intHalf(a[8], 0), 1);  // solid
    EXPECT_EQ(intHalf(a[8], 1), 0);
    const std::vector<double>& b = t.patterns[1].words;
    ASSERT_EQ(b.size(), 11u);  // header, 7 words, two words for three dash values
    EXPECT_EQ(intHalf(b[0], 0), 2);
    EXPECT_EQ(intHalf(b[0], 1), 1);
    EXPECT_EQ(intHalf(b[7], 1), 3);   // k
    EXPECT_EQ(intHalf(b[8], 0), -1);  // dashed
    EXPECT_EQ(intHalf(b[8], 1), 3);
    EXPECT_EQ(floatHalf(b[9], 0), 2.0f);
    EXPECT_EQ(floatHalf(b[9], 1), -1.0f);
    EXPECT_EQ(floatHalf(b[10], 0), 0.5f);
    // An odd number of dash values leaves this half over. It has to be zero, or comparing tables
    // byte by byte would depend on leftovers.
    EXPECT_EQ(floatHalf(b[10], 1), 0.0f);
    EXPECT_STREQ(t.patterns[1].pictureName, "zhatch002");
}

TEST(HatchSource, FaultsNameTheirLine)
{
    struct Case {
        const char* text;
        int32_t line;
    } cases[] = {
        {"line 0 0 0 0 3 0.1\n", 1},                   // line before pattern
        {"pattern 2\nline 0 0 0 0 3\n", 2},            // width missing
        {"pattern 2\nline 0 0 0 0 3 0.1 dash\n", 2},   // no dash values
        {"pattern 2\nline 0 0 0 0 3 0.1 dash 1 x\n", 2},
        {"pattern 2\nline 0 0 0 0 3 0.1 dash 1 0\n", 2},
        {"pattern 2\nline 0 0 0 0 3 0.1 7\n", 2},
        {"pattern\n", 1},
        {"patterns 2\n", 1},
        {"pattern 2\n\n", 2},  // a pattern without lines
    };
    for (const Case& c : cases) {
        HatchPatternTable t;
        int32_t bad = 0;
        EXPECT_EQ(apHatchSourceParse(c.text, std::strlen(c.text), &t, &bad, nullptr), 3) << c.text;
        EXPECT_EQ(bad, c.line) << c.text;
        EXPECT_TRUE(t.patterns.empty());
    }
}

#if defined(KV_HATCH_TABLE_SHIPPED) && defined(KV_HATCH_SOURCE)
TEST(HatchTable, ShippedFileReadsBackAsItsSource)
{
    const std::string text = readFile(KV_HATCH_SOURCE);
    const HatchPatternTable source = parse(text);
    // Fatal, because entries 6 and 8 of the table are indexed further down.
    ASSERT_GE(source.patterns.size(), 12u);
    const std::string file = readFile(KV_HATCH_TABLE_SHIPPED);
    HatchPatternTable read;
    ASSERT_EQ(apHatchTableDecode(reinterpret_cast<const unsigned char*>(file.data()), file.size(), &read), 0);
    ASSERT_EQ(read.patterns.size(), source.patterns.size());
    for (size_t i = 0; i < read.patterns.size(); ++i) {
        const HatchPattern& r = read.patterns[i];
        const HatchPattern& s = source.patterns[i];
        EXPECT_EQ(r.lines, s.lines) << i;
        ASSERT_EQ(r.words.size(), s.words.size()) << i;
        // Compared as bytes: packed halves can form a NaN, which is unequal to itself when
        // compared as a double.
        EXPECT_EQ(std::memcmp(r.words.data(), s.words.data(), r.words.size() * 8), 0) << i;
        EXPECT_EQ(r.scale[0], 1.0f);
        EXPECT_EQ(r.scale[1], 1.0f);
        EXPECT_EQ(intHalf(r.words[0], 0), static_cast<int32_t>(i) + 1);
    }
    EXPECT_STREQ(read.patterns[6].pictureName, "zhatch007");

    // Loaded as the program's table, its lines come through the figure
    // settings while the materials hold no table of their own.
    ASSERT_EQ(apHatchTableLoad(KV_HATCH_TABLE_SHIPPED), 0);
    // With no materials table installed, apHatchPatterns has to answer with the table just loaded.
    kv::lateTable<MaterialsApi>().install(nullptr);
    EXPECT_EQ(apHatchPatterns()->patterns.size(), source.patterns.size());
    double out[64];
    int32_t count = 0;
    EXPECT_EQ(apHatchPatternLines(9, out, 64, &count), 0);
    // Pattern numbers count from 1, so 9 is patterns[8]. The header word is not handed out, hence
    // one word less here and the offset of 1 in the comparison.
    EXPECT_EQ(count, static_cast<int32_t>(source.patterns[8].words.size()) - 1);
    EXPECT_EQ(std::memcmp(out, source.patterns[8].words.data() + 1, static_cast<size_t>(count) * 8), 0);
    // A buffer one word too short gives 1; a number outside 1 to the table's size gives 2.
    EXPECT_EQ(apHatchPatternLines(9, out, count - 1, &count), 1);
    EXPECT_EQ(apHatchPatternLines(0, out, 64, &count), 2);
    EXPECT_EQ(apHatchPatternLines(static_cast<int32_t>(source.patterns.size()) + 1, out, 64, &count), 2);
    // The loaded table outlives the test, so it is freed before other tests of the same process
    // look at it.
    apHatchTableFree();
    EXPECT_TRUE(apHatchPatterns()->patterns.empty());
}
#endif

TEST(HatchTable, PatternOfTwentyOneLinesRoundTrips)
{
    std::string text = "pattern 2\n";
    for (int i = 0; i < 21; ++i) text += "line " + std::to_string(i * 5) + " 0 0 0 3 0.1 dash 1 -1 2 -2 3\n";
    const HatchPatternTable t = parse(text);
    ASSERT_EQ(t.patterns[0].lines, 21);
    ASSERT_EQ(t.patterns[0].words.size(), 1u + 21u * 11u);  // k = 4 for five dash values
    const std::vector<unsigned char> b = encode(t);
    HatchPatternTable r;
    ASSERT_EQ(apHatchTableDecode(b.data(), b.size(), &r), 0);
    ASSERT_EQ(r.patterns[0].words.size(), t.patterns[0].words.size());
    // The heads of a single pattern are four int32 values, 16 bytes. What remains is the 1 + 21 *
    // 11 = 232 words, so the comparison covers them all.
    EXPECT_EQ(std::memcmp(r.patterns[0].words.data(), t.patterns[0].words.data(), b.size() - 16), 0);
}

TEST(HatchTable, DamagedFilesAreRefused)
{
    // With two patterns the heads take 24 bytes and the 9 + 10 words 152, so 176 in all. The line
    // counts lie at 8 and 12, the word counts at 16 and 20, and the first line's word with 73 and
    // k at 24 + 8 * 7 = 80.
    const std::vector<unsigned char> good = encode(parse("pattern 2\nline 0 0 0 0 3 0.1\npattern 2\n"
                                                         "line 45 0 0 0 3 0.1 dash 1 -1\n"));
    // Layout: capacity, count 2, lines 1 1, words 9 10, then the words.
    struct Case {
        const char* what;
        size_t at;  // where an int32 is replaced, or SIZE_MAX
        int32_t value;
        long cut;  // bytes taken off the end (negative: added)
    } cases[] = {
        {"count above capacity", 4, 3, 0},
        {"negative count", 4, -1, 0},
        {"capacity beyond any table", 0, 1 << 30, 0},
        {"pattern of length 0", 16, 0, 0},
        {"negative length", 16, -4, 0},
        {"more lines than words", 8, 40, 0},
        {"length past the file", 20, 1000, 0},
        {"a line's attribute count past its pattern", 8 + 16 + 8 * 7 + 4, 500, 0},
        {"not a line-type attribute", 8 + 16 + 8 * 7, 74, 0},
        {"file cut short", SIZE_MAX, 0, 8},
        {"bytes left over", SIZE_MAX, 0, -8},
        {"heads only", SIZE_MAX, 0, static_cast<long>(good.size()) - 12},
    };
    for (const Case& c : cases) {
        // Each case spoils its own copy, so a refusal can be put down to that one change.
        std::vector<unsigned char> b = good;
        if (c.at != SIZE_MAX) putInt(b, c.at, c.value);
        if (c.cut > 0) b.resize(b.size() - static_cast<size_t>(c.cut));
        if (c.cut < 0) b.resize(b.size() + static_cast<size_t>(-c.cut), 0);
        HatchPatternTable t;
        EXPECT_EQ(apHatchTableDecode(b.data(), b.size(), &t), 2) << c.what;
        EXPECT_TRUE(t.patterns.empty()) << c.what;
    }
    HatchPatternTable t;
    EXPECT_EQ(apHatchTableDecode(good.data(), 0, &t), 2);
    EXPECT_EQ(apHatchTableDecode(good.data(), good.size(), &t), 0);

    // A stored unit mode of 0 reads as 2.
    std::vector<unsigned char> zero = good;
    // The words start at byte 24; 4 bytes further is the high half of the first header, its unit
    // mode.
    putInt(zero, 24 + 4, 0);
    ASSERT_EQ(apHatchTableDecode(zero.data(), zero.size(), &t), 0);
    EXPECT_EQ(intHalf(t.patterns[0].words[0], 1), 2);
}

TEST(HatchTable, LoadStatuses)
{
    kvtest::TempDir dir;
    // A file that can't be found gives 3 and a damaged one 2. Both leave the current table empty
    // rather than missing, so its patterns can still be asked for.
    EXPECT_EQ(apHatchTableLoad(dir.file("HATCHING.DAT").c_str()), 3);
    EXPECT_TRUE(apHatchTableCurrent()->patterns.empty());
    // The unnamed stream is destroyed at the end of the statement, which writes the file out
    // before the load reads it.
    std::ofstream(dir.file("bad.dat"), std::ios::binary) << "damaged!damaged!";
    EXPECT_EQ(apHatchTableLoad(dir.file("bad.dat").c_str()), 2);
    EXPECT_TRUE(apHatchTableCurrent()->patterns.empty());
    const std::vector<unsigned char> b = encode(parse("pattern 2\nline 0 0 0 0 3 0.1\n"));
    std::ofstream(dir.file("good.dat"), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    EXPECT_EQ(apHatchTableLoad(dir.file("good.dat").c_str()), 0);
    EXPECT_EQ(apHatchTableCurrent()->patterns.size(), 1u);
    apHatchTableFree();
}

}  // namespace
