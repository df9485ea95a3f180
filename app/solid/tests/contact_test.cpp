// Contact tests of element pairs: points, segments, polylines, faces, planes,
// circles and arcs, with eps 0.001.
#include "solid/contact.h"

#include "solidtest.h"

namespace soltest {
namespace contact_tests {

class Contact : public SolidTest {};

using Test2 = int32_t (*)(const double*, const double*, int32_t*);

// One pair test: its status and flag.
struct Answer {
    int32_t status;
    int32_t touch;
};
// The flag starts at -1, a value no row expects, so a test that returns 0 without writing its flag
// fails the comparison.
Answer ask(Test2 test, const Words& a, const Words& b)
{
    int32_t touch = -1;
    const int32_t st = test(a.data(), b.data(), &touch);
    return {st, touch};
}

// One row of a table of pair tests: the test, its records and the answer.
struct Case {
    const char* what;
    Test2 test;
    Words a, b;
    // When the wanted status is not 0 the touch half is never compared; a row ending in {2, 0}
    // carries that 0 only to fill the pair.
    Answer want;
};
void check(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        const Answer got = ask(c.test, c.a, c.b);
        EXPECT_EQ(got.status, c.want.status) << c.what;
        // The flag counts only where the row expects success. For an expected failure the same
        // number must also stand in the shared error word, so a row wanting {3, 0} needs both the
        // return value and azerr to be 3.
        if (c.want.status == 0) {
            EXPECT_EQ(got.touch, c.want.touch) << c.what;
        } else {
            EXPECT_EQ(azerr, c.want.status) << c.what;
        }
        // azerr outlives the call, so it is cleared after each row. Otherwise a row that expects 2
        // could pass its azerr comparison on the 2 left by the row before it.
        azerr = 0;
    }
}

// In these tables a code raised by 10000 marks the 2D form of a record: rec(10005, ...) is a
// segment of two x, y pairs, rec(5, ...) one of two x, y, z triples. The number of values is not
// checked here, which lets rows build records that are too short on purpose.
Words rec(int32_t code, std::initializer_list<double> v) { return StreamBuilder().record(code, v).build(); }
// The unit square face (0,0)-(10,10) at z = 0 with its normal.
Words square25() { return StreamBuilder().faceN(25, 8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}, {0, 0, 1}).build(); }
// Same outline as square25 but given by two opposite corners and without a normal, so the face
// tests also meet a face whose normal the caller did not write.
Words square26() { return StreamBuilder().square(0, 0, 10, 10).build(); }

