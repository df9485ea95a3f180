// The point operations: where a new point goes, the slot written with its
// signed extension length, counts, modes and values kept right in 3D and 2D
// (with the drawing scale), and every failure leaving what it must.
#include <gtest/gtest.h>

#include <vector>

#include "dimedit/points.h"
#include "dimedit_fixture.h"
#include "kvtest/worklevels.h"
#include "transform/change.h"

namespace points_cases {

using dimtest::Dim;
using dimtest::kEps;
using dimtest::linear;
using dimtest::Point;
using dimtest::slotsAt;
using dimtest::StreamBuilder;

// The helpers aim each edit at the record that load left in the fixture, so a test states only the
// point or its number and reads the status back. Add and delete take length by address because
// they change the size of the record, while a move gets it by value since its record keeps its
// size. Tests then read the stream through the fixture's accessors, where slot i holds point i
// together with the mode and value of the segment from point i to point i + 1.
class Points : public Dim {
protected:
    void TearDown() override
    {
        // ARefusedReplacementIsReported installs its own change routine, and that setting outlives
        // the test object. Without this reset the routine would go on answering for the tests that
        // run afterwards.
        bqsnSetChange(nullptr);
        Dim::TearDown();
    }
    int32_t add(const Point& p, int32_t capacity = kBqStreamCapacity)
    {
        return bqsnaddp(buffer.data(), capacity, &length, index, p.data());
    }
    int32_t del(int32_t a) { return bqsndelp(buffer.data(), &length, index, a); }
    int32_t move(int32_t a, const Point& p) { return bqsnmovp(buffer.data(), length, index, a, p.data()); }
    // Puts a linear record inside a 149 record. The inner head then sits at index + 1, so tests
    // can compare both counts; twoD has to agree with the form of the inner record.
    StreamBuilder wrapped(bool twoD, const StreamBuilder& inner)
    {
        StreamBuilder w;
        w.dimExt(twoD, inner, "%fmm");
        return w;
    }
};

TEST_F(Points, InsertPositionByFootAndExtensionLine)
{
    // The feet lie at y = -10 and the dimension line at y = 0, so each extension line rises from
    // its foot and ends a little above the line. That is why y = 0.5 still counts as being on
    // point 1 and y = 2 does not.
    load(linear(false, slotsAt({0, 10, 20}, -10, 8)));
    struct Case {
        Point p;
        int32_t k;
    };
    // k is the number the new point would get: 0 puts it before the whole row, 3 appends it to
    // these three points. A hit on point 1 gives 1, so the new point goes in front of it.
    const Case cases[] = {
        {{-5, -10, 0}, 0},  // before the first foot
        {{25, -10, 0}, 3},  // beyond the last
        {{15, -10, 0}, 2},  // between points 1 and 2
        {{10, -10, 0}, 1},  // on point 1
        {{10, -5, 0}, 1},   // on point 1's extension line
        {{10, 0.5, 0}, 1},  // within its overshoot
        {{10, 2, 0}, 2},    // past the overshoot
        {{0, -10, 0}, 0},   // on point 0: no direction, the scan decides
        {{0, 30, 0}, 1},    // on point 0's foot, off its extension line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p[0] << ", " << c.p[1]);
        EXPECT_EQ(bqsnInsertPos(c.p.data(), buffer.data(), length, index), c.k);
    }
    // With the stream one word short the record no longer fits, and the answer is -1, which cannot
    // be mistaken for a position.
    EXPECT_EQ(bqsnInsertPos(cases[0].p.data(), buffer.data(), length - 1, index), -1);
}

TEST_F(Points, AddInsideTheRowContinuesTheSplitSegment)
{
    std::vector<StreamBuilder::DimSlot> s = slotsAt({0, 10, 20}, -10, 8, {{1, 0}, {0, 0}, {1, 0}});
    // The split segment starts with a moved text, so the flag check below shows that the insertion
    // clears it.
    s[1].moved = 1;
    load(wrapped(false, linear(false, s)));
    const int32_t outer = countAt(index), inner = countAt(index + 1);
    ASSERT_EQ(add({15, -10, 0}), 0);
    // A 3D slot takes 9 words. The inner record lies within the wrapper, so both counts must grow
    // by the same 9 or the wrapper would end in the wrong place.
    EXPECT_EQ(countAt(index), outer + 9);
    EXPECT_EQ(countAt(index + 1), inner + 9);
    ASSERT_EQ(points(), 4);
    EXPECT_EQ(xOf(2), 15);
    EXPECT_EQ(xOf(3), 20);
    // The new slot goes on with mode 0 of the segment it splits, not with mode 1 of its
    // neighbours.
    EXPECT_EQ(modeOf(2), 0);
    // The foot is 10 from the dimension line and the gap is 2, which leaves an extension of 8.
    EXPECT_NEAR(extOf(2), 8, kEps);
    EXPECT_EQ(flagOf(1), 0);
    EXPECT_EQ(modeOf(0), 1);
    EXPECT_NEAR(valueOf(0), 10, kEps);
}

TEST_F(Points, AddNextToFixedValuesMeasuresOnlyTheNeighbours)
{
    // Mode 2 marks a fixed value and mode 1 a measured one. Neither 99 nor 77 equals the real
    // distance of 10, so a recomputed segment is told at once from an untouched one.
    load(linear(false, slotsAt({0, 10, 20}, -10, 8, {{2, 99}, {2, 77}})));
    ASSERT_EQ(add({5, -10, 0}), 0);
    // The split segment's fixed value becomes measured on both halves; the
    // segment beyond keeps its number.
    EXPECT_EQ(modeOf(0), 1);
    EXPECT_NEAR(valueOf(0), 5, kEps);
    EXPECT_EQ(modeOf(1), 1);
    EXPECT_NEAR(valueOf(1), 5, kEps);
    EXPECT_EQ(modeOf(2), 2);
    EXPECT_EQ(valueOf(2), 77);

    ASSERT_EQ(add({25, -10, 0}), 0);
    ASSERT_EQ(points(), 5);
    EXPECT_EQ(xOf(4), 25);
    EXPECT_EQ(modeOf(4), 1);
    EXPECT_NEAR(extOf(4), 8, kEps);
}

TEST_F(Points, TwoDValuesCarryTheDrawingScaleAndStayFixed)
{
    // At scale 100 a distance of 10 is stored as 1000. The fixed 99 of segment 0 is overwritten
    // too, although the new point splits segment 1: the 2D form rewrites the whole row, where the
    // 3D form keeps segments that are not touched.
    scale(100);
    load(wrapped(true, linear(true, slotsAt({0, 10, 20}, -10, 8, {{2, 99}, {1, 0}}))));
    const int32_t outer = countAt(index), inner = countAt(index + 1);
    ASSERT_EQ(add({15, -10, 0}), 0);
    // A 2D slot takes 7 words, against 9 in 3D.
    EXPECT_EQ(countAt(index), outer + 7);
    EXPECT_EQ(countAt(index + 1), inner + 7);
    const double expected[] = {1000, 500, 500};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(valueOf(i), expected[i], kEps);
        EXPECT_EQ(modeOf(i), 2);
    }
    // Deleting and moving rescale every segment alike.
    ASSERT_EQ(del(2), 0);
    EXPECT_NEAR(valueOf(1), 1000, kEps);
    ASSERT_EQ(move(1, {12, -10, 0}), 0);
    EXPECT_NEAR(valueOf(0), 1200, kEps);
    EXPECT_NEAR(valueOf(1), 800, kEps);
}

