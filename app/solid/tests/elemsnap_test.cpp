// Element snaps from display records.
#include "solid/snap.h"

#include "solidtest.h"

namespace soltest {
namespace elemsnap_tests {

// The projection the snap search reports: parallel unless a test sets it.
struct Projection {
    // The hook returns this value as its status: 1 makes the search treat points as shown in
    // parallel, 2 in perspective. The distance below is written out on each call, whichever kind
    // is set.
    int32_t kind = 1;
    double distance = 1;
};
// The hook assigned in SetUp captures nothing, so it can reach the test's settings only through a
// function or a global. Returning a reference lets a test change them after the hook is in place.
Projection& projection()
{
    static Projection p;
    return p;
}

class ElemSnap : public SolidTest {
protected:
    void SetUp() override
    {
        SolidTest::SetUp();
        // The static outlives a single test. Without this reset the perspective tests, which leave
        // kind at 2, would change the results of whichever test runs after them in the same
        // process.
        projection() = Projection{};
        services_.aqSnapProj = [](double* d) {
            *d = projection().distance;
            return projection().kind;
        };
        install();
    }
};

std::vector<double> xyz(const double* p) { return {p[0], p[1], p[2]}; }

// The tolerance is a squared distance and the comparison is strict: (3, 4) lies 9 + 16 = 25 from
// the cursor, so 25 finds nothing and 25.0001 finds it.
TEST_F(ElemSnap, VerticesWithinTheTolerance)
{
    const double cursor[2] = {0, 0};
    const Words open = StreamBuilder().poly(10006, {3, 4, 0.5, 0.5, 6, 8}).build();
    const Words closed = StreamBuilder().poly(10008, {3, 4, 0.5, 0.5, 6, 8}).build();
    struct Case {
        const char* what;
        Words record;
        double tol2;
        // Status 0 means a vertex was found, -3 that none qualified, and -2 that the record holds
        // a circle. The circle decides even when a set offers a usable point first: (1, 1) is at
        // squared distance 2, well inside 100, and the answer is still -2.
        int32_t endsOnly, status;
        std::vector<double> point;
    };
    // With the middle vertex (0.5, 0.5) left out, the ends lie at 25 and 100, so (3, 4) wins. Both
    // ends of the arc are at squared distance 4; the expected (2, 0) pins down which one a tie
    // returns.
    const Case kCases[] = {
        {"a vertex exactly at the tolerance", StreamBuilder().record(10002, {3, 4}).build(), 25, 0, -3, {}},
        {"just inside", StreamBuilder().record(10002, {3, 4}).build(), 25.0001, 0, 0, {3, 4, 0}},
        {"the nearest of a polyline's", open, 100, 0, 0, {0.5, 0.5, 0}},
        {"ends only: the middle vertex left out", open, 100, 1, 0, {3, 4, 0}},
        {"ends only: a closed polyline offers none", closed, 100, 1, -3, {}},
        {"a 3D face's vertices",
         StreamBuilder().faceN(25, 8, {1, 1, 7, 5, 1, 7, 5, 5, 7}, {0, 0, 1}).build(), 100, 0, 0, {1, 1, 7}},
        {"an arc's ends", StreamBuilder().arc(2, 0, 0, 2, 0, 0, 2).build(), 100, 0, 0, {2, 0, 0}},
        {"a set's members", StreamBuilder().set2([](auto& b) { b.seg(9, 9, 1, 2); }).build(), 100, 0, 0, {1, 2, 0}},
        {"a circle", StreamBuilder().circle(1, 0, 0, 0, 1).build(), 100, 0, -2, {}},
        {"a circle after a point", StreamBuilder().set2([](auto& b) { b.record(10002, {1, 1}).circle(1, 0, 0, 0, 1); }).build(),
         100, 0, -2, {}},
    };
    for (const Case& c : kCases) {
        double out[3] = {-1, -1, -1};
        EXPECT_EQ(a8SnapVertex(cursor, c.tol2, c.record.data(), c.endsOnly, out), c.status) << c.what;
        // The point is compared only on success; for the other statuses the expected vector is
        // empty.
        if (c.status == 0) expectNear(xyz(out), c.point, c.what);
    }
}

// The fourth argument selects the mode: 0 offers the midpoint of each side, 1 the point at half
// the total length. Status 1 means that no point was found.
TEST_F(ElemSnap, Midpoints)
{
    const double cursor[2] = {0.3, 0};
    double out[3];
    // The height is averaged along with the plan position: x is (-2 + 4) / 2 = 1 and z is (7 + 9)
    // / 2 = 8.
    const Words seg = StreamBuilder().seg({-2, 0, 7}, {4, 0, 9}).build();
    ASSERT_EQ(a8phxx(cursor, 100, seg.data(), 0, out), 0);
    expectNear(xyz(out), {1, 0, 8}, "parallel");
    // In perspective (distance 1) the shown ends (-1, 0, -2) and (1, 0, -4)
    // stand for (-2, 0, -2) and (4, 0, -4): the true midpoint (1, 0, -3)
    // is shown at (1/3, 0, -3), not at the shown ends' middle (0, 0, -3).
    projection().kind = 2;
    // A shown x is the true x times distance over depth, so -2 at depth 2 becomes -1 and 4 at
    // depth 4 becomes 1, while z stays undivided. The search has to undo this division before it
    // halves the segment, then apply it again to the result.
    const Words shown = StreamBuilder().seg({-1, 0, -2}, {1, 0, -4}).build();
    ASSERT_EQ(a8phxx(cursor, 100, shown.data(), 0, out), 0);
    expectNear(xyz(out), {1.0 / 3, 0, -3}, "perspective");
    // The polylines and the arc below expect plain averages, so the projection must be parallel
    // again.
    projection().kind = 1;
    // A polyline's sides, with the closing side; mode 1 the half length.
    const Words poly = StreamBuilder().poly(10008, {0, 0, 4, 0, 4, 4}).build();
    // The closing side runs from (4, 4) back to (0, 0). Its midpoint (2, 2) is about 0.14 away,
    // while the midpoints (2, 0) and (4, 2) of the stored sides are more than 2 away.
    const double nearClosing[2] = {1.9, 2.1};
    ASSERT_EQ(a8phxx(nearClosing, 100, poly.data(), 0, out), 0);
    expectNear(xyz(out), {2, 2, 0}, "closing side");
    const Words open = StreamBuilder().poly(10006, {0, 0, 4, 0, 4, 4}).build();
    // The two sides measure 4 + 4 = 8, so half the length falls on the corner (4, 0). The cursor
    // doesn't choose among sides here, since the mode has a single candidate.
    ASSERT_EQ(a8phxx(nearClosing, 100, open.data(), 1, out), 0);
    expectNear(xyz(out), {4, 0, 0}, "half length");
    // A closed polyline has no half-length point: the same corners that gave a side midpoint in
    // mode 0 give status 1 in mode 1.
    EXPECT_EQ(a8phxx(nearClosing, 100, poly.data(), 1, out), 1);
    // An arc's midpoint; nothing within the tolerance.
    const Words arc = StreamBuilder().arc(2, 0, 0, 2, 0, 0, 2).build();
    ASSERT_EQ(a8phxx(nearClosing, 100, arc.data(), 0, out), 0);
    expectNear(xyz(out), {std::sqrt(2.0), std::sqrt(2.0), 0}, "arc");
    // The arc's midpoint is about 0.84 from this cursor, far beyond 0.01, and azerr then repeats
    // the returned status.
    EXPECT_EQ(a8phxx(nearClosing, 0.01, arc.data(), 0, out), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(ElemSnap, CrossingsOfTwoRecords)
{
    // A crossing is returned as two points, one on each record. They share x and y, but each keeps
    // the height of its own record.
    double out[6];
    const double cursor[2] = {0.9, 0.1};
    const Words a = StreamBuilder().seg(0, 0, 2, 2).build(), b = StreamBuilder().seg(0, 2, 2, 0).build();
    ASSERT_EQ(a8SnapCross(cursor, 4, a.data(), b.data(), out), 0);
    expectNear({out[0], out[1]}, {1, 1}, "segments");
    // A circle first: the heights follow the order of the records.
    const Words circle = StreamBuilder().circle({1, 0, 2}, {0, 0, 2}, 1, {0, 0, 1}).build();
    const Words line = StreamBuilder().seg({-3, 0, 5}, {3, 0, 5}).build();
    // The line meets the circle at (1, 0) and (-1, 0), both within the tolerance of 4, so this
    // also checks that the crossing nearer to the cursor is taken.
    ASSERT_EQ(a8SnapCross(cursor, 4, circle.data(), line.data(), out), 0);
    expectNear({out, out + 6}, {1, 0, 2, 1, 0, 5}, "circle then line");
    ASSERT_EQ(a8SnapCross(cursor, 4, line.data(), circle.data(), out), 0);
    expectNear({out, out + 6}, {1, 0, 5, 1, 0, 2}, "line then circle");
    const Words text = StreamBuilder().record(42, {1}).build();
    // A record that can't be crossed is refused with 2, which a caller can tell apart from the 1
    // of a search that found nothing.
    EXPECT_EQ(a8SnapCross(cursor, 4, text.data(), line.data(), out), 2);
    EXPECT_EQ(azerr, 2);
}

TEST_F(ElemSnap, SelfCrossings)
{
    double out[6];
    // Sides 0 and 2 cross at (2, 2); sides 0 and 1 only share (4, 4).
    const Words poly = StreamBuilder().poly(10006, {0, 0, 4, 4, 4, 0, 0, 4}).build();
    const double nearCross[2] = {2, 2.1};
    ASSERT_EQ(a8pix1(nearCross, 100, poly.data(), out), 0);
    expectNear({out[0], out[1]}, {2, 2}, "crossing");
    // The tolerance of 1 shuts out the real crossing at (2, 2), nearly 3 away. Only the corner
    // shared by neighbouring sides is left within reach, and it must not count as a crossing.
    const double nearShared[2] = {4, 4.1};
    EXPECT_EQ(a8pix1(nearShared, 1, poly.data(), out), 1);
    // In plan the sides still cross at (2, 2). Side 0 rises from 0 to 4 and is at height 2 there;
    // side 2 rises from 4 to 8 and is at 6. The earlier side's point comes first.
    const Words threeD = StreamBuilder().poly(6, {0, 0, 0, 4, 4, 4, 4, 0, 4, 0, 4, 8}).build();
    ASSERT_EQ(a8pix1(nearCross, 100, threeD.data(), out), 0);
    expectNear({out, out + 6}, {2, 2, 2, 2, 2, 6}, "heights of both sides");
}

TEST_F(ElemSnap, PointsOnElements)
{
    double out[3];
    struct Case {
        const char* what;
        std::vector<double> cursor;
        double tol;
        Words record;
        int32_t status;
        std::vector<double> point;
        // The allowed error: 1e-12 where the point is computed directly, 1e-3 for the ellipse,
        // whose nearest point is searched among division points.
        double within;
    };
    // The first segment is met at parameter 4 / 10, which gives height 4. For the arc off its
    // sweep, the cursor (0.5, -2) is at squared distance 4.25 from the end (1, 0) and 9.25 from
    // (0, 1), so the first is returned.
    const Case kCases[] = {
        {"a 3D segment's height by its plan parameter", {4, 0.5}, 1, StreamBuilder().seg({0, 0, 0}, {10, 0, 10}).build(),
         0, {4, 0, 4}, 1e-12},
        {"a closed polyline's closing side", {-0.2, 2}, 1, StreamBuilder().poly(10008, {0, 0, 4, 0, 4, 4, 0, 4}).build(), 0,
         {0, 2, 0}, 1e-12},
        {"nothing within the tolerance", {-2, 2}, 1, StreamBuilder().poly(10008, {0, 0, 4, 0, 4, 4, 0, 4}).build(), 1, {}, 0},
        {"an arc off its sweep: the nearer end", {0.5, -2}, 5, StreamBuilder().arc(1, 0, 0, 1, 0, 0, 1).build(), 0,
         {1, 0, 0}, 1e-12},
        {"a circle", {0, 3}, 5, StreamBuilder().circle(2, 0, 0, 0, 2).build(), 0, {0, 2, 0}, 1e-12},
        {"a 3D arc keeps its plane's height", {0, 3}, 5,
         StreamBuilder().arc({2, 0, 5}, {-2, 0, 5}, {0, 0, 5}, 2, {0, 0, 1}).build(), 0, {0, 2, 5}, 1e-12},
        {"an ellipse by division", {0, 1.2}, 0.5, StreamBuilder().ellipse(2, 0, 0, 0, 2, 1, 1, 0).build(), 0, {0, 1, 0},
         1e-3},
        {"a face's outline", {1, -0.3}, 1, StreamBuilder().faceN(25, 8, {0, 0, 3, 4, 0, 3, 4, 4, 3}, {0, 0, 1}).build(), 0,
         {1, 0, 3}, 1e-12},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(a8SnapOnElement(c.cursor.data(), c.tol, c.record.data(), out), c.status) << c.what;
        if (c.status == 0) expectNear(xyz(out), c.point, c.what, c.within);
    }
    // One segment: an equal distance still wins; a farther one does not.
    const double a[2] = {0, 1}, b[2] = {4, 1}, cursor[2] = {2, 0};
    double best = 0;
    // The limit is inclusive here, unlike the strict one of a8SnapVertex: a limit of 1.0 accepts a
    // segment exactly 1 away, and best receives that value.
    EXPECT_EQ(a8SnapOnSegment(2, cursor, 1.0, a, b, out, &best), 0);
    EXPECT_EQ(best, 1.0);
    EXPECT_EQ(a8SnapOnSegment(2, cursor, 0.99, a, b, out, &best), 1);
}

TEST_F(ElemSnap, PerspectivePointsOnSegments)
{
    projection().kind = 2;
    // Shown ends of the true segment (-2, 0, -2)-(4, 0, -4).
    const double a[3] = {-1, 0, -2}, b[3] = {1, 0, -4}, cursor[2] = {1.0 / 3, 0.01};
    double out[3], best = 0;
    ASSERT_EQ(a8SnapOnSegment(3, cursor, 1, a, b, out, &best), 0);
    expectNear(xyz(out), {1.0 / 3, 0, -3}, "eye ray on the true segment");
}

TEST_F(ElemSnap, PerspectiveCurvesAndFaces)
{
    projection().kind = 2;
    projection().distance = 1;
    double out[3];
    // A circle of display radius 0.5 at depth -4: its nearest point by
    // division, at the circle's depth.
    const Words circle = StreamBuilder().circle({0.5, 0, -4}, {0, 0, -4}, 0.5, {0, 0, 1}).build();
    const double above[2] = {0, 0.7};
    ASSERT_EQ(a8SnapOnElement(above, 0.5, circle.data(), out), 0);
    expectNear(xyz(out), {0, 0.5, -4}, "circle in perspective", 1e-4);
    const double far[2] = {0, 2};
    EXPECT_EQ(a8SnapOnElement(far, 0.5, circle.data(), out), 1);
    // A face at depth -2 shown at half its size: the eye ray through the
    // cursor meets its true plane.
    const Words face = StreamBuilder().face({{-5, -5, -2}, {5, -5, -2}, {5, 5, -2}, {-5, 5, -2}}).build();
    const double cursor[2] = {1, 1};
    ASSERT_EQ(a8psxx(cursor, 0, face.data(), out), 0);
    expectNear(xyz(out), {1, 1, -2}, "face in perspective");
    // A polyline's side midpoints are true midpoints too.
    const Words poly = StreamBuilder().poly(6, {-1, 0, -2, 1, 0, -4}).build();
    const double nearMid[2] = {0.3, 0};
    ASSERT_EQ(a8phxx(nearMid, 100, poly.data(), 0, out), 0);
    expectNear(xyz(out), {1.0 / 3, 0, -3}, "polyline side in perspective");
}

TEST_F(ElemSnap, PointsOnFaces)
{
    double out[3];
    const double cursor[2] = {5, 5};
    // The plane is z = y, so the cursor's y of 5 gives height 5. The same corners are repeated
    // below in a face without a stored normal, where the plane has to come from the points.
    const Words tilted = StreamBuilder().faceN(25, 8, {0, 0, 0, 10, 0, 0, 10, 10, 10, 0, 10, 10},
                                               {0, -std::sqrt(0.5), std::sqrt(0.5)}).build();
    ASSERT_EQ(a8psxx(cursor, 0, tilted.data(), out), 0);
    expectNear(xyz(out), {5, 5, 5}, "tilted face 25");
    const Words without = StreamBuilder().face({{0, 0, 0}, {10, 0, 0}, {10, 10, 10}, {0, 10, 10}}).build();
    ASSERT_EQ(a8psxx(cursor, 0, without.data(), out), 0);
    expectNear(xyz(out), {5, 5, 5}, "tilted face 26");
    // A vertical face seen from above: the first vertex's height.
    const Words vertical = StreamBuilder().face({{0, 5, 7}, {10, 5, 7}, {10, 5, 9}, {0, 5, 9}}).build();
    ASSERT_EQ(a8psxx(cursor, 0, vertical.data(), out), 0);
    expectNear(xyz(out), {5, 5, 7}, "vertical face");
    // The triangle covers the points with y no greater than x, so (8, 2) is inside and (2, 8)
    // outside. A 2D face has no heights and reports 0.
    const Words flat = StreamBuilder().face2({0, 0, 10, 0, 10, 10}).build();
    const double inside[2] = {8, 2};
    ASSERT_EQ(a8psxx(inside, 0, flat.data(), out), 0);
    expectNear(xyz(out), {8, 2, 0}, "2D face");
    const double outside[2] = {2, 8};
    EXPECT_EQ(a8psxx(outside, 0, flat.data(), out), 1);
}

}  // namespace elemsnap_tests
}  // namespace soltest
