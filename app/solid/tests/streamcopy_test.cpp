// Stream copies without attributes and with closed point lists, eps 0.001.
#include "solid/streamcopy.h"
#include "solidtest.h"

namespace soltest {
namespace streamcopy_tests {

using kv::solid::streamcopy::classOf;
using kv::solid::streamcopy::Routine;

class StreamCopy : public SolidTest {};

// Each routine has its own table, so the same code needs a row for each: 49 is 10400 for Zdel but
// 10100 for Gpx1, while 74 is 1078 for both. Some rows sit side by side to pin where a class ends,
// such as Zdel 219 (10100) and 220 (0), or 10154 (2154) and 10155 (0).
TEST_F(StreamCopy, ClassTables)
{
    struct Case {
        Routine r;
        int32_t code;
        uint16_t cls;
    };
    const Case cases[] = {
        {Routine::Zdel, 0, 0},         {Routine::Zdel, 5, 10100},      {Routine::Zdel, 8, 10100},
        {Routine::Zdel, 25, 1025},     {Routine::Zdel, 35, 10400},     {Routine::Zdel, 31, 10600},
        {Routine::Zdel, 49, 10400},    {Routine::Zdel, 74, 1078},      {Routine::Zdel, 137, 10800},
        {Routine::Zdel, 138, 10900},   {Routine::Zdel, 42, 11000},     {Routine::Zdel, 153, 11100},
        {Routine::Zdel, 114, 10100},   {Routine::Zdel, 116, 1127},     {Routine::Zdel, 176, 1109},
        {Routine::Zdel, 219, 10100},   {Routine::Zdel, 220, 0},        {Routine::Zdel, 10074, 0},
        {Routine::Zdel, 10068, 10400}, {Routine::Zdel, 10116, 1127},   {Routine::Zdel, 10130, 1130},
        {Routine::Zdel, 10154, 2154},  {Routine::Zdel, 10155, 0},      {Routine::Gpx1, 8, 10108},
        {Routine::Gpx1, 9, 10109},     {Routine::Gpx1, 10014, 10114},  {Routine::Gpx1, 15, 10115},
        {Routine::Gpx1, 49, 10100},    {Routine::Gpx1, 68, 10100},     {Routine::Gpx1, 113, 1113},
        {Routine::Gpx1, 114, 1130},    {Routine::Gpx1, 116, 10100},    {Routine::Gpx1, 123, 1123},
        {Routine::Gpx1, 134, 1134},    {Routine::Gpx1, 153, 1153},     {Routine::Gpx1, 158, 1153},
        {Routine::Gpx1, 151, 11100},   {Routine::Gpx1, 218, 0},        {Routine::Gpx1, 10068, 0},
        {Routine::Gpx1, 10116, 10100}, {Routine::Gpx1, 10150, 2130},   {Routine::Gpx1, 10136, 2136},
        {Routine::Gpx1, 10158, 2153},  {Routine::Gpx1, 10156, 0},      {Routine::Gpx1, 74, 1078},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classOf(c.r, c.code), c.cls) << (c.r == Routine::Zdel ? "a8zdel " : "a8gpx1 ") << c.code;
}

// Runs a8zdel and returns exactly the words it reported, so callers can compare whole streams.
// When a failure is expected it returns an empty stream.
Words zdel(const Words& s, int32_t expectStatus = 0)
{
    // a8zdel takes no capacity, so the buffer has to be large enough beforehand: the input's size
    // plus four spare words.
    Words out(s.size() + 4, -1);
    // The -1 start value shows that a failing call leaves the written count alone.
    int32_t written = -1;
    EXPECT_EQ(a8zdel(s.data(), size32(s), out.data(), &written), expectStatus);
    if (expectStatus != 0) {
        EXPECT_EQ(written, -1);
        return {};
    }
    out.resize(static_cast<size_t>(written));
    return out;
}

TEST_F(StreamCopy, ZdelDropsAttributes)
{
    const Words line1 = StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).build();
    const Words line2 = StreamBuilder().seg({1, 0, 0}, {2, 0, 0}).build();
    // A set holding a line, a colour and a line.
    const Words set = StreamBuilder().open(35).append(StreamBuilder().seg({0, 0, 0}, {1, 0, 0})).colourNo(3)
                          .seg({1, 0, 0}, {2, 0, 0}).close().build();
    const Words out = zdel(set);
    // The set is 1 + 7 + 3 + 7 = 18 words; without the three-word colour record 15 remain, and the
    // set's own count falls from 17 to 14.
    ASSERT_EQ(out.size(), set.size() - 3);
    EXPECT_EQ(codeOf(out.data()), 35);
    EXPECT_EQ(countOf(out.data()), countOf(set.data()) - 3);
    EXPECT_EQ(Words(out.begin() + 1, out.begin() + 8), line1);
    EXPECT_EQ(Words(out.begin() + 8, out.end()), line2);