TEST_F(Contact, PointsSegmentsPolylinesAndFacesFollowTheTolerance)
{
    // Equal to the eps the tests run with. Rows that must miss stay 2 * e away, so rounding cannot
    // tip them; only the row exactly eps above the face sits on the limit, and it counts as no
    // touch.
    const double e = 0.001;
    // Status 2 answers a wrong kind, mixed 2D and 3D, or too few values; 3 answers a polyline
    // given as a segment and a face without area. Codes 6 and 8 differ by the closing side: (2,2)
    // lies on the way back from (4,4) to (0,0), so it touches the triangle of code 8 and misses
    // the same points under code 6. The crossing polylines meet at (5,2), where (5,0)-(5,5) and
    // (4,2)-(6,2) cross, so a search that stops before the last pair would miss it.
    check({
        {"2D point at a segment's end", a8TouchSegPoint, rec(10005, {0, 0, 10, 0}), rec(10002, {10, 0}), {0, 1}},
        {"2D point 2 eps beyond the end", a8TouchSegPoint, rec(10005, {0, 0, 10, 0}), rec(10002, {10 + 2 * e, 0}), {0, 0}},
        {"3D point on the segment", a8TouchSegPoint, rec(5, {0, 0, 0, 0, 0, 4}), rec(2, {0, 0, 2}), {0, 1}},
        {"point with a vector", a8TouchSegPoint, rec(5, {0, 0, 0, 0, 0, 4}), rec(3, {0, 0, 2, 0, 0, 1}), {2, 0}},
        {"3D point against a 2D segment", a8TouchSegPoint, rec(10005, {0, 0, 1, 0}), rec(2, {0, 0, 0}), {2, 0}},
        // Point records too short for their coordinates.
        {"2D point of one value", a8TouchSegPoint, rec(10005, {0, 0, 10, 0}), rec(10002, {0}), {2, 0}},
        {"3D point of no value", a8TouchPolyPoint, rec(6, {0, 0, 0, 10, 0, 0, 10, 10, 0}), rec(2, {}), {2, 0}},
        {"3D point of two values on a face", a8kcpp, square25(), rec(2, {5, 5}), {2, 0}},
        {"point on the closing side", a8TouchPolyPoint, rec(8, {0, 0, 0, 4, 0, 0, 4, 4, 0}), rec(2, {2, 2, 0}), {0, 1}},
        {"open polyline has no closing side", a8TouchPolyPoint, rec(6, {0, 0, 0, 4, 0, 0, 4, 4, 0}),
         rec(2, {2, 2, 0}), {0, 0}},
        {"point exactly eps above the face", a8kcpp, square25(), rec(2, {5, 5, e}), {0, 0}},
        {"point on the face's boundary", a8kcpp, square25(), rec(2, {10, 5, 0}), {0, 1}},
        {"point inside a 2D face", a8kcpp, StreamBuilder().face2({0, 0, 4, 0, 4, 4}).build(), rec(10002, {3, 1}),
         {0, 1}},
        {"collinear 2D segments sharing an end", a8TouchSegSeg, rec(10005, {0, 0, 1, 0}), rec(10005, {1, 0, 2, 0}),
         {0, 1}},
        {"parallel segments 2 eps apart", a8TouchSegSeg, rec(10005, {0, 0, 1, 0}), rec(10005, {0, 2 * e, 1, 2 * e}),
         {0, 0}},
        {"a polyline is no segment", a8TouchSegSeg, rec(6, {0, 0, 0, 1, 0, 0}), rec(5, {0, 0, 0, 1, 0, 0}), {3, 0}},
        {"segment across the closing side", a8TouchPolySeg, rec(10008, {0, 0, 4, 0, 4, 4}),
         rec(10005, {0, 3, 3, 0}), {0, 1}},
        {"polylines crossing at their last segments", a8TouchPolyPoly, rec(6, {0, 0, 0, 5, 0, 0, 5, 5, 0}),
         rec(6, {9, 9, 0, 8, 8, 0, 4, 2, 0, 6, 2, 0}), {0, 1}},
        {"3D segment piercing a face inside", a8TouchFaceSeg, square25(), rec(5, {5, 5, -1, 5, 5, 1}), {0, 1}},
        {"3D segment stopping short of the face", a8TouchFaceSeg, square26(), rec(5, {5, 5, 1, 5, 5, 2}), {0, 0}},
        {"segment lying in the face, first point inside", a8TouchFaceSeg, square26(), rec(5, {2, 2, 0, 3, 3, 0}),
         {0, 1}},
        {"far-apart pair rejected by the boxes", a8TouchFaceSeg, square26(), rec(5, {50, 50, 0, 60, 60, 0}), {0, 0}},
        {"face inside a coplanar face", a8TouchFaceFace, square26(), StreamBuilder().square(2, 2, 3, 3).build(),
         {0, 1}},
        {"2D face inside a 2D face", a8TouchFaceFace, StreamBuilder().face2({0, 0, 9, 0, 9, 9, 0, 9}).build(),
         StreamBuilder().face2({3, 3, 4, 3, 4, 4}).build(), {0, 1}},
        {"face of zero area", a8TouchFaceSeg, StreamBuilder().face({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}).build(),
         rec(5, {1, 0.0009, 0.0009, 1.5, 0.0009, 0.0009}), {3, 0}},
    });
}

