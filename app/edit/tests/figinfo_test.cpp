// The figure information rows of small streams under the shipped
// element-kind tables: point groups collapsed and expanded, 2D points,
// colours, dash lists, nested records, damaged streams, and the write-back
// of numbers and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "edit/figinfo.h"
#include "hlwaz/status.h"
#include "kvtest/streambuilder.h"

namespace {

using kvtest::StreamBuilder;

// Shared fixture: a test puts a stream into s, calls build to fill rows, then reads the result
// through label and value. The rows hold byte addresses into s, so a different stream needs a new
// build before its rows mean anything.
class FigInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The kind tables must be in place before build can interpret a stream. A fatal assertion
        // in SetUp also keeps the test body from running without them.
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        rows = std::make_unique<FigInfoRowsState>();
    }
    // The tables are not owned by the fixture and would outlive it, so they are cleared here and
    // the next test starts from its own load.
    void TearDown() override { kv::db::clearKindTables(); }

    std::string label(int32_t r) const
    {
        char t[96];
        c7FigInfoLabel(rows.get(), r, t, sizeof t);
        return t;
    }
    // Formats the row from the present contents of s, so a repetition chosen with c7FigInfoRepeat
    // or a write by c7FigInfoPut shows up without another build.
    std::string value(int32_t r, int32_t decimals = 1) const
    {
        char t[256];
        c7FigInfoValueText(rows.get(), s.data(), static_cast<int32_t>(s.size()), r, decimals, t, sizeof t);
        return t;
    }
    // Passing 0 collapses a point group to one set of coordinate rows, 1 lists every point. Rows
    // are refilled from the start, so one test may build repeatedly.
    int32_t build(int32_t expanded)
    {
        return c7FigInfoRows(expanded, s.data(), static_cast<int32_t>(s.size()), rows.get());
    }
    // Coordinate k of point i is 10 * (i + 1) + k, so each value tells where it came from: 32 is
    // the third coordinate of the third point. The stream is one head word plus points * d words.
    static std::vector<double> polyline(int32_t code, int32_t points, int32_t d)
    {
        std::vector<double> p;
        for (int32_t i = 0; i < points; ++i)
            for (int32_t k = 0; k < d; ++k) p.push_back(10.0 * (i + 1) + k);
        StreamBuilder b;
        b.record(code, p);
        return b.build();
    }

    std::vector<double> s;
    std::unique_ptr<FigInfoRowsState> rows;
};

TEST_F(FigInfo, ACollapsedPointGroupShowsOnePointAndChoosesAnother)
{
    s = polyline(6, 4, 3);
    ASSERT_EQ(build(0), 0);
    // One row for the element itself and three for x, y and z, although the stream holds four
    // points.
    ASSERT_EQ(rows->count, 4);
    EXPECT_EQ(rows->kind[0], 14);
    EXPECT_EQ(rows->firstCode, 6);
    EXPECT_EQ(label(1), "Pｘ");
    EXPECT_EQ(label(2), "P ｙ");
    EXPECT_EQ(label(3), "P ｚ");
    ASSERT_LT(rows->number[1], 0);
    // A negative number marks a row of a collapsed group and gives the group's position counted
    // from 1, so -1 refers to group[0].
    const int32_t g = -rows->number[1];
    EXPECT_EQ(rows->group[g - 1][1], 4);  // repetitions
    EXPECT_EQ(rows->group[g - 1][0], 1);  // fixed stride
    EXPECT_EQ(value(1), "10.0");
    EXPECT_EQ(c7FigInfoRepeat(s.data(), static_cast<int32_t>(s.size()), rows.get(), 1, 3), 0);
    EXPECT_EQ(value(1), "30.0");
    EXPECT_EQ(value(3), "32.0");
    // The group has only four points, so asking for the fifth returns 4 and the third stays
    // chosen, as the unchanged 30.0 shows.
    EXPECT_EQ(c7FigInfoRepeat(s.data(), static_cast<int32_t>(s.size()), rows.get(), 1, 5), 4);
    EXPECT_EQ(value(1), "30.0");
}