TEST_F(Points, AddWithoutRoomChangesNothing)
{
    load(linear(false, slotsAt({0, 10, 20}, -10, 8)));
    const std::vector<uint64_t> before = used();
    // A 3D point needs 9 more words and the capacity allows 8, so the refusal is tested one word
    // below the need.
    EXPECT_EQ(add({15, -10, 0}, length + 8), 5);
    EXPECT_EQ(used(), before);
}

TEST_F(Points, MoveRecomputesItsExtensionAndBothSegments)
{
    // The segments on both sides of point 1 are fixed at first. Moving it to x = 12 turns them
    // into measured 12 - 0 = 12 and 20 - 12 = 8, while segment 2 does not touch the point and
    // keeps 55.
    const auto four = [] { return linear(false, slotsAt({0, 10, 20, 30}, -10, 8, {{2, 99}, {2, 77}, {2, 55}})); };
    load(four());
    const int32_t before = length;
    ASSERT_EQ(move(1, {12, -10, 0}), 0);
    EXPECT_EQ(length, before);
    const int32_t modes[] = {1, 1, 2};
    const double values[] = {12, 8, 55};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(modeOf(i), modes[i]);
        EXPECT_NEAR(valueOf(i), values[i], kEps);
    }
    EXPECT_NEAR(extOf(1), 8, kEps);

    // Past the dimension line the extension length turns negative.
    ASSERT_EQ(move(1, {12, 5, 0}), 0);
    // The foot is now 5 above the line. Less the gap of 2 that leaves 3, and the sign tells the
    // side.
    EXPECT_NEAR(extOf(1), -3, kEps);

    // With extension lines switched off the length becomes exactly 0, where the same foot gave 8
    // before.
    DimSettings.extLines = 0;
    ASSERT_EQ(move(1, {12, -10, 0}), 0);
    EXPECT_EQ(extOf(1), 0);
}

