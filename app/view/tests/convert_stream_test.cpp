// The display conversion of element streams: stream in, display stream out,
// expected words worked by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "attributes/api.h"
#include "convert_fixture.h"
#include "db/services.h"
#include "view/convert.h"
#include "view/displayhooks.h"
#include "view/table.h"

namespace convert_stream_test {

using namespace convert_fixture;
using kv::view::table;

struct Doubles {
    Words hatchLines;
    int32_t hatchCalls = 0;
    std::map<std::pair<int32_t, int32_t>, std::string> texts;
};
Doubles& doubles()
{
    static Doubles d;
    return d;
}

class Convert : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        doubles() = Doubles{};
        ViewServices s{};
        s.hatchListEntry = [](int32_t, double* out, int32_t cap, int32_t* words) -> int32_t {
            ++doubles().hatchCalls;
            const Words& l = doubles().hatchLines;
            if (static_cast<int32_t>(l.size()) > cap) return 1;
            std::memcpy(out, l.data(), l.size() * 8);
            *words = static_cast<int32_t>(l.size());
            return 0;
        };
        awSetViewServices(&s);
        AttributesApi f{};
        f.ARGIDAT = [](int32_t element, int32_t item, int32_t, void* buffer, int32_t capacity,
                       int32_t* length) -> int32_t {
            const auto it = doubles().texts.find({element, item});
            if (it == doubles().texts.end()) return 44;
            if (static_cast<int32_t>(it->second.size()) > capacity) return 1;
            std::memcpy(buffer, it->second.data(), it->second.size());
            *length = static_cast<int32_t>(it->second.size());
            return 0;
        };
        kv::lateTable<AttributesApi>().install(&f);
    }
    void TearDown() override
    {
        kv::db::setFigureServices(nullptr);
        aoSetProjectedFlag(0);
        Drawing::TearDown();
    }
    struct Out {
        int32_t status = 0;
        Words words;
    };
    static Out convert(const Words& in, int32_t capacity = 400, int32_t window = 0, int32_t mode = 0)
    {
        Out o;
        o.words.assign(static_cast<size_t>(capacity) + 4, -7.0);
        int32_t written = -3, resume = 0;
        o.status = aogpz1(window, mode, 0, in.data(), static_cast<int32_t>(in.size()), o.words.data(), capacity,
                          &written, &resume);
        if (o.status == 0) o.words.resize(static_cast<size_t>(written));
        return o;
    }
};

Words patternHatch() { return {ints(136, 3), ints(7, 0), 1.0, 2.0}; }

TEST_F(Convert, PlainStreamsAndHatchingInModeOneNeedNothing)
{
    const Words plain = cat({line3(0, 0, 1, 1), {ints(26, 2), 5.0, 6.0}, line3(2, 2, 3, 3)});
    Words out(64, -7.0);
    int32_t written = -3, resume = 0;
    EXPECT_EQ(aogpz1(0, 0, 0, plain.data(), int32_t(plain.size()), out.data(), 64, &written, &resume), -1);
    EXPECT_EQ(written, -3);
    for (double w : out) EXPECT_EQ(w, -7.0);
    // Hatch conversion mode 1 (the start value) leaves hatchings alone.
    const Words hatched = cat({line3(0, 0, 1, 1), patternHatch(), {ints(134, 1), ints(3, 0)}});
    EXPECT_EQ(convert(hatched).status, -1);
    EXPECT_EQ(doubles().hatchCalls, 0);
    // A pitch member while the conversion mode word is 0 stays as stored.
    aoSetConvMode(0);
    EXPECT_EQ(convert({ints(132, 2), 1.0, 2.0}).status, -1);
}

TEST_F(Convert, PatternHatchingCarriesItsLinesThroughTwentySets)
{
    aoSetHatchConv(0);
    doubles().hatchLines = {1.5, 2.5};
    auto nest = [](int32_t levels) {
        Words s = patternHatch();
        for (int32_t i = 0; i < levels; ++i) {
            Words outer{ints(35, int32_t(s.size()))};
            outer.insert(outer.end(), s.begin(), s.end());
            s = outer;
        }
        return s;
    };
    const Out o = convert(cat({nest(20), line3(0, 0, 1, 1)}));
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.words.size(), 20 + 6 + 7u);
    for (int32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(lo(o.words[size_t(i)]), 35);
        EXPECT_EQ(hi(o.words[size_t(i)]), 6 + 19 - i) << i;  // grown by the two line words
    }
    EXPECT_EQ(lo(o.words[20]), 130);
    EXPECT_EQ(hi(o.words[20]), 5);
    EXPECT_EQ(lo(o.words[21]), 0);  // the entry number is taken out
    EXPECT_EQ(o.words[22], 1.0);
    EXPECT_EQ(o.words[24], 1.5);
    EXPECT_EQ(o.words[25], 2.5);
    EXPECT_EQ(lo(o.words[26]), 5);
    // A 21st level cannot be opened.
    EXPECT_EQ(convert(nest(21)).status, 1);
    EXPECT_EQ(azerr, 1);
    // A missing hatch-list entry fails with 1.
    awSetViewServices(nullptr);
    kv::view::setElementHooks(nullptr);
    EXPECT_EQ(convert(patternHatch()).status, 1);
}

