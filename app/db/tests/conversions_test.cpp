// Element-set conversions: texts into boxed texts, dimension lines into
// dimension extensions.
#include "db/conversions.h"
#include "db/services.h"
#include "dbtest.h"

namespace {

using namespace dbtest;
using kv::db::headerCode32;
using kv::db::headerCount;

// A text frame 10 wide and 2.5 high, corners counter-clockwise.
int32_t textCorners(const double* element, double* corners)
{
    // The element's own code picks the layout: four (x, y, z) triples, or four (x, y) pairs for a
    // 2D text.
    const bool flat = kv::db::is2DCode(headerCode32(element));
    const double c3[12] = {0, 0, 0, 10, 0, 0, 10, 2.5, 0, 0, 2.5, 0};
    const double c2[8] = {0, 0, 10, 0, 10, 2.5, 0, 2.5};
    // Copies just the 8 or 12 values of the chosen layout, so a 2D caller needs room for no more
    // than 8.
    std::memcpy(corners, flat ? c2 : c3, flat ? sizeof c2 : sizeof c3);
    return 0;
}
int32_t intOption(int32_t number, int32_t* value)
{
    // Options 0 to 37 exist here; outside that range value stays untouched. Options 31 and 32 get
    // four different bytes, so the dimension test can tell which option and which byte of it ended
    // up in the format word.
    if (number < 0 || number > 37) return 1;
    *value = number == 31 ? 0x1234 : number == 32 ? 0x5678 : 0;
    return 0;
}

// Runs the conversions on the shipped tables, with the two services above standing in for text
// geometry and options. A test may take the services away again, as SetUp installs them afresh for
// the next one.
class Conversions : public ShippedTables {
protected:
    void SetUp() override
    {
        ShippedTables::SetUp();
        const FigureServices services{textCorners, intOption};
        kv::db::setFigureServices(&services);
    }
    void TearDown() override { kv::db::setFigureServices(nullptr); }

    struct Result {
        int32_t status, count;
        Words words;
    };
    using Convert = int32_t (*)(const double*, int32_t, double*, int32_t, int32_t*);
    // Without a capacity the output gets 64 words more than the input, enough for the growth in
    // these tests. A given capacity is used exactly, which is how the too-small case is made.
    static Result run(Convert f, const Words& in, int32_t capacity = -1)
    {
        // Filled with -7 so that words the conversion skipped differ from real output.
        Words out(static_cast<size_t>(capacity < 0 ? in.size() + 64 : capacity), -7.0);
        int32_t n = -1;
        const int32_t r = f(in.data(), static_cast<int32_t>(in.size()), out.data(), static_cast<int32_t>(out.size()), &n);
        // A count left at -1 becomes an empty result instead of a huge size.
        out.resize(static_cast<size_t>(std::max(n, 0)));
        return {r, n, out};
    }
};

const char* kAttr = "( 46 if:512:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH )";  // form byte 1 = 2

TEST_F(Conversions, TextBecomesBoxedText)
{
    const Words in = parse(std::string("( 47 ") + kAttr + " 0 0 0 1 0 0 0 1 0 0 0 1 i:7:5 s:HELLO )");
    const auto r = run(a7Conv47to44, in);
    ASSERT_EQ(r.status, 0);
    // Three things change: the attribute's 512 (2 in byte 1) becomes 768 (3 in byte 1), the box 10
    // by 2.5 goes in after the frame, and the 7 before the text length becomes 65536.
    const Words expect = parse("( 44 ( 46 if:768:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 10 2.5 "
                               "i:65536:5 s:HELLO )");
    EXPECT_EQ(r.words, expect) << dump(r.words);
    // Two more words, the width and height of the box.
    EXPECT_EQ(headerCount(r.words.data()), headerCount(in.data()) + 2);
    // The 2D form: a frame of 6, the same box.
    const auto flat = run(a7Conv47to44, sample(10047));
    ASSERT_EQ(flat.status, 0);
    EXPECT_EQ(headerCode32(flat.words.data()), 10044);
    // Six attribute words and six frame values follow the header, which puts the box at words 13
    // and 14.
    EXPECT_EQ(flat.words[13], 10);
    EXPECT_EQ(flat.words[14], 2.5);
}

TEST_F(Conversions, NestedTextsAreFoundButNotInsideBrackets)
{
    const std::string text = std::string("( 47 ") + kAttr + " 0 0 0 1 0 0 0 1 0 0 0 1 i:0:5 s:HELLO )";
    // The same text stands twice, once in a composite and once between 137 and 138. The 137
    // element carries the size of the bracketed text, so it is computed rather than typed in.
    const Words in = parse("( 48 ( 74 i:1:3 ) " + text + " ) ( 137 i:" +
                           std::to_string(parse(text).size()) + ":0 ) " + text + " ( 138 i:0:0 )");
    const auto r = run(a7Conv47to44, in);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.count, static_cast<int32_t>(in.size()) + 2) << "one text converted";
    // Word 0 is the composite's header and words 1 and 2 are the 74 element, so the text starts at
    // word 3.
    EXPECT_EQ(headerCode32(r.words.data() + 3), 44) << "the composite's text";
    EXPECT_EQ(headerCount(r.words.data()), headerCount(in.data()) + 2) << "the composite grows with it";
    // One past the composite is the 137 element; its two words are skipped to reach the bracketed
    // text.
    EXPECT_EQ(headerCode32(r.words.data() + 1 + headerCount(r.words.data()) + 2), 47) << "inside the bracket";
}