TEST_F(FigInfo, EachElementOfAStreamHasItsOwnGroups)
{
    StreamBuilder b;
    b.record(6, std::vector<double>{10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42});
    b.record(6, std::vector<double>{50, 51, 52, 70, 71, 72});
    s = b.build();
    ASSERT_EQ(build(0), 0);
    ASSERT_EQ(rows->count, 8);
    ASSERT_LT(rows->number[1], 0);
    ASSERT_LT(rows->number[5], 0) << "the second polyline's point group";
    EXPECT_NE(rows->number[1], rows->number[5]);
    EXPECT_EQ(rows->group[-rows->number[1] - 1][1], 4);
    EXPECT_EQ(rows->group[-rows->number[5] - 1][1], 2);
    // Addresses are byte offsets from the start of the whole stream: the first polyline takes 1 +
    // 12 words, and the second one's head word adds 8 bytes, giving 112.
    EXPECT_EQ(rows->address[5], 8 * 13 + 8);
    EXPECT_EQ(value(5), "50.0");
    EXPECT_EQ(c7FigInfoRepeat(s.data(), static_cast<int32_t>(s.size()), rows.get(), 5, 2), 0);
    EXPECT_EQ(value(5), "70.0");
    EXPECT_EQ(value(7), "72.0");
    // Choosing a point in the second group must leave the first group's choice alone.
    EXPECT_EQ(value(1), "10.0");
    // Expanded, the second polyline's rows are numbered from 1 again.
    ASSERT_EQ(build(1), 0);
    int32_t second = 0;
    // Kind 14 is the element's own row. Starting at 1 skips the first polyline's, so the one found
    // belongs to the second.
    for (int32_t r = 1; r < rows->count; ++r)
        if (rows->kind[r] == 14) second = r;
    ASSERT_GT(second, 0);
    EXPECT_EQ(rows->number[second], 0) << "the element's own row";
    EXPECT_EQ(rows->number[second + 1], 1);
}

TEST_F(FigInfo, AnExpandedGroupNumbersEveryPointAnd2dPointsHaveTwoRows)
{
    s = polyline(6, 3, 3);
    ASSERT_EQ(build(1), 0);
    ASSERT_EQ(rows->count, 10);
    const std::vector<std::string> expected = {"P  1ｘ", "P  1 ｙ", "P  1 ｚ", "P  2ｘ", "P  2 ｙ",
                                               "P  2 ｚ", "P  3ｘ", "P  3 ｙ", "P  3 ｚ"};
    for (int32_t r = 1; r < 10; ++r) EXPECT_EQ(label(r), expected[static_cast<size_t>(r - 1)]) << r;
    EXPECT_EQ(value(9), "32.0");

    s = polyline(10006, 3, 2);
    ASSERT_EQ(build(0), 0);
    ASSERT_EQ(rows->count, 3);
    EXPECT_EQ(rows->kind[1], 7);
    EXPECT_EQ(rows->kind[2], 8);
}

TEST_F(FigInfo, ColoursAndDashListsGetTheirOwnRows)
{
    StreamBuilder b;
    // TYPE is 4 bytes, the three floats follow it unaligned.
    b.element(74, {StreamBuilder::intFloat(1, 0.5f), StreamBuilder::floats(0.25f, 1.0f)});
    s = b.build();
    ASSERT_EQ(build(0), 0);
    // The element row, TYPE and three colour parts. After the 8-byte head, TYPE lies at byte 8 and
    // the floats at 12, 16 and 20, so R and B are not on word boundaries.
    ASSERT_EQ(rows->count, 5);
    EXPECT_EQ(label(2).substr(label(2).size() - 3), "(R)");
    EXPECT_EQ(label(3).substr(label(3).size() - 3), "(G)");
    EXPECT_EQ(label(4).substr(label(4).size() - 3), "(B)");
    EXPECT_EQ(value(2, 2), "0.50");
    EXPECT_EQ(value(3, 2), "0.25");
    EXPECT_EQ(value(4, 2), "1.00");

    // A hatching whose line type is a dash list of three dashes.
    using W = StreamBuilder;
    std::vector<W::Word> payload = {W::ints(1, 2), W::ints(5, 0)};
    for (int i = 0; i < 6; ++i) payload.push_back(W::real(i == 3 ? 1 : 0));  // origin, X axis
    payload.push_back(W::floats(1, 1));                                    // scales
    for (int i = 0; i < 5; ++i) payload.push_back(W::real(0));             // angle, offsets, pitches
    payload.push_back(W::ints(0, 0));                                      // width, zero
    // Head of the nested record: 73 with a count of three words, which are the next three pushed.
    // The last float of the third only fills up its word, since three dashes need one and a half
    // words.
    payload.push_back(W::ints(73, 3));
    payload.push_back(W::ints(-1, 3));
    payload.push_back(W::floats(5.0f, -2.0f));
    payload.push_back(W::floats(1.0f, 0));
    StreamBuilder h;
    h.element(130, payload);
    s = h.build();
    ASSERT_EQ(build(0), 0);
    int32_t info = -1;
    for (int32_t r = 0; r < rows->count; ++r)
        if (std::string(rows->name[r]) == "線種情報") info = r;
    ASSERT_GE(info, 0);
    // The dashes end the stream, so exactly three rows follow the heading row.
    ASSERT_EQ(rows->count, info + 4);
    EXPECT_EQ(rows->kind[info], 14);
    // The sign of each length picks the name: 5 and 1 are positive and give 実, -2 is negative and
    // gives 空.
    const char* const signs[3] = {"実", "空", "実"};
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(std::string(rows->name[info + 1 + k]), signs[k]) << k;
        EXPECT_EQ(rows->kind[info + 1 + k], 4);
        EXPECT_EQ(rows->level[info + 1 + k], rows->level[info] + 1);
    }
}