TEST_F(Points, DeleteJoinsTheSegmentsAroundThePoint)
{
    load(wrapped(false, linear(false, slotsAt({0, 10, 20}, -10, 8, {{2, 99}, {1, 0}}))));
    const int32_t outer = countAt(index), inner = countAt(index + 1);
    ASSERT_EQ(del(1), 0);
    EXPECT_EQ(countAt(index), outer - 9);
    EXPECT_EQ(countAt(index + 1), inner - 9);
    ASSERT_EQ(points(), 2);
    // Point 2 has moved up to number 1, and slot 0 now spans 0 to 20. Its fixed 99 described a
    // segment that is gone, so the joined one is measured.
    EXPECT_EQ(xOf(1), 20);
    EXPECT_EQ(modeOf(0), 1);
    EXPECT_NEAR(valueOf(0), 20, kEps);

    // Deleting point 0 forces nothing: fixed values keep their numbers.
    load(linear(false, slotsAt({0, 10, 20, 30}, -10, 8, {{2, 77}, {2, 55}, {2, 44}})));
    ASSERT_EQ(del(0), 0);
    EXPECT_EQ(modeOf(0), 2);
    EXPECT_EQ(valueOf(0), 55);
    EXPECT_EQ(modeOf(1), 2);
    EXPECT_EQ(valueOf(1), 44);

    // Two points stay two; a point outside the row is refused.
    const std::vector<uint64_t> before = used();
    // Three points are left here, so number 5 is outside the row. The later refusal has another
    // ground: a linear dimension needs two points.
    EXPECT_EQ(del(5), 3);
    EXPECT_EQ(used(), before);
    load(linear(false, slotsAt({0, 10}, -10, 8)));
    EXPECT_EQ(del(0), 3);
    EXPECT_EQ(points(), 2);
}

TEST_F(Points, OrderOfThePoints)
{
    struct Case {
        std::initializer_list<double> xs;
        int32_t result;
    };
    // Either direction is in order, so 20, 10, 0 passes like 0, 10, 20. Turning back at 5 gives 1,
    // and two points on the same spot give 2.
    const Case cases[] = {{{0, 10, 20}, 0}, {{0, 10, 5}, 1}, {{0, 10, 10}, 2}, {{0, 10}, 0}, {{20, 10, 0}, 0}};
    for (const Case& c : cases) {
        load(linear(false, slotsAt(c.xs, -10, 8)));
        EXPECT_EQ(bqsnOrderCheck(buffer.data(), length, index), c.result);
    }
}