// A 3D polyline of n points from (x0, y0) stepping dx, dy, at z = 0.
Words walk(int n, double x0, double y0, double dx, double dy)
{
    std::vector<double> v;
    // Each point is computed from its index instead of by adding steps, so rounding does not pile
    // up: walk(3000, 0, 0, 1, 0) has 2999 segments and ends at exactly x = 2999, which the
    // end-to-start rows rely on.
    for (int i = 0; i < n; ++i) v.insert(v.end(), {x0 + i * dx, y0 + i * dy, 0});
    return StreamBuilder().record(6, v).build();
}

TEST_F(Contact, LongPolylinesMeetWhereOneSegmentPairDoes)
{
    // Thousands of segments each way: only the pairs that come within eps
    // are tried, along the longest side of their box; the answers are the
    // tolerance's as for short ones.
    const double e = 0.001;
    // The end-to-start rows leave a gap of 0.0009 or 0.002 after x = 2999, one on either side of
    // eps. The bar along x at y = 2998.5 crosses only the last segment, from 2998 to 2999. In the
    // last row 2999 steps of 0.01 reach x = 29.99 under two segments of length 15, so many short
    // segments share one x range with a long one while staying 1 below it.
    check({
        {"parallel along x, 2 eps apart", a8TouchPolyPoly, walk(3000, 0, 0, 1, 0), walk(3000, 0, 2 * e, 1, 0), {0, 0}},
        {"end to start along x, within eps",
         a8TouchPolyPoly,
         walk(3000, 0, 0, 1, 0),
         walk(3000, 2999 + 0.9 * e, 0, 1, 0),
         {0, 1}},
        {"end to start along x, 2 eps apart",
         a8TouchPolyPoly,
         walk(3000, 0, 0, 1, 0),
         walk(3000, 2999 + 2 * e, 0, 1, 0),
         {0, 0}},
        {"along y, crossing at the last segments",
         a8TouchPolyPoly,
         walk(3000, 0, 0, 0, 1),
         StreamBuilder().record(6, {-1, 2998.5, 0, 1, 2998.5, 0}).build(),
         {0, 1}},
        {"short steps below a line they never reach",
         a8TouchPolyPoly,
         walk(3000, 0, 0, 0.01, 0),
         StreamBuilder().record(6, {0, 1, 0, 15, 1, 0, 30, 1, 0}).build(),
         {0, 0}},
    });
}

TEST_F(Contact, InfinitePlanesTouchByDistanceWhicheverWayTheyFace)
{
    // A plane record is a point on the plane followed by its normal, here z = 0 facing up.
    const Words plane = rec(24, {0, 0, 0, 0, 0, 1});
    struct PlaneCase {
        const char* what;
        Words other;
        int32_t touch;
    };
    // Parallel planes are decided by their distance alone: 0.0011 misses, 0.0005 touches, and
    // turning one normal round changes neither that nor the pair 100 apart. A tilted plane meets z
    // = 0 somewhere however far its point lies. The upright circle has its centre at z = 2 and
    // radius 1, so its lowest point is z = 1 and it misses. A 2D record is taken at z = 0 here and
    // not refused as a dimension mix.
    const PlaneCase cases[] = {
        {"same normal 0.0011 apart", rec(24, {0, 0, 0.0011, 0, 0, 1}), 0},
        {"opposite normals 100 apart", rec(24, {0, 0, 100, 0, 0, -1}), 0},
        {"opposite normals 0.0005 apart", rec(24, {0, 0, 0.0005, 0, 0, -1}), 1},
        {"tilted plane", rec(24, {0, 0, 50, 0, 1, 0}), 1},
        {"polyline above the plane", rec(6, {0, 0, 1, 5, 0, 2}), 0},
        {"polyline through the plane", rec(6, {0, 0, 1, 5, 0, -2}), 1},
        {"2D polyline lies at z = 0", rec(10006, {0, 0, 5, 0}), 1},
        {"circle in the plane", rec(10, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1}), 1},
        {"upright circle above the plane", rec(10, {0, 0, 3, 0, 0, 2, 1, 1, 0, 0, 1}), 0},
        {"upright arc whose sweep misses the plane", rec(11, {1, 0, 2, -1, 0, 2, 0, 0, 2, 1, 0, 1, 0, 1}), 0},
        {"face 26 through the plane", StreamBuilder().face({{0, 0, -1}, {1, 0, 1}, {1, 1, 1}}).build(), 1},
    };
    for (const PlaneCase& c : cases) {
        EXPECT_EQ((ask(a8TouchPlane, plane, c.other).touch), c.touch) << c.what;
        // The plane may be either argument, so the swapped call must give the same flag.
        EXPECT_EQ((ask(a8TouchPlane, c.other, plane).touch), c.touch) << c.what << " (plane second)";
    }
    // With no plane on either side the answer is status 2.
    EXPECT_EQ(ask(a8TouchPlane, rec(5, {0, 0, 0, 1, 1, 1}), rec(10, {})).status, 2);  // no plane
}