TEST_F(FigInfo, DamagedStreamsGiveNoRowBeyondTheirEnd)
{
    // A count running past the stream, a negative count, a text length past
    // its element: rows stop, nothing is read outside.
    for (int32_t count : {50, -3}) {
        StreamBuilder b;
        b.element(6, {StreamBuilder::real(1), StreamBuilder::real(2), StreamBuilder::real(3)});
        s = b.build();
        // The builder writes a correct count, so the head word is overwritten afterwards. Only
        // three words follow it, which makes both 50 and -3 impossible.
        int32_t head[2] = {6, count};
        std::memcpy(&s[0], head, 8);
        ASSERT_EQ(build(0), 0);
        EXPECT_EQ(rows->count, 0) << count;
    }
    StreamBuilder t;
    // The text claims 9999 bytes while the element holds only eight after the length, so no text
    // row (kind 6) may appear.
    t.element(73, {StreamBuilder::ints(1, 9999), StreamBuilder::ints(0x41414141, 0)});
    s = t.build();
    ASSERT_EQ(build(0), 0);
    for (int32_t r = 0; r < rows->count; ++r) EXPECT_NE(rows->kind[r], 6) << r;
}

TEST_F(FigInfo, NumbersAreWrittenInPlaceWithTheWordsThatHoldThem)
{
    s = polyline(6, 2, 3);
    ASSERT_EQ(build(1), 0);
    const double v = 77.5;
    int32_t words = static_cast<int32_t>(s.size()), from = 0, to = 0;
    // In the expanded rows of a single polyline, row r lies in word r, so row 5 is the second
    // point's y, 21 before the write. The capacity equals the current length because replacing a
    // number needs no extra room.
    EXPECT_EQ(c7FigInfoPut(rows.get(), s.data(), &words, words, 5, &v, 8, &from, &to), 0);
    EXPECT_EQ(s[5], 77.5);
    EXPECT_EQ(words, 7);
    EXPECT_EQ(to, 5);
    EXPECT_LE(from, 5);
    EXPECT_GE(from, 4);
    const float f = 1;
    // A size other than the number's 8 bytes is refused with 1, and so is row 0, which is the
    // element itself and has no value to write.
    EXPECT_EQ(c7FigInfoPut(rows.get(), s.data(), &words, words, 5, &f, 4, &from, &to), 1);
    EXPECT_EQ(c7FigInfoPut(rows.get(), s.data(), &words, words, 0, &v, 8, &from, &to), 1);
}