    // A push bracket enclosing three records goes with them.
    const Words bracket = StreamBuilder()
                              .push(137, [](StreamBuilder& b) { b.colourNo(1).lineType(2).lineWidth(0.5f); })
                              .append(StreamBuilder().seg({0, 0, 0}, {1, 0, 0}))
                              .push(138, [](StreamBuilder&) {})
                              .build();
    // The 137 record's count covers its three attribute records, so they are dropped with it, and
    // the empty 138 record goes too.
    EXPECT_EQ(zdel(bracket), line1);

    // A face: header, its polyline, its three-word tail, count recomputed.
    const Words face = StreamBuilder().faceN(25, 8, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}).build();
    Words faceWithColour = face;
    {
        const Words colour = StreamBuilder().colourNo(4).build();
        // The colour goes between the face's header and its polyline, so it is a member of the
        // face and not a record beside it.
        faceWithColour.insert(faceWithColour.begin() + 1, colour.begin(), colour.end());
        // The header must count the inserted words, 13 + 3 = 16, or the face would end three words
        // early and cut off its tail.
        faceWithColour[0] = kv::db::makeHeader(25, countOf(face.data()) + 3);
    }
    // Equality with the plain face also checks the header, whose count must be back at 13.
    EXPECT_EQ(zdel(faceWithColour), face);
}

TEST_F(StreamCopy, ZdelFailures)
{
    // Code 10074 has class 0 in the Zdel table.
    const Words twoD = StreamBuilder().seg(0, 0, 1, 1).element(10074, {StreamBuilder::ints(1, 2), StreamBuilder::ints(0)}).build();
    zdel(twoD, 2);
    EXPECT_EQ(azerr, 2);
    Words pastEnd = StreamBuilder().open(35).seg({0, 0, 0}, {1, 0, 0}).close().build();
    // The set really holds 7 words after its header; a count of 40 reaches beyond the stream.
    pastEnd[0] = kv::db::makeHeader(35, 40);
    zdel(pastEnd, 2);
    // Old layouts: the converter's room report is 1, other failures 7.
    const Words oldDim = StreamBuilder().record(151, {0, 0, 0}).build();
    zdel(oldDim, 7);
    // A converter result of 2 comes out of a8zdel as status 1.
    services_.apDimCnv = [](const double*, double*, int32_t, int32_t*) { return int32_t{2}; };
    install();
    zdel(oldDim, 1);
    // This converter succeeds: it replaces the four-word record 151 with a two-word record 140.
    services_.apDimCnv = [](const double*, double* out, int32_t room, int32_t* words) {
        if (room < 2) return int32_t{1};
        out[0] = kv::db::makeHeader(140, 1), out[1] = 9;
        *words = 2;
        return int32_t{0};
    };
    install();
    const Words converted = zdel(oldDim);
    ASSERT_EQ(converted.size(), 2u);
    EXPECT_EQ(codeOf(converted.data()), 140);
}

