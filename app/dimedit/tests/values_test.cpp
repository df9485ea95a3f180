// The value table loaders: segment values projected along E, the angle on
// the side of the arc point in 2D and 3D, the radius of the embedded curve,
// and refused or degenerate records leaving what they must.
#include <gtest/gtest.h>

#include <vector>

#include "dimedit/values.h"
#include "dimedit_fixture.h"

namespace values_cases {

using dimtest::Dim;
using dimtest::kEps;
using dimtest::linear;
using dimtest::Point;
using dimtest::Slot;
using dimtest::StreamBuilder;

// Gives the global value table arrays owned by the fixture and fills them with -7, a value no test
// loads, so that an entry a loader did not write can be told from one it set to 0. The table keeps
// bare pointers into the vectors, so these must not be resized during a test.
class Values : public Dim {
protected:
    void SetUp() override
    {
        Dim::SetUp();
        positions.assign(3 * kRoom, -7);
        flags.assign(kRoom, -7);
        modes.assign(kRoom, -7);
        shown.assign(kRoom, -7);
        measured.assign(kRoom, -7);
        DimValueTable& t = dimValueTable;
        // Starting from an empty table also clears the single values, which the angle and radial
        // loaders fill in place of array entries for the value.
        t = DimValueTable{};
        t.textPositions = positions.data();
        t.movedFlags = flags.data();
        t.modes = modes.data();
        t.shownValues = shown.data();
        t.measuredValues = measured.data();
        t.count = kRoom;
    }
    void TearDown() override
    {
        // The vectors die with the fixture, so the global table must let go of their storage
        // first.
        dimValueTable = DimValueTable{};
        Dim::TearDown();
    }
    // One more than the three points of the test row, so that a loader writing past the record
    // shows in entry 3.
    static constexpr int32_t kRoom = 4;
    std::vector<double> positions, shown, measured;
    std::vector<int32_t> flags, modes;
};

// Segment 0 spans 10 and is measured, with its text moved; segment 1 spans 15 but is fixed at 12,
// so measured and shown values cannot be mixed up unnoticed.
std::vector<Slot> threePoints()
{
    std::vector<Slot> s(3);
    s[0].point = {0, -5, 0}, s[0].mode = 1, s[0].moved = 1, s[0].text = {4, 2, 0};
    s[1].point = {10, -5, 0}, s[1].mode = 2, s[1].value = 12;
    s[2].point = {25, -5, 0}, s[2].mode = 1;
    for (Slot& x : s) x.extension = 3;
    return s;
}

TEST_F(Values, LinearSegmentsMeasuredAndShown)
{
    for (bool twoD : {false, true}) {
        SCOPED_TRACE(twoD ? "2D" : "3D");
        load(linear(twoD, threePoints()));
        // Both forms must fill the table alike, although their slots differ in size.
        ASSERT_EQ(bqsnLoadLinear(0, buffer.data(), length, index), 0);
        EXPECT_NEAR(measured[0], 10, kEps);
        EXPECT_NEAR(measured[1], 15, kEps);
        EXPECT_NEAR(shown[0], 10, kEps);
        EXPECT_NEAR(shown[1], 12, kEps);  // fixed
        EXPECT_EQ(modes[0], 1);
        EXPECT_EQ(modes[1], 2);
        EXPECT_EQ(flags[0], 1);
        EXPECT_EQ(positions[0], 4);
        EXPECT_EQ(positions[1], 2);
        // The last point has no segment.
        EXPECT_EQ(modes[2], 1);
        // The entry of the last point is still written: its mode comes from the slot, while its
        // values and text position become 0 and do not stay at -7.
        EXPECT_EQ(measured[2], 0);
        EXPECT_EQ(shown[2], 0);
        EXPECT_EQ(positions[6], 0);
        EXPECT_EQ(positions[7], 0);
        EXPECT_EQ(positions[8], 0);
        EXPECT_EQ(measured[3], -7);  // beyond the record's points
    }
}

TEST_F(Values, AnObliqueExtensionGivesTheProjectedDistance)
{
    std::vector<Slot> s(2);
    s[0].point = {0, -5, 0}, s[1].point = {10, -10, 0};
    s[0].extension = s[1].extension = 3;
    // Along (1, 1) the foot (0, -5) meets the line y = 0 at x = 5 and the foot (10, -10) meets it
    // at x = 20, which gives 15. Dropping the feet straight onto the line would give 10.
    load(linear(false, s, {1, 1, 0}));
    ASSERT_EQ(bqsnLoadLinear(0, buffer.data(), length, index), 0);
    EXPECT_NEAR(measured[0], 15, kEps);
}

TEST_F(Values, AZeroExtensionDirectionFailsBeforeTheEntry)
{
    load(linear(false, threePoints(), {0, 0, 0}));
    azerr = 0;
    EXPECT_EQ(bqsnLoadLinear(0, buffer.data(), length, index), 9);
    EXPECT_EQ(azerr, 9);
    // The projection fails before the first entry is written, so the table still holds its filling
    // and no partly loaded row.
    EXPECT_EQ(modes[0], -7);
    EXPECT_EQ(measured[0], -7);
    EXPECT_EQ(flags[0], -7);
}

TEST_F(Values, RefusedRecordsAndTablesLeaveTheTable)
{
    load(linear(false, threePoints()));
    // The calls share one table because a refusal must not write to it; the single check at the
    // end covers them all. The caller has to say whether the record is wrapped, and a wrong flag
    // is refused, not corrected.
    EXPECT_EQ(bqsnLoadLinear(1, buffer.data(), length, index), 3) << "wrapped flag against the code";
    EXPECT_EQ(bqsnLoadAngle(0, buffer.data(), length, index), 3) << "another kind";
    EXPECT_EQ(bqsnLoadLinear(0, buffer.data(), length - 1, index), 3) << "past the stream";
    // Three points need three entries. The room is checked before loading, so the first two are
    // not filled either.
    dimValueTable.count = 2;
    EXPECT_EQ(bqsnLoadLinear(0, buffer.data(), length, index), 3) << "a table too small";
    EXPECT_EQ(modes[0], -7);
}

TEST_F(Values, LinearInsideAWrapper)
{
    StreamBuilder w;
    w.dimExt(true, linear(true, threePoints()), "L=%fmm");
    load(w);
    // The flag is 1 here because index points at the head of the wrapper. The values must match
    // those of the bare record.
    ASSERT_EQ(bqsnLoadLinear(1, buffer.data(), length, index), 0);
    EXPECT_NEAR(measured[1], 15, kEps);
}

struct AngleCase {
    const char* name;
    bool twoD;
    Point arc;
    // Picks which way leg 1 runs from the vertex: 0 gives +x for the leg used here, 1 gives -x.
    int32_t side1;
    double degrees;
};

TEST_F(Values, AngleOnTheSideOfTheArcPoint)
{
    // The legs are perpendicular, so the answer is 90 when the arc point lies between them and 360
    // - 90 = 270 when it lies outside. For (-1, 1) the two forms differ: 3D gives 270 and 2D gives
    // 90. Both answers are expected here, so the forms cannot share one rule. With leg 1 turned to
    // -x the point (5, 5) falls outside, hence 270.
    const AngleCase cases[] = {
        {"between the legs", false, {5, 5, 0}, 0, 90},    {"between the legs, 2D", true, {5, 5, 0}, 0, 90},
        {"opposite quarter", false, {-5, -5, 0}, 0, 270}, {"opposite quarter, 2D", true, {-5, -5, 0}, 0, 270},
        {"left of both legs", false, {-1, 1, 0}, 0, 270}, {"left of both legs, 2D", true, {-1, 1, 0}, 0, 90},
        {"leg 1 along -x, 2D", true, {5, 5, 0}, 1, 270},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.name);
        StreamBuilder b;
        b.dimAngle(c.twoD, c.arc, c.side1, 0, {{{10, 0, 0}, {0, 0, 0}}}, {{{0, 10, 0}, {0, 0, 0}}}, 1, 1, 0, {3, 4, 0});
        load(b);
        ASSERT_EQ(bqsnLoadAngle(0, buffer.data(), length, index), 0);
        EXPECT_NEAR(dimValueTable.singleMeasured, c.degrees, kEps);
        // The record stores the value 0, but mode 1 shows the measured angle.
        EXPECT_NEAR(dimValueTable.singleShown, c.degrees, kEps);
        EXPECT_EQ(dimValueTable.singleMode, 1);
        // An angle has one text, so its moved flag and position use entry 0 of the arrays.
        EXPECT_EQ(flags[0], 1);
        EXPECT_EQ(positions[0], 3);
        EXPECT_EQ(positions[1], 4);
    }
}