// A boxed text inside a bracket: growing the text by a word shifts what
// follows and raises the enclosing counts; shrinking it back restores the
// stream; a same-size text rewrites from the length word on.
TEST_F(FigInfo, TextsMoveTheRestAndTheEnclosingCounts)
{
    // Builds a text element whose characters come last, directly after the word holding their
    // length. For eight characters that is 22 words: the head and a payload of 21.
    auto text = [](const std::string& t) {
        StreamBuilder b;
        std::vector<StreamBuilder::Word> payload;
        payload.push_back(StreamBuilder::ints(46, 4));  // the settings record
        for (int i = 0; i < 4; ++i) payload.push_back(0);
        for (int i = 0; i < 12; ++i) payload.push_back(StreamBuilder::real(i == 3 || i == 7 || i == 11 ? 1 : 0));
        payload.push_back(StreamBuilder::real(10));
        payload.push_back(StreamBuilder::real(5));
        payload.push_back(StreamBuilder::ints(0, static_cast<int32_t>(t.size())));
        // Characters fill whole words, with zeros after the end: 8 bytes take one word, 10 take
        // two.
        std::vector<char> bytes(((t.size() + 7) / 8) * 8, 0);
        std::copy(t.begin(), t.end(), bytes.begin());
        for (size_t i = 0; i < bytes.size(); i += 8) {
            StreamBuilder::Word w;
            std::memcpy(&w, bytes.data() + i, 8);
            payload.push_back(w);
        }
        b.element(44, payload);
        return b.build();
    };
    const std::vector<double> inner = text("ABCDEFGH");
    const std::vector<double> after = polyline(5, 2, 3);
    // A bracket holding the text, then a segment after it.
    s.clear();
    double bracket[2];
    // The bracket's second word carries the length of its contents in words, 22 here, so it has to
    // follow any change in the text's size.
    int32_t h[4] = {137, 1, static_cast<int32_t>(inner.size()), 0};
    std::memcpy(bracket, h, 16);
    s.assign(bracket, bracket + 2);
    s.insert(s.end(), inner.begin(), inner.end());
    s.insert(s.end(), after.begin(), after.end());
    const std::vector<double> original = s;
    ASSERT_EQ(build(0), 0);
    int32_t textRow = -1;
    for (int32_t r = 0; r < rows->count; ++r)
        if (rows->kind[r] == 6) textRow = r;
    ASSERT_GE(textRow, 0);
    EXPECT_EQ(value(textRow), "ABCDEFGH");

    // Spare words behind the stream give the text room to grow. From here on words holds the used
    // length and s.size() the capacity.
    s.resize(s.size() + 10);
    int32_t words = static_cast<int32_t>(original.size()), from = 0, to = 0;
    const std::string longer = "ABCDEFGHIJ";
    ASSERT_EQ(c7FigInfoPut(rows.get(), s.data(), &words, static_cast<int32_t>(s.size()), textRow, longer.data(),
                           static_cast<int32_t>(longer.size()), &from, &to),
              0);
    // A change of length moves everything behind the text, so from is -1 instead of the start of a
    // changed range.
    EXPECT_EQ(from, -1);
    EXPECT_EQ(words, static_cast<int32_t>(original.size()) + 1);
    EXPECT_EQ(value(textRow), longer);
    int32_t head[2];
    std::memcpy(head, &s[2], 8);
    EXPECT_EQ(head[0], 44);
    // The head's count leaves out the head word itself, so it goes from 21 to 22 with the added
    // text word.
    EXPECT_EQ(head[1], static_cast<int32_t>(inner.size()) - 1 + 1);
    // The segment after it moved by one word, whole.
    EXPECT_TRUE(std::equal(after.begin(), after.end(), s.begin() + (words - static_cast<int32_t>(after.size()))));

    const std::string back = "ABCDEFGH";
    // Uses the same rows without a new build, so the earlier growth must have left them fit for
    // another write. Comparing with the original afterwards also covers the bracket's length and
    // the segment.
    ASSERT_EQ(c7FigInfoPut(rows.get(), s.data(), &words, static_cast<int32_t>(s.size()), textRow, back.data(),
                           static_cast<int32_t>(back.size()), &from, &to),
              0);
    EXPECT_EQ(words, static_cast<int32_t>(original.size()));
    EXPECT_TRUE(std::equal(original.begin(), original.end(), s.begin()));

    const std::string same = "ZYXWVUTS";
    ASSERT_EQ(c7FigInfoPut(rows.get(), s.data(), &words, static_cast<int32_t>(s.size()), textRow, same.data(), 8,
                           &from, &to),
              0);
    // The row's address points at the characters. Here they are in word 23 and their length in
    // word 22, so the reported range is 22 to 23.
    const int32_t at = rows->address[textRow];
    EXPECT_EQ(from, at / 8 - 1);
    EXPECT_EQ(to, at / 8);
    // No room to grow: refused, nothing changed.
    const std::vector<double> before(s.begin(), s.begin() + words);
    // Forty characters need five words where one is in use. The capacity passed is the used
    // length, so the call returns 2 even though s itself has spare words.
    const std::string big(40, 'x');
    EXPECT_EQ(c7FigInfoPut(rows.get(), s.data(), &words, words, textRow, big.data(), 40, &from, &to), 2);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), s.begin()));
}

}  // namespace