TEST_F(Convert, OneWordOfTheOutputStaysFree)
{
    aoSetHatchConv(0);
    const Words in = cat({line3(0, 0, 1, 1), patternHatch()});  // 11 words, no lines appended
    EXPECT_EQ(convert(in, 11).status, 1);
    const Out o = convert(in, 12);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.words.size(), 11u);
}

TEST_F(Convert, DamagedCountsAreRefused)
{
    aoSetHatchConv(0);
    const Words cases[] = {
        {ints(5, 9), 1.0},                                  // past the stream
        {ints(35, 2), ints(136, 3), ints(7, 0), 1.0, 2.0},  // past its set
        {ints(5, -1)},                                      // negative count
        {ints(49, 2), 1.0, 2.0},                            // union shorter than its head
    };
    for (const Words& c : cases) EXPECT_EQ(convert(c).status, 8);
}

Words boxedText(std::initializer_list<std::pair<int32_t, int32_t>> refs)
{
    Words e(17, 0.0);
    e[1] = ints(0, 0);  // t = 0: the text word is word 16
    e[16] = ints(0, -1);
    for (auto [id, item] : refs) e.push_back(ints(id, item));
    e[0] = ints(44, int32_t(e.size()) - 1);
    return e;
}

TEST_F(Convert, AttributeReferencesBecomeOneText)
{
    doubles().texts[{501, 1}] = "first";
    doubles().texts[{502, 2}] = "second";
    const Out o = convert(cat({boxedText({{501, 1}, {502, 2}}), line3(0, 0, 1, 1)}));
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.words.size(), 19u + 7u);
    EXPECT_EQ(lo(o.words[0]), 44);
    EXPECT_EQ(hi(o.words[0]), 18 - 2 + 2);
    EXPECT_EQ(hi(o.words[16]), 13);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&o.words[17]), 16), std::string("first\r\nsecond\0\0\0", 16));
    EXPECT_EQ(lo(o.words[19]), 5);
    // An unknown item fails the element; with the edit preview on nothing is filled.
    EXPECT_EQ(convert(boxedText({{503, 1}})).status, 44007);
    aoSetEditPreview(1);
    EXPECT_EQ(convert(boxedText({{503, 1}})).status, -1);
}

TEST_F(Convert, A2DScreenUnionOpensAfterItsTwoCoordinateAnchor)
{
    // A 2D memo: the union's anchor is (10002, 2) x y, three words, and the
    // box after it starts with two singles, no count.
    float wh[2] = {4096.0f, 8192.0f};
    double sizes = 0;
    std::memcpy(&sizes, wh, sizeof sizes);
    const Words memo = {ints(10050, 2), sizes, 0.0};
    const Words plain = cat({{ints(10049, 3 + 3), ints(10002, 2), 1.0, 2.0}, memo});
    EXPECT_EQ(convert(plain).status, -1);
    // With an element to convert inside, the union keeps its anchor and its
    // count covers what it holds after the conversion.
    doubles().texts[{501, 1}] = "first";
    const Words boxed = boxedText({{501, 1}});
    const Out o = convert(cat({{ints(10049, int32_t(3 + boxed.size())), ints(10002, 2), 1.0, 2.0}, boxed}));
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.words.size(), 4u + 18u);
    EXPECT_EQ(lo(o.words[0]), 10049);
    EXPECT_EQ(hi(o.words[0]), 21);
    EXPECT_EQ((Words(o.words.begin() + 1, o.words.begin() + 4)), (Words{ints(10002, 2), 1.0, 2.0}));
    EXPECT_EQ(lo(o.words[4]), 44);
}