TEST_F(Contact, PlainPointListsDropExtraValuesAndClose)
{
    // Room for the longest result below: one header and twelve values.
    Words out(16, 0);
    // Six values a point: x, y, z and a vector. Only the first three of each six survive, and the
    // result becomes code 8 with the first point repeated at its end.
    const Words kind9 = rec(9, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1});
    ASSERT_EQ(a8PlainPointList(kind9.data(), out.data()), 0);
    EXPECT_EQ(codeOf(out.data()), 8);
    ASSERT_EQ(countOf(out.data()), 12);  // three points and the first again
    expectNear(Words(out.begin() + 1, out.begin() + 13), {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0}, "points");
    // Four values a point in 2D, of which the 9s must vanish. Two points and the repeated first
    // one make 3 * 2 = 6 values.
    const Words stride4 = rec(10014, {0, 0, 9, 9, 1, 0, 9, 9});
    ASSERT_EQ(a8PlainPointList(stride4.data(), out.data()), 0);
    EXPECT_EQ(codeOf(out.data()), 10008);
    EXPECT_EQ(countOf(out.data()), 6);
    // Refusals differ: 1 for a record that is no point list, 2 for a point list without points.
    EXPECT_EQ(a8PlainPointList(rec(2, {0, 0, 0}).data(), out.data()), 1);
    EXPECT_EQ(a8PlainPointList(rec(6, {}).data(), out.data()), 2);
}