TEST_F(StreamCopy, Gpx1ClosesPointLists)
{
    struct Case {
        const char* what;
        std::vector<double> values;
        // Words the closing point adds: 0 when the end is within eps of the start, otherwise one
        // point of three coordinates.
        int32_t added;
    };
    const Case cases[] = {
        {"end 0.0005 from the start", {0, 0, 0, 10, 0, 0, 10, 10, 0, 0.0005, 0, 0}, 0},
        {"end 0.002 from the start", {0, 0, 0, 10, 0, 0, 10, 10, 0, 0.002, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        // The list sits inside a set so that a closing point has to raise both counts: in the
        // second case the list's goes from 12 to 15 and the set's from 13 to 16.
        const Words s = StreamBuilder().open(35).poly(8, c.values).close().build();
        Words out(64, 0);
        int32_t written = -1;
        ASSERT_EQ(a8gpx1(s.data(), size32(s), out.data(), 64, &written), 0) << c.what;
        EXPECT_EQ(written, size32(s) + c.added) << c.what;
        EXPECT_EQ(countOf(out.data()), countOf(s.data()) + c.added) << c.what;
        EXPECT_EQ(countOf(out.data() + 1), 12 + c.added) << c.what;
        // The closing point repeats the list's first point.
        if (c.added) expectNear({out.begin() + written - 3, out.begin() + written}, {0, 0, 0}, c.what);
    }
    // A 2D list of kind 14 (stride 4) and no room for the closing point.
    const Words tex = StreamBuilder().poly(10014, {0, 0, 0, 0, 5, 0, 1, 0, 5, 5, 1, 1}).build();
    Words out(64, 0);
    int32_t written = -1;
    ASSERT_EQ(a8gpx1(tex.data(), size32(tex), out.data(), 64, &written), 0);
    // Three points of four values plus a header make 13 words; the closing point repeats all four
    // values of the first, giving 17.
    EXPECT_EQ(written, size32(tex) + 4);
    // A capacity of 16 is one word short of that.
    EXPECT_EQ(a8gpx1(tex.data(), size32(tex), out.data(), size32(tex) + 3, &written), 1);
    EXPECT_EQ(azerr, 1);
    // Attributes are kept.
    const Words attrs = StreamBuilder().colourNo(2).push(137, [](StreamBuilder& b) { b.colourNo(3); }).build();
    // Unlike a8zdel, this routine copies the colour and the push record word for word.
    ASSERT_EQ(a8gpx1(attrs.data(), size32(attrs), out.data(), 64, &written), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + written), attrs);
}

// The containers a8gpx1 walks as two members and a tail: a curve record
// 20 holding two lists, the first closed late.
TEST_F(StreamCopy, Gpx1TwoMembersThenTail)
{
    StreamBuilder b;
    // The first list ends at (0, 1, 0), away from its start, and the second ends on its start (0,
    // 0, 1). With the eight raw words the record is 1 + 10 + 10 + 8 = 29 words.
    b.open(20).poly(8, {0, 0, 0, 1, 0, 0, 0, 1, 0}).poly(8, {0, 0, 1, 1, 0, 1, 0, 0, 1}).raw({1, 2, 3, 4, 5, 6, 7, 8}).close();
    const Words s = b.build();
    Words out(64, 0);
    int32_t written = -1;
    ASSERT_EQ(a8gpx1(s.data(), size32(s), out.data(), 64, &written), 0);
    EXPECT_EQ(written, size32(s) + 3);  // the first list closed, the second already was
    EXPECT_EQ(countOf(out.data()), written - 1);
    // The tail must arrive unchanged although the point added to the first list moves it three
    // words along.
    expectNear({out.begin() + written - 8, out.begin() + written}, {1, 2, 3, 4, 5, 6, 7, 8}, "tail");
}

}  // namespace streamcopy_tests
}  // namespace soltest