TEST_F(Convert, SetMembersExpandIntoTheirLineAndPitchMembers)
{
    // Common block: words 1-5 (e = 1); members from word 6: a pitch member,
    // a plain line that is dropped, then a line member.
    const Words set = {ints(133, 5 + 6 + 7 + 5),
                       ints(9, 1),
                       11,
                       12,
                       13,
                       14,
                       ints(132, 5),
                       21,
                       22,
                       31,
                       32,
                       33,
                       ints(5, 6),
                       0,
                       0,
                       0,
                       1,
                       1,
                       1,
                       ints(159, 4),
                       41,
                       51,
                       52,
                       53};
    Words out(64, -7.0);
    int32_t written = 0;
    ASSERT_EQ(aoSetMemberExpand(set.data(), int32_t(set.size()), out.data(), 64, &written), 0);
    const Words expected = {ints(159, 6), 41, ints(9, 1), 11, 12, 13, 14, ints(132, 7),
                            21,           22, ints(9, 1), 11, 31, 32, 33};
    ASSERT_EQ(written, int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(std::memcmp(&out[i], &expected[i], 8), 0) << i;
    EXPECT_EQ(aoSetMemberExpand(set.data(), int32_t(set.size()), out.data(), 10, &written), 1);
    const Words none = line3(0, 0, 1, 1);
    EXPECT_EQ(aoSetMemberExpand(none.data(), 7, out.data(), 64, &written), 2);
    // In the converter the set member becomes its members.
    const Out o = convert(set);
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.words.size(), expected.size());
    EXPECT_EQ(lo(o.words[0]), 159);
}

// A point member placing part f at origin (x, y, z) with unit axes and scales.
Words pointMember(int32_t f, double x, double y, double z)
{
    return {ints(100, 17), ints(f, 0), x, y, z, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 99.0};
}

TEST_F(Convert, PointMembersInSectionWindowsFollowTheSightLineTest)
{
    kindTables();
    ASSERT_EQ(fake(1, 3, 9), 1);
    ASSERT_EQ(fake(2, 3, 1), 2);
    table().viewFrame[0] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};  // the plane z = 0
    // A part: its section record in relation 27, its figure in relation 5,
    // a line from (-1, 0, -1) to (1, 0, 1) that crosses the plane.
    const int32_t part = figure(2), crossing = part;
    link(part, 27, figure(1), 0);
    link(part, 5, composite({ints(5, 6), -1, 0, -1, 1, 0, 1}), 0);

    int32_t result = 0;
    EXPECT_EQ(aowbchk(2, pointMember(part, 0, 0, 0).data(), &result), 0);
    EXPECT_EQ(result, 1);  // a plan window: not a section view
    EXPECT_EQ(aowbchk(1, pointMember(part, 0, 0, 50).data(), &result), 0);
    EXPECT_EQ(result, 3);  // the bounding sphere lies above the plane
    EXPECT_EQ(aowbchk(1, pointMember(part, 0, 0, 0.5).data(), &result), 0);
    EXPECT_EQ(result, 4);  // the part's own box reaches the plane from half a unit away
    EXPECT_EQ(aowbchk(1, pointMember(figure(1), 0, 0, 0).data(), &result), 0);
    EXPECT_EQ(result, 2);  // no placed part
    EXPECT_EQ(aowbchk(1, pointMember(crossing, 5, 6, 0).data(), &result), 0);
    EXPECT_EQ(result, 4);

    const Words far = cat({line3(0, 0, 1, 1), pointMember(part, 0, 0, 50)});
    Out o = convert(far, 400, 1);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.words.size(), 7u);  // the member is gone

    o = convert(pointMember(crossing, 5, 6, 0), 400, 1);
    ASSERT_EQ(o.status, 0);
    const Words expected = {ints(10100, 10), ints(crossing, 0), 5, 6, 1, 0, 0, 1, 1, 1, 99.0};
    ASSERT_EQ(o.words.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(std::memcmp(&o.words[i], &expected[i], 8), 0) << i;
    EXPECT_EQ(aoGetProjectedFlag(), 1);
    // Without a window members are not tested.
    EXPECT_EQ(convert(pointMember(crossing, 5, 6, 0)).status, -1);
}

// A value text measuring figure f from point (x, y, 0), followed by a text
// holding the format.
Words valueText(int32_t f, double x, double y, const std::string& format, bool wide = false)
{
    Words text(15, 0.0);
    text[1] = ints(0, 0);
    text[2] = ints(wide ? 0x8 : 0, 0);
    const size_t words = (format.size() + 7) / 8;
    text.resize(15 + words, 0.0);
    std::memcpy(&text[15], format.data(), format.size());
    text[14] = ints(0, int32_t(format.size()));
    text[0] = ints(47, int32_t(text.size()) - 1);
    return cat({{ints(148, 4), ints(f, 0), x, y, 0}, text});
}

std::string textOf(const Words& out)
{
    const int32_t length = hi(out[14]);
    return std::string(reinterpret_cast<const char*>(&out[15]), size_t(length));
}