TEST_F(Contact, CirclesAndArcs)
{
    const double e = 0.001;
    // Start point, centre, radius: the unit circle starting at (1,0). The 3D form, code 10, puts
    // the normal after the radius.
    const Words circle2 = rec(10010, {1, 0, 0, 0, 1});
    const Words face = square25();
    // Only the curve counts, not the disc inside it. The point (0.5, 0.5) lies within the quarter
    // arc's angles but about 0.707 from its centre, so it misses; the circle of radius 3 round the
    // small square misses too, since the square's corners are only 1.41 from the centre. Overlap
    // on one circle is a matter of sweeps: (0.6, 0.8) starts the second arc inside the first
    // quarter. The two arcs with opposite normals share (0,1,0), the end of one and the start of
    // the other. Two circles of different dimension give 2, even where their points would coincide
    // at z = 0.
    check({
        {"2D point on a circle", a8TouchArcPoint, circle2, rec(10002, {0, 1 + e / 2}), {0, 1}},
        {"point in an arc's sweep off its circle", a8TouchArcPoint,
         rec(11, {1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1}), rec(2, {0.5, 0.5, 0}), {0, 0}},
        {"point on the arc's circle outside its sweep", a8TouchArcPoint,
         rec(11, {1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1}), rec(2, {-1, 0, 0}), {0, 0}},
        {"point above a circle's plane", a8TouchArcPoint, rec(10, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1}),
         rec(2, {1, 0, 2 * e}), {0, 0}},
        {"segment through a circle's plane on the circle", a8TouchArcSeg,
         rec(10, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1}), rec(5, {0, 1, -1, 0, 1, 1}), {0, 1}},
        {"segment through a circle's plane inside it", a8TouchArcSeg, rec(10, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1}),
         rec(5, {0, 0.5, -1, 0, 0.5, 1}), {0, 0}},
        {"tangent segment in the plane", a8TouchArcSeg, rec(10, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1}),
         rec(5, {-2, 1, 0, 2, 1, 0}), {0, 1}},
        {"polyline whose last segment crosses a 2D circle", a8TouchArcPoly, circle2,
         rec(10006, {5, 5, 4, 5, 3, 5, 0, 0.5, -3, 0.5}), {0, 1}},
        {"circle inside a coplanar face", a8chpc, face, rec(10, {6, 5, 0, 5, 5, 0, 1, 0, 0, 1, 1}), {0, 1}},
        {"circle round a coplanar face, start outside", a8chpc,
         StreamBuilder().faceN(25, 8, {4, 4, 0, 6, 4, 0, 6, 6, 0, 4, 6, 0}, {0, 0, 1}).build(),
         rec(10, {8, 5, 0, 5, 5, 0, 3, 0, 0, 1, 1}), {0, 0}},
        {"upright circle piercing a face inside", a8chpc, face, rec(10, {5, 5, 1, 5, 5, 0, 1, 1, 0, 0, 1}), {0, 1}},
        {"upright circle above the face", a8chpc, face, rec(10, {5, 5, 3, 5, 5, 2, 1, 1, 0, 0, 1}), {0, 0}},
        {"2D circle start on the face boundary", a8chpc, StreamBuilder().face2({0, 0, 4, 0, 4, 4, 0, 4}).build(),
         rec(10010, {4, 2, 3, 2, 0.5}), {0, 1}},
        {"concentric equal circles", a8chpcTwin, circle2, rec(10010, {0, 1, 0, 0, 1}), {0, 1}},
        {"coplanar circle inside another", a8chpcTwin, circle2, rec(10010, {0.5, 0, 0, 0, 0.5}), {0, 0}},
        {"arcs of one circle, sweeps overlapping", a8chpcTwin, rec(10011, {1, 0, 0, 1, 0, 0, 1}),
         rec(10011, {0.6, 0.8, -1, 0, 0, 0, 1}), {0, 1}},
        {"arcs of one circle, sweeps apart", a8chpcTwin, rec(10011, {1, 0, 0, 1, 0, 0, 1}),
         rec(10011, {-1, 0, 0, -1, 0, 0, 1}), {0, 0}},
        {"3D arcs of one circle facing opposite ways, overlapping", a8chpcTwin,
         rec(11, {1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1}), rec(11, {0, 1, 0, -1, 0, 0, 0, 0, 0, -1, 0, 0, -1, 1}),
         {0, 1}},
        {"circles whose planes cross at a common point", a8chpcTwin, rec(10, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1}),
         rec(10, {1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1}), {0, 1}},
        {"circles whose planes cross apart", a8chpcTwin, rec(10, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1}),
         rec(10, {5, 0, 0, 5, 0, 1, 1, 1, 0, 0, 1}), {0, 0}},
        {"2D curve with a 3D curve", a8chpcTwin, circle2, rec(10, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1}), {2, 0}},
    });
}