TEST_F(Points, NoWorkStorageChangesNothing)
{
    load(linear(false, slotsAt({0, 10, 20}, -10, 8, {{2, 99}, {2, 77}})));
    const std::vector<uint64_t> before = used();
    {
        // The work storage is exhausted only inside this block. The comparison and the check for
        // work levels left open come after it has ended.
        kvtest::ExhaustedWords full;
        EXPECT_EQ(add({15, -10, 0}), 10);
        EXPECT_EQ(del(1), 10);
        EXPECT_EQ(move(1, {12, -5, 0}), 10);
    }
    EXPECT_EQ(used(), before);
    EXPECT_EQ(kvtest::openLevelNames(), "");
}

int32_t answer = 0;
int32_t changeAnswering(double* stream, int32_t capacity, int32_t* length, int32_t index, const double* words,
                        int32_t count)
{
    // Answer 2 carries out the change and still reports failure, while answer 1 leaves the stream
    // alone. Callers get 9 for both, but only after answer 1 can the old words be expected.
    if (answer == 2) bqbchg(stream, capacity, length, index, words, count);
    return answer;
}

TEST_F(Points, ARefusedReplacementIsReported)
{
    bqsnSetChange(changeAnswering);
    for (int32_t a : {1, 2}) {
        SCOPED_TRACE(a);
        answer = a;
        load(linear(false, slotsAt({0, 10, 20}, -10, 8)));
        const std::vector<uint64_t> before = used();
        EXPECT_EQ(add({15, -10, 0}), 9);
        if (a == 1) {
            EXPECT_EQ(used(), before);
        }
        // After answer 2 the stream already holds the added point, so the delete starts from a
        // newly loaded record. It has the same words as the first, so the saved copy still serves
        // for comparison.
        load(linear(false, slotsAt({0, 10, 20}, -10, 8)));
        EXPECT_EQ(del(1), 9);
        if (a == 1) {
            EXPECT_EQ(used(), before);
        }
    }
}

TEST_F(Points, AFailingRecomputePutsTheModesBack)
{
    const auto degenerate = [] {
        StreamBuilder b;
        // The zero vector is the direction of the dimension line, so there is nothing to measure
        // along. The edit has switched segments to measured by the time this shows, and must give
        // segment 0 its mode 2 back.
        b.dimLinear(false, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, slotsAt({0, 10, 20}, -10, 8, {{2, 99}, {1, 0}}), 1);
        return b;
    };
    load(degenerate());
    EXPECT_EQ(move(1, {12, -10, 0}), 9);
    EXPECT_EQ(modeOf(0), 2);
    EXPECT_EQ(modeOf(1), 1);
    EXPECT_EQ(valueOf(0), 99);
    load(degenerate());
    EXPECT_EQ(add({15, -10, 0}), 9);
    EXPECT_EQ(modeOf(0), 2);
    EXPECT_EQ(kvtest::openLevelNames(), "");
}

TEST_F(Points, RefusedRecordsAreLeftAlone)
{
    load(linear(false, slotsAt({0, 10, 20}, -10, 8)));
    length -= 1;  // the record runs past the stream
    const std::vector<uint64_t> before = used();
    EXPECT_EQ(add({15, -10, 0}), 3);
    EXPECT_EQ(del(1), 3);
    EXPECT_EQ(move(1, {12, -10, 0}), 3);
    // The order check uses 3 for a refused record, apart from its answers 0, 1 and 2 about the
    // row.
    EXPECT_EQ(bqsnOrderCheck(buffer.data(), length, index), 3);
    EXPECT_EQ(used(), before);
}

}  // namespace points_cases