TEST_F(Conversions, DimensionLinesAreWrappedOnce)
{
    struct Case {
        int32_t code;
        std::string text;
    };
    const Case cases[] = {{140, "%f"}, {141, "%f°"}, {10142, "φ%f"}, {143, "ｒ%f"}};
    for (const Case& c : cases) {
        const Words in = sample(c.code);
        const auto r = run(a7Conv140to149, in);
        ASSERT_EQ(r.status, 0) << c.code;
        EXPECT_EQ(headerCode32(r.words.data()), c.code > 10000 ? 10149 : 149);
        // The old header now counts as content, and a format word and a text word follow: three
        // more.
        EXPECT_EQ(headerCount(r.words.data()), headerCount(in.data()) + 3);
        EXPECT_EQ(Words(r.words.begin() + 1, r.words.begin() + 1 + static_cast<long>(in.size())), in);
        // The format word is read byte by byte, its lower four bytes first, which relies on
        // little-endian storage.
        const unsigned char* format = reinterpret_cast<const unsigned char*>(&r.words[in.size() + 1]);
        EXPECT_EQ(format[0] | format[1], 0);
        EXPECT_EQ(format[2], 0x78) << "low byte of option 32";
        EXPECT_EQ(format[3], 0x34) << "low byte of option 31";
        // The length is in bytes, not characters: "ｒ%f" has three characters but 5 bytes in UTF-8.
        EXPECT_EQ(kv::db::highInt(&r.words[in.size() + 1]), static_cast<int32_t>(c.text.size()));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.words[in.size() + 2]), c.text.size()), c.text);
        const auto again = run(a7Conv140to149, r.words);
        EXPECT_EQ(again.status, 2) << "nothing left to wrap";
    }
    // Guards the encoding of this source: φ must be two bytes, or the texts above would not be the
    // UTF-8 they stand for.
    EXPECT_EQ(std::string("φ%f").size(), 4u);
}

TEST_F(Conversions, FailuresLeaveTheStream)
{
    // No text at all: 2, in place unchanged.
    Words lines = parse("( 4 0 0 0 1 1 0 ) ( 4 0 0 0 2 2 0 )");
    const Words before = lines;
    int32_t n = -1;
    // Input and output are the same buffer here, so a write before the failure would show in the
    // comparison below.
    EXPECT_EQ(a7Conv47to44(lines.data(), 14, lines.data(), 14, &n), 2);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(lines, before);
    // In place without room for the longer result: 1, unchanged.
    Words text = sample(47);
    const Words textBefore = text;
    // The capacity equals the input size, two words short of what the boxed text needs.
    EXPECT_EQ(a7Conv47to44(text.data(), static_cast<int32_t>(text.size()), text.data(),
                           static_cast<int32_t>(text.size()), &n),
              1);
    EXPECT_EQ(text, textBefore);
    // A count past the end of the stream: 2.
    Words cut = sample(47);
    kv::db::setHeaderCount(&cut[0], kv::db::headerCount(cut.data()) + 1);
    EXPECT_EQ(run(a7Conv47to44, cut).status, 2);
    // A text whose word 1 is not a text attribute: 3.
    EXPECT_EQ(run(a7Conv47to44, parse("( 47 ( 4 0 0 0 1 1 0 ) 0 0 0 1 0 0 0 1 0 0 0 1 i:0:0 )")).status, 3);
    // Without the text geometry no box can be measured: 4.
    kv::db::setFigureServices(nullptr);
    // Comes last because the services are gone from here on.
    EXPECT_EQ(run(a7Conv47to44, sample(47)).status, 4);
    EXPECT_EQ(azerr, 4);
}

TEST_F(Conversions, PerElementRoutinesWorkOnRanges)
{
    Words range = sample(4);
    const Words& dim = sample(10140);
    range.insert(range.end(), dim.begin(), dim.end());
    auto r = run(a7WrapDimension, range);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.count, static_cast<int32_t>(range.size()) + 3);
    // A range without a dimension reports 2, the same as the stream routine with nothing to
    // convert.
    EXPECT_EQ(run(a7WrapDimension, sample(4)).status, 2);
    // One spare word where the box needs two.
    EXPECT_EQ(run(a7TextToBoxedText, sample(47), static_cast<int32_t>(sample(47).size()) + 1).status, 1);
}

TEST(FigureServicesTable, EmptyEntriesGiveTheCallersFailure)
{
    kv::db::setFigureServices(nullptr);
    // With no table set the reference is still valid and its entries are null, so callers can test
    // an entry without testing the table.
    const FigureServices& s = kv::db::figureServices();
    EXPECT_EQ(s.textCorners, nullptr);
    EXPECT_EQ(s.intOption, nullptr);
    double corners[12];
    int32_t value = 0;
    // The wrapper answers 1 in place of calling through the null entry.
    EXPECT_EQ(kv::db::serviceTextCorners(nullptr, corners), 1);
    EXPECT_EQ(kv::db::serviceIntOption(31, &value), 1);
}

}  // namespace