TEST_F(Convert, ValueTextsShowTheMeasuredValue)
{
    kindTables();
    const int32_t measured = composite({ints(5, 6), 0, 0, 0, 10, 0, 0});
    struct Case {
        std::string format;
        std::string shown;
    };
    const Case cases[] = {
        {"", "12.50"},
        {"%.1f mm", "12.5 mm"},
        {"%8.3f", "  12.500"},
        {"%-6.0f|", "12    |"},
        {"%e", "1.250000e+01"},
        {"100%% at %g", "100% at 12.5"},
        {"%s", "?"},
        {"%n", "?"},
        {"%f%f", "?"},
        {"%d", "?"},
        {"%*f", "?"},
        {"%.9999f", "?"},
        {"50%", "?"},
    };
    for (const Case& c : cases) {
        const Words in = valueText(measured, 5, 12.5, c.format);
        Words out(64, 0.0);
        int32_t n = 0;
        ASSERT_EQ(aogpz1Twin(in.data(), int32_t(in.size()), out.data(), 64, &n), 0) << c.format;
        EXPECT_EQ(textOf(out), c.shown) << c.format;
        EXPECT_EQ(n, 15 + int32_t((c.shown.size() + 7) / 8));
        EXPECT_EQ(lo(out[0]), 47);
        EXPECT_EQ(hi(out[0]), n - 1);
    }
    // 16-bit text: the format and the result are UTF-16 units.
    const std::string wideFormat("%\0.\0002\0f\0", 8);
    const Words in = valueText(measured, 5, 12.5, wideFormat, true);
    Words out(64, 0.0);
    int32_t n = 0;
    ASSERT_EQ(aogpz1Twin(in.data(), int32_t(in.size()), out.data(), 64, &n), 0);
    EXPECT_EQ(textOf(out), std::string("1\0002\0.\0005\0000\0", 10));
    // In the converter the value text and its text become the one text.
    const Out o = convert(cat({valueText(measured, 5, 12.5, ""), line3(0, 0, 1, 1)}));
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.words.size(), 16u + 7u);
    EXPECT_EQ(textOf(o.words), "12.50");
    // The figure commands nest the text inside the value text after its
    // point: the same text, and the element after it is kept.
    Words nested = valueText(measured, 5, 12.5, "%.1f mm");
    nested[0] = ints(148, int32_t(nested.size()) - 1);
    int32_t nn = 0;
    ASSERT_EQ(aogpz1Twin(nested.data(), int32_t(nested.size()), out.data(), 64, &nn), 0);
    EXPECT_EQ(textOf(out), "12.5 mm");
    const Out on = convert(cat({nested, line3(0, 0, 1, 1)}));
    ASSERT_EQ(on.status, 0);
    ASSERT_EQ(on.words.size(), 16u + 7u);
    EXPECT_EQ(textOf(on.words), "12.5 mm");
    EXPECT_EQ(lo(on.words[16]), lo(line3(0, 0, 1, 1)[0]));
    // A nested text running past its value text is refused.
    Words over = nested;
    over[0] = ints(148, 6);
    EXPECT_EQ(aogpz1Twin(over.data(), int32_t(over.size()), out.data(), 64, &nn), 8);
    // Errors: not a value text, an unreadable figure, no room for the text.
    const Words plain = line3(0, 0, 1, 1);
    EXPECT_EQ(aogpz1Twin(plain.data(), 7, out.data(), 64, &n), 3);
    const Words lost = valueText(0, 5, 12.5, "");
    EXPECT_EQ(aogpz1Twin(lost.data(), int32_t(lost.size()), out.data(), 64, &n), 4);
    const Words fits = valueText(measured, 5, 12.5, "");
    EXPECT_EQ(aogpz1Twin(fits.data(), int32_t(fits.size()), out.data(), 14, &n), 1);
}

TEST(ValueFormat, OnlyOneFloatingConversion)
{
    struct Case {
        const char* format;
        int32_t room;
        const char* out;  // nullptr: refused
    };
    const Case cases[] = {
        {"%.2f", 20, "3.14"},    {"%+08.3f", 20, "+003.142"},   {"% .1e", 20, " 3.1e+00"},
        {"%#.0f", 20, "3."},     {"%lf", 20, "3.141593"},       {"pi", 20, "pi"},
        {"%%", 20, "%"},         {"%.2f", 3, nullptr},          {"%s", 20, nullptr},
        {"%x", 20, nullptr},     {"%.2f%.2f", 20, nullptr},     {"%", 20, nullptr},
        {"%1234f", 20, nullptr}, {"%-+ #0-+ #0f", 20, nullptr}, {"%hf", 20, nullptr},
    };
    for (const Case& c : cases) {
        char out[32] = {};
        const int32_t r = aoFormatValue(c.format, int32_t(std::strlen(c.format)), 0, 3.14159265, out, c.room);
        if (!c.out) {
            EXPECT_EQ(r, -1) << c.format;
            continue;
        }
        EXPECT_EQ(r, int32_t(std::strlen(c.out))) << c.format;
        EXPECT_EQ(std::string(out, size_t(std::max(r, 0))), c.out) << c.format;
    }
}

}  // namespace convert_stream_test