TEST_F(Contact, FaceTestsGiveUpTheirWorkLevelWhenMemoryIsShort)
{
    // Takes up the work memory for the rest of the scope, so each call below has to fail for want
    // of a buffer.
    ExhaustedWords full;
    int32_t touch = -1;
    // Both pairs really meet, at (5,5,0) and inside the face, so a quick rejection by their boxes
    // cannot answer before work memory is asked for.
    EXPECT_EQ(a8TouchFaceSeg(square26().data(), rec(5, {5, 5, -1, 5, 5, 1}).data(), &touch), 10);
    EXPECT_EQ(a8chpc(square25().data(), rec(10, {6, 5, 0, 5, 5, 0, 1, 0, 0, 1, 1}).data(), &touch), 10);
    EXPECT_EQ(azerr, 10);
}

}  // namespace contact_tests
}  // namespace soltest

namespace soltest {
namespace snap_tests {

class Snap : public SolidTest {};

// Repeated because the helper of the same name belongs to the other test namespace and is not
// visible here.
Words rec(int32_t code, std::initializer_list<double> v) { return StreamBuilder().record(code, v).build(); }

TEST_F(Snap, HalfLengthPointOfAPolyline)
{
    // Filled with 9 so that a coordinate left unwritten shows, above all z, which has to come back
    // as 0 for a 2D polyline.
    double p[3] = {9, 9, 9};
    ASSERT_EQ(a8phco(rec(10006, {0, 0, 4, 2}).data(), p), 0);
    expectNear({p[0], p[1], p[2]}, {2, 1, 0}, "one segment");
    // The sides are 3 and 5 long, so half of 8 is 4: all of the first side and 1 up the second,
    // giving (3,1).
    ASSERT_EQ(a8phco(rec(6, {0, 0, 0, 3, 0, 0, 3, 5, 0}).data(), p), 0);
    expectNear({p[0], p[1], p[2]}, {3, 1, 0}, "two segments");
    EXPECT_EQ(a8phco(rec(6, {1, 1, 1, 1, 1, 1}).data(), p), 1);  // length 0: zero-length segment
    EXPECT_EQ(a8phco(rec(6, {1, 1, 1}).data(), p), 1);           // no segment
}

TEST_F(Snap, CircleCrossingsNearestTheCursor)
{
    // Unit circles about (0,0) and (1,0), crossing at x = 0.5, y = ±0.866. The second record lies
    // at z = 5, to show that heights are kept apart.
    const Words a = rec(10010, {1, 0, 0, 0, 1}), b = rec(11, {2, 0, 5, 0, 1, 5, 1, 0, 5, 1, 0, 0, 1, 1});
    double r[6];
    const double up[2] = {0.5, 0.8};
    ASSERT_EQ(a8SnapCrossCircles(up, azdmax, a.data(), b.data(), r), 0);
    // The result is two points, the crossing at the height of the first record and then at that of
    // the second, so x and y repeat while z goes from 0 to 5.
    expectNear({r[0], r[1], r[2], r[3], r[4], r[5]}, {0.5, std::sqrt(0.75), 0, 0.5, std::sqrt(0.75), 5}, "upper");
    // A tie goes to the first point of the kernel's pair.
    const double circleA[3] = {0, 0, 1}, circleB[3] = {1, 0, 1};
    // The kernel is asked directly which crossing it lists first, so the tie below does not depend
    // on a fixed order written into the test. Its circles are centre and radius, unlike the
    // records.
    double pts[4];
    int32_t kind = 0;
    ASSERT_EQ(m_a6ccnc(circleA, circleB, pts, &kind), 0);
    ASSERT_EQ(kind, 8);
    // Level with both centres, so each crossing is 0.866 away. Their x is the same, which is why
    // only y tells which one was taken.
    const double mid[2] = {0.5, 0};
    ASSERT_EQ(a8SnapCrossCircles(mid, azdmax, a.data(), b.data(), r), 0);
    EXPECT_EQ(r[1], pts[1]);
    EXPECT_EQ(a8SnapCrossCircles(up, 0.001, a.data(), b.data(), r), 1);  // beyond the limit
    EXPECT_EQ(a8SnapCrossCircles(up, azdmax, a.data(), rec(10010, {9, 0, 8, 0, 1}).data(), r), 1);

    // A segment across the circle, the height taken along the segment.
    const Words seg = rec(5, {-2, 0.5, 0, 2, 0.5, 4});
    const double right[2] = {0.8, 0.5};
    ASSERT_EQ(a8SnapCrossLineCircle(right, azdmax, seg.data(), a.data(), r), 0);
    const double x = std::sqrt(0.75);
    expectNear({r[0], r[1], r[2], r[5]}, {x, 0.5, (x + 2) / 4 * 4, 0}, "line and circle");
    // The cursor is 2.5 above the segment, more than the limit of 1.
    const double far[2] = {0.8, 3};
    EXPECT_EQ(a8SnapCrossLineCircle(far, 1.0, seg.data(), a.data(), r), 1);  // cursor far from the segment
}

TEST_F(Snap, SegmentCrossings)
{
    double r[6];
    // Bare end points without a header; the code is passed beside them. Parallel a and b give 2,
    // and c crosses a at (1,0). d meets the line of a at (6,0), past its end at x = 4, so the code
    // alone decides: refused for a segment record, accepted for a polyline side.
    const double a[4] = {0, 0, 4, 0}, b[4] = {0, 1, 4, 1}, c[4] = {1, -1, 1, 1}, d[4] = {6, -1, 6, 1};
    EXPECT_EQ(a8SnapCrossSegs(10005, a, 10005, b, r), 2);
    ASSERT_EQ(a8SnapCrossSegs(10005, a, 10005, c, r), 0);
    expectNear({r[0], r[1], r[2], r[3], r[4], r[5]}, {1, 0, 0, 1, 0, 0}, "crossing");
    EXPECT_EQ(a8SnapCrossSegs(10005, a, 10005, d, r), 1);  // off the first segment record
    EXPECT_EQ(a8SnapCrossSegs(10006, a, 10006, d, r), 0);  // polyline sides reach beyond

    // A zigzag crossing a line three times: the nearest of all with no limit.
    const Words zig = rec(10006, {0, 1, 2, -1, 4, 1, 6, -1}), line = rec(10005, {-1, 0, 7, 0});
    // The zigzag crosses y = 0 at x = 1, 3 and 5. The last is nearest, about 0.28 away, so a limit
    // of 0.01 leaves nothing to offer.
    const double cursor[2] = {4.8, 0.2};
    ASSERT_EQ(a8pilxx(cursor, azdmax, zig.data(), line.data(), r), 0);
    expectNear({r[0], r[1]}, {5, 0}, "nearest crossing");
    EXPECT_EQ(a8pilxx(cursor, 0.01, zig.data(), line.data(), r), 1);
    // Segment records offer only crossings on both.
    const Words s1 = rec(10005, {0, 0, 1, 0}), s2 = rec(10005, {2, -1, 2, 1});
    // The lines meet at (2,0), beyond the end of s1 at x = 1, so even without a limit there is no
    // result.
    EXPECT_EQ(a8pilxx(cursor, azdmax, s1.data(), s2.data(), r), 1);
}

TEST_F(Snap, PerspectiveWindowsMeetInEyeSpace)
{
    // Stands in for the window's projection, reporting the factor 2 through k.
    services_.aqSnapProj = [](double* k) {
        *k = 2;
        return 2;
    };
    install();
    // Eye-space segments along x and y at depth -4, projected with K = 2.
    const double a[6] = {-0.5, 0, -4, 0.5, 0, -4}, b[6] = {0.25, -0.5, -4, 0.25, 0.5, -4};
    double r[6];
    ASSERT_EQ(a8SnapCrossSegs(6, a, 6, b, r), 0);
    // The meeting point must come back in eye coordinates at depth -4, not as projected window
    // coordinates.
    expectNear({r[0], r[1], r[2], r[3], r[4], r[5]}, {0.25, 0, -4, 0.25, 0, -4}, "eye-space meeting");
}

}  // namespace snap_tests
}  // namespace soltest