TEST_F(Values, ParallelLinesHaveNoAngle)
{
    StreamBuilder b;
    // Both lines run along x, 5 apart, so they have no vertex. Unlike the linear loader with a
    // zero direction, this one still loads the mode and the fixed 33 before it reports 9, and only
    // the measured value is 0.
    b.dimAngle(false, {5, 5, 0}, 0, 0, {{{10, 0, 0}, {0, 0, 0}}}, {{{10, 5, 0}, {0, 5, 0}}}, 2, 0, 33);
    load(b);
    azerr = 0;
    EXPECT_EQ(bqsnLoadAngle(0, buffer.data(), length, index), 9);
    EXPECT_EQ(azerr, 9);
    EXPECT_EQ(dimValueTable.singleMeasured, 0);
    EXPECT_EQ(dimValueTable.singleMode, 2);
    EXPECT_EQ(dimValueTable.singleShown, 33);
}

TEST_F(Values, RadialValueFromTheEmbeddedCurve)
{
    struct Case {
        const char* name;
        int32_t code;
        bool twoD;
        StreamBuilder curve;
        int32_t status;
        double value;
    };
    StreamBuilder circle, arc, circle2, arc2, segment;
    circle.record(10, {25, 0, 0, 0, 0, 0, 25, 0, 0, 1, 0.01});
    arc.record(11, {25, 0, 0, 0, 25, 0, 0, 0, 0, -25, 0, 0, 1, 0.01});
    circle2.circle(25, 0, 0, 0, 25);
    arc2.arc(25, 0, 0, 25, 0, 0, -25);
    segment.seg({0, 0, 0}, {1, 0, 0});
    // Code 142 doubles the radius and 143 takes it as it is, so the same 25 gives 50 or 25. The
    // segment comes last on purpose of order: the case before it leaves 25 in the table, so the
    // expected 0 shows that a curve without a radius clears the old values along with returning 2.
    const Case cases[] = {
        {"diameter of a circle", 142, false, circle, 0, 50},    {"radius of a clockwise arc", 143, false, arc, 0, 25},
        {"2D diameter of a circle", 142, true, circle2, 0, 50}, {"2D radius of an arc", 143, true, arc2, 0, 25},
        {"over a segment", 142, false, segment, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamBuilder b;
        b.dimRadial(c.code, c.twoD, {1, 0, 0}, c.curve);
        load(b);
        EXPECT_EQ(bqsnLoadRadial(0, buffer.data(), length, index), c.status);
        EXPECT_NEAR(dimValueTable.singleMeasured, c.value, kEps);
        EXPECT_NEAR(dimValueTable.singleShown, c.value, kEps);
    }
    // A fixed value is shown whatever the curve.
    StreamBuilder fixed;
    // The fixed 48 replaces only what is shown; the measured value still comes from the circle as
    // 2 * 25 = 50.
    fixed.dimRadial(142, false, {1, 0, 0}, circle, 2, 0, 48);
    load(fixed);
    ASSERT_EQ(bqsnLoadRadial(0, buffer.data(), length, index), 0);
    EXPECT_NEAR(dimValueTable.singleShown, 48, kEps);
    EXPECT_NEAR(dimValueTable.singleMeasured, 50, kEps);
}

}  // namespace values_cases
