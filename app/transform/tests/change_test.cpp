// The change buffer and the point insertion and deletion: the stream
// changed in place, every enclosing count following, and the class table
// still the walk of the stream with pick ids and slots on their rows.
#include <gtest/gtest.h>

#include <vector>

#include "editstate_fixture.h"
#include "hlwaz/status.h"
#include "kvtest/elementtext.h"
#include "transform/change.h"

namespace change_cases {

using transformtest::EditState;
using transformtest::Row;

std::vector<double> parse(const char* text) { return kvtest::ElementText::parse(text); }
int32_t countAt(const std::vector<double>& s, size_t w)
{
    int32_t v[2];
    std::memcpy(v, &s[w], 8);
    return v[1];
}

// A composite curve holding a polyline of 3 points (words 1-10) and a
// segment (words 11-17).
constexpr const char* kComposite = "( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) )";
constexpr const char* kFourPoints = "( 6 0 0 0 1 0 0 2 0 0 2 1 0 )";

class Change : public EditState {
protected:
    int32_t change(int32_t index, const std::vector<double>& element, int32_t capacity = 2000)
    {
        return bqbchg(buffer.data(), capacity, &length(), index, element.data(), static_cast<int32_t>(element.size()));
    }
};

TEST_F(Change, AGrownMemberGrowsItsCompositeAndShiftsTheRowsAfterIt)
{
    load(kComposite);
    bqClassTable.slots[1] = 7;
    bqClassTable.kinds[1] = -6;  // shown expanded in the structure table
    ASSERT_EQ(change(1, parse(kFourPoints)), 0);
    EXPECT_TRUE(tableMatchesStream());
    EXPECT_EQ(length(), 21);
    EXPECT_EQ(countAt(stream(), 0), 20);
    const std::vector<Row> r = rows();
    ASSERT_EQ(r.size(), 14u);
    EXPECT_EQ(r[0], (Row{1, 0, 22, 100, -1}));
    EXPECT_EQ(r[1], (Row{2, 1, -6, 0, 7}));
    EXPECT_EQ(r[2], (Row{-3, 2, 5, 0, -1}));
    EXPECT_EQ(r[3], (Row{-4, 2, 2, 0, -1}));
    EXPECT_EQ(r[10], (Row{-4, 11, 2, 0, -1}));
    // The segment's rows moved by 3 words with their ids.
    EXPECT_EQ(r[11], (Row{2, 14, 5, 108, -1}));
    EXPECT_EQ(r[12], (Row{-3, 15, 2, 109, -1}));
    EXPECT_EQ(r[13], (Row{-3, 18, 2, 110, -1}));
}

TEST_F(Change, TheSameHeaderChangesWordsOnly)
{
    load(kComposite);
    const std::vector<Row> before = rows();
    ASSERT_EQ(change(1, parse("( 6 0 0 0 5 5 5 2 0 0 )")), 0);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(stream()[5], 5.0);
}

TEST_F(Change, NoRoomInTheStreamOrTheTableChangesNothing)
{
    // 18 words grown by 3: a capacity of 21 takes it, 20 does not.
    load(kComposite);
    EXPECT_EQ(change(1, parse(kFourPoints), 21), 0);
    load(kComposite);
    const std::vector<Row> before = rows();
    const std::vector<double> words = stream();
    azerr = 0;
    EXPECT_EQ(change(1, parse(kFourPoints), 20), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(stream(), words);
    EXPECT_EQ(rows(), before);

    // A table two rows short of full has no room for the 3 rows more.
    BqClassTable& t = bqClassTable;
    for (int32_t i = t.count; i < kClassTableEntries - 2; ++i) t.levels[i] = 1, t.words[i] = 5000 + i;
    t.count = kClassTableEntries - 2;
    EXPECT_EQ(change(1, parse(kFourPoints)), 1);
    EXPECT_EQ(stream(), words);
    EXPECT_EQ(t.count, kClassTableEntries - 2);
    EXPECT_EQ(t.words[11], 5011);
}

TEST_F(Change, AnotherCodeOrAContainerOfANewLengthLeavesItsRowsStale)
{
    load(kComposite);
    azerr = 0;
    ASSERT_EQ(change(1, parse("( 8 0 0 0 1 0 0 2 0 0 2 1 0 )")), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(countAt(stream(), 0), 20);
    EXPECT_EQ(rows()[8], (Row{2, 14, 5, 108, -1}));
    EXPECT_EQ(rows()[1].kind, 6);

    for (const int32_t code : {35, 38, 39}) {
        load("( 2 9 9 9 ) ( " + std::to_string(code) + " ( 2 0 0 0 ) ) ( 2 1 1 1 )");
        const std::vector<double> grown =
            kvtest::ElementText::parse("( " + std::to_string(code) + " ( 2 0 0 0 ) ( 2 1 0 0 ) )");
        EXPECT_EQ(change(4, grown), 2) << code;
        EXPECT_EQ(bqClassTable.words[bqClassTable.count - 1], 13) << code;
    }
}

TEST_F(Change, AMemberOfAFaceInAPolyfaceKeepsTheFaceInStep)
{
    // The face's row is hidden (negative): its count must still follow.
    load("( 38 ( 25 ( 8 0 0 0 1 0 0 0 1 0 ) 0 0 1 ) ) ( 2 1 1 1 )");
    ASSERT_EQ(change(2, parse("( 8 0 0 0 1 0 0 1 1 0 0 1 0 )")), 0);
    EXPECT_TRUE(tableMatchesStream());
    EXPECT_EQ(countAt(stream(), 0), 17);
    EXPECT_EQ(countAt(stream(), 1), 16);
}

class Points : public EditState {
protected:
    int32_t insert(int32_t element, int32_t at, std::vector<double> p = {7, 8, 9})
    {
        return bqhpins(buffer.data(), &length(), element, p.data(), at);
    }
    void erase(int32_t element, int32_t at) { bqhpdel(buffer.data(), &length(), element, at); }
};

TEST_F(Points, ASegmentTakesAPointAndBecomesAPolyline)
{
    load("( 5 0 0 0 2 0 0 )");
    ASSERT_EQ(insert(0, 4, {1, 0, 0}), 0);
    EXPECT_EQ(stream(), parse("( 6 0 0 0 1 0 0 2 0 0 )"));
    EXPECT_TRUE(tableMatchesStream());
    const std::vector<Row> r = rows();
    ASSERT_EQ(r.size(), 7u);
    // The old points one level deeper, the second now ending the first segment.
    EXPECT_EQ(r[1], (Row{-2, 1, 5, 0, -1}));
    EXPECT_EQ(r[2], (Row{-3, 1, 2, 101, -1}));
    EXPECT_EQ(r[3], (Row{-3, 4, 2, 102, -1}));
    EXPECT_EQ(r[6], (Row{-3, 7, 2, 0, -1}));
}

TEST_F(Points, InsertionsAnywhereKeepTheTableTheWalk)
{
    const struct {
        const char* stream;
        int32_t element, at;
        const char* after;
    } cases[] = {
        // Inside a composite: before, between and after the points.
        {kComposite, 1, 2, "( 22 ( 6 7 8 9 0 0 0 1 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) )"},
        {kComposite, 1, 5, "( 22 ( 6 0 0 0 7 8 9 1 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) )"},
        {kComposite, 1, 11, "( 22 ( 6 0 0 0 1 0 0 2 0 0 7 8 9 ) ( 5 2 0 0 3 0 0 ) )"},
        {kComposite, 11, 12, "( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 6 7 8 9 2 0 0 3 0 0 ) )"},
        {kComposite, 11, 18, "( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 6 2 0 0 3 0 0 7 8 9 ) )"},
        // The 2D forms keep their 2D kinds.
        {"( 22 ( 10006 0 0 1 0 2 0 ) ) ( 2 1 1 1 )", 1, 4, "( 22 ( 10006 0 0 7 8 1 0 2 0 ) ) ( 2 1 1 1 )"},
        {"( 10005 0 0 1 0 )", 0, 3, "( 10006 0 0 7 8 1 0 )"},
    };
    for (const auto& c : cases) {
        load(c.stream);
        const int32_t rowsBefore = bqClassTable.count;
        ASSERT_EQ(insert(c.element, c.at), 0) << c.stream << " at " << c.at;
        EXPECT_EQ(stream(), parse(c.after)) << c.stream << " at " << c.at;
        EXPECT_TRUE(tableMatchesStream()) << c.stream << " at " << c.at;
        EXPECT_GE(bqClassTable.count - rowsBefore, 3);
    }
}

TEST_F(Points, ThreeRowsGoInWhereThePolylineIsSplitAndLaterRowsKeepTheirIds)
{
    load(kComposite);
    ASSERT_EQ(insert(1, 5), 0);
    const std::vector<Row> r = rows();
    EXPECT_EQ(r[3], (Row{-4, 2, 2, 103, -1}));
    EXPECT_EQ(r[4], (Row{-4, 5, 2, 104, -1}));  // the split segment now ends at the new point
    EXPECT_EQ(r[5], (Row{-3, 5, 5, 0, -1}));
    EXPECT_EQ(r[6], (Row{-4, 5, 2, 0, -1}));
    EXPECT_EQ(r[7], (Row{-4, 8, 2, 0, -1}));
    EXPECT_EQ(r[8], (Row{-3, 8, 5, 105, -1}));
    EXPECT_EQ(r[11], (Row{2, 14, 5, 108, -1}));
}

TEST_F(Points, AFullTableRefusesTheInsertion)
{
    load(kComposite);
    const std::vector<double> words = stream();
    BqClassTable& t = bqClassTable;
    t.count = kClassTableEntries - 3;
    azerr = 0;
    EXPECT_EQ(insert(1, 5), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(stream(), words);
    EXPECT_EQ(t.count, kClassTableEntries - 3);
}

TEST_F(Points, DeletionsRemoveOneSegmentsRows)
{
    const struct {
        int32_t at;
        const char* after;
    } cases[] = {
        {2, "( 22 ( 6 1 0 0 2 0 0 5 0 0 ) ( 5 2 0 0 3 0 0 ) )"},
        {5, "( 22 ( 6 0 0 0 2 0 0 5 0 0 ) ( 5 2 0 0 3 0 0 ) )"},
        {11, "( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) )"},
    };
    for (const auto& c : cases) {
        load("( 22 ( 6 0 0 0 1 0 0 2 0 0 5 0 0 ) ( 5 2 0 0 3 0 0 ) )");
        const int32_t before = bqClassTable.count;
        erase(1, c.at);
        EXPECT_EQ(stream(), parse(c.after)) << c.at;
        EXPECT_EQ(bqClassTable.count, before - 3) << c.at;
        EXPECT_TRUE(tableMatchesStream()) << c.at;
        EXPECT_EQ(rows().back().pickId, 100 + before - 1) << c.at;
    }
    // Down to two points the segment row goes, as the walk lists them.
    load(kComposite);
    erase(1, 5);
    EXPECT_EQ(stream(), parse("( 22 ( 6 0 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) )"));
    EXPECT_TRUE(tableMatchesStream());
    // Two points are kept.
    erase(1, 5);
    EXPECT_EQ(length(), 15);
}

TEST_F(Points, AnInsertedPointDeletedAgainLeavesStreamAndTableAsTheyWere)
{
    load(kComposite);
    const std::vector<double> words = stream();
    const std::vector<Row> before = rows();
    ASSERT_EQ(insert(1, 5), 0);
    erase(1, 5);
    EXPECT_EQ(stream(), words);
    std::vector<Row> after = rows();
    // The rows of the split segment come back; the ids of the ones removed do not.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].level, before[i].level) << i;
        EXPECT_EQ(after[i].word, before[i].word) << i;
        EXPECT_EQ(after[i].kind, before[i].kind) << i;
    }
    EXPECT_EQ(after[10], before[10]);
}

TEST_F(Points, TheRoundingRangeOfAVertex)
{
    load("( 8 0 0 0 1 0 0 1 1 0 ) ( 6 0 0 0 1 0 0 2 0 0 ) ( 23 ( 6 0 0 0 1 0 0 ) ( 6 1 0 0 1 1 0 0 0 0 ) )");
    const struct {
        int32_t element, vertex, start, offset;
    } cases[] = {
        {0, 1, 0, 1},     // a closed polyline: any vertex, itself
        {10, 1, -1, 0},   // a lone open polyline's first vertex
        {10, 7, -1, 0},   // and its last
        {10, 4, 10, 4},   // an interior vertex
        {28, 4, 20, 12},  // the joint of two members: the composite
        {21, 1, 20, 2},
    };
    for (const auto& c : cases) {
        int32_t start = 99, offset = 0;
        bqhrnd(buffer.data(), 0, c.element, c.vertex, &start, &offset);
        EXPECT_EQ(start, c.start) << c.element << " " << c.vertex;
        if (c.start >= 0) {
            EXPECT_EQ(offset, c.offset) << c.element << " " << c.vertex;
        }
    }
}

}  // namespace change_cases
