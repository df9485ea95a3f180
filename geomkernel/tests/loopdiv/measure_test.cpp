// Polyline measures, boxes, cleaning, back-and-forth edges, triangle
// halving and segments against planes.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/loopdiv.h"
#include "hlwaz/status.h"

namespace t_loopdiv_measure_test {

namespace {

using a6test::WorkMemory;
using Doubles = std::vector<double>;
using Ints = std::vector<int32_t>;

class LoopMeasure : public WorkMemory {};

// The functions under test count points, not doubles: {0, 0, 5, 0} is 4 doubles but 2 points.
int32_t n2(const Doubles& p) { return static_cast<int32_t>(p.size() / 2); }

TEST_F(LoopMeasure, AltitudeOntoTheLongestSide)
{
    struct Case {
        Doubles tri;
        int32_t status;
        // Apex then foot, and start then end of the longest side. The side keeps the direction of
        // the loop, so when P2-P0 is longest it reads {2, 2, 0, 0}, from P2 to P0.
        Doubles apexFoot, side;
    };
    const Case cases[] = {
        // Right angle at (0,0): the hypotenuse P1-P2, apex P0.
        {{0, 0, 4, 0, 0, 4}, 0, {0, 0, 2, 2}, {4, 0, 0, 4}},
        // Equal sides P0-P1 and P1-P2 (length 2): the first wins.
        {{0, 0, 2, 0, 2, 2}, 0, {2, 0, 1, 1}, {2, 2, 0, 0}},
        {{0, 0, 2, 0, 1, 1}, 0, {1, 1, 1, 0}, {0, 0, 2, 0}},
        // All three points within eps: foot is the side's start.
        {{1, 1, 1, 1, 1, 1}, 1, {1, 1, 1, 1}, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        Doubles af(4), side(4);
        EXPECT_EQ(m_a6lati(c.tri.data(), af.data(), side.data()), c.status);
        // The vectors are compared without tolerance, so a new case needs coordinates whose foot
        // comes out exactly, as (2,2) does here.
        EXPECT_EQ(af, c.apexFoot);
        EXPECT_EQ(side, c.side);
    }
}

TEST_F(LoopMeasure, DistanceFromAPolygon)
{
    const Doubles square = {0, 0, 10, 0, 10, 10, 0, 10};
    const Doubles closed = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    const double p[2] = {2, 3};
    double d = 0;
    m_a6lbd1(p, square.data(), 4, &d);
    // The result is a squared distance: (2,3) lies 2 from the side x = 0, which gives 4. That side
    // is the closing edge of the open list; without it the bottom side would win with 9.
    EXPECT_DOUBLE_EQ(d, 4);
    m_a6lbd1(p, closed.data(), 5, &d);
    // The closing copy of the first point must not change the result, so both forms of a polygon
    // are accepted.
    EXPECT_DOUBLE_EQ(d, 4);
    const double q[2] = {-1, 5};  // nearest the closing edge
    m_a6lbd1(q, square.data(), 4, &d);
    EXPECT_DOUBLE_EQ(d, 1);
    // A single point has no edge to measure, and the result is then azdmax rather than the
    // distance to that point.
    m_a6lbd1(q, square.data(), 1, &d);
    EXPECT_EQ(d, azdmax);
}

TEST_F(LoopMeasure, Boxes)
{
    const Doubles p = {3, 1, 0, 5, 4, 2};
    Doubles box(4), edges(8);
    // Three points give two edge boxes of 4 doubles each, lower corner before upper corner. The
    // polyline is not closed here: no box is made for (4,2) back to (3,1).
    m_a6lbox(2, p.data(), 3, box.data(), edges.data());
    EXPECT_EQ(box, (Doubles{0, 1, 4, 5}));
    EXPECT_EQ(edges, (Doubles{0, 1, 3, 5, 0, 2, 4, 5}));
    const Doubles p3 = {0, 0, 0, 1, -1, 2};
    Doubles box3(6), edges3(6);
    m_a6lbox(3, p3.data(), 2, box3.data(), edges3.data());
    // In 3D the three minima come before the three maxima: (0,0,0) and (1,-1,2) give 0, -1, 0,
    // then 1, 0, 2.
    EXPECT_EQ(box3, (Doubles{0, -1, 0, 1, 0, 2}));
    m_a6lsq2(p.data(), 3, box.data());
    EXPECT_EQ(box, (Doubles{0, 1, 4, 5}));
    m_a6lsq2(p.data(), 1, box.data());
    EXPECT_EQ(box, (Doubles{3, 1, 3, 1}));

    struct Case {
        Doubles a, b;
        // -1 means A lies strictly inside B. A gap in x alone still gives 0, so 0 does not prove
        // that the boxes overlap.
        int32_t code;
    };
    const Case cases[] = {
        {{5, 5, 6, 6}, {0, 0, 1, 1}, 1},
        {{0, 0, 1, 1}, {5, 5, 6, 6}, 1},
        {{2, 0, 3, 1}, {0, 0, 1, 1}, 0},      // apart in x only
        {{2, 0.5, 3, 2}, {0, 0, 1, 1}, 0},    // side by side, overlapping in y
        {{1, 1, 2, 2}, {0, 0, 3, 3}, -1},
        {{0, 1, 2, 2}, {0, 0, 3, 3}, 0},      // touching B's side: not strictly inside
    };
    for (const auto& c : cases) {
        // Start from a value that no case expects, so a call that leaves the code unset fails the
        // test.
        int32_t code = 9;
        m_a6lqbx(c.a.data(), c.b.data(), &code);
        EXPECT_EQ(code, c.code);
    }
}

TEST_F(LoopMeasure, RepeatedPointsAndPolygonCheck)
{
    struct Case {
        // The first point of a close run is the one that stays: 5, 5.0001 and 5.0002 in y-order
        // collapse to the first, even at the end of the list.
        Doubles in, out;
    };
    const Case cases[] = {
        {{0, 0, 1e-4, 0, 5, 0}, {0, 0, 5, 0}},
        {{0, 0, 5, 0, 5, 1e-4, 5, 2e-4}, {0, 0, 5, 0}},
        {{0, 0, 5, 0, 5, 5}, {0, 0, 5, 0, 5, 5}},
    };
    for (const auto& c : cases) {
        Doubles out(c.in.size());
        int32_t count = 0;
        m_a6lpa2(c.in.data(), n2(c.in), out.data(), &count);
        EXPECT_EQ(Doubles(out.begin(), out.begin() + 2 * count), c.out);
        // Input and output may be the same array, so no point may be overwritten before it has
        // been read.
        Doubles same = c.in;
        m_a6lpa2(same.data(), n2(same), same.data(), &count);
        EXPECT_EQ(Doubles(same.begin(), same.begin() + 2 * count), c.out);
    }
}

TEST_F(LoopMeasure, PolygonCheckFlags)
{
    struct Case {
        const char* name;
        Doubles in;
        // A flag of -1 marks crossing edges, 1 a dropped repeat, 2 a collapse to one point and 0
        // an unchanged polygon. A closing copy is no repeat: the closed bow tie keeps its 5
        // points.
        int32_t count, flag;
    };
    const Case cases[] = {
        {"bow tie", {0, 0, 2, 2, 2, 0, 0, 2}, 4, -1},
        {"square with a doubled corner", {0, 0, 2, 0, 2, 0, 2, 2, 0, 2}, 4, 1},
        {"square", {0, 0, 2, 0, 2, 2, 0, 2}, 4, 0},
        {"closed bow tie", {0, 0, 2, 2, 2, 0, 0, 2, 0, 0}, 5, -1},
        {"two coincident points", {1, 1, 1, 1}, 1, 2},
        {"triangle", {0, 0, 2, 0, 1, 1}, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doubles out(c.in.size());
        int32_t count = -1, flag = -9;
        m_a6lnrm(c.in.data(), n2(c.in), out.data(), &count, &flag);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST_F(LoopMeasure, CollinearPointsAcrossTheStart)
{
    struct Case {
        const char* name;
        // A first point in the middle of a side is replaced by the last point, so the count stays
        // 5 and the result starts and ends at (0,0). Points all on one line leave two points, not
        // an empty list.
        Doubles in, out;
    };
    const Case cases[] = {
        {"first point mid-side",
         {5, 0, 10, 0, 10, 10, 0, 10, 0, 0},
         {0, 0, 10, 0, 10, 10, 0, 10, 0, 0}},
        {"corner start", {0, 0, 10, 0, 10, 10, 0, 10}, {0, 0, 10, 0, 10, 10, 0, 10}},
        {"middle points", {0, 0, 5, 0, 10, 0, 10, 5, 10, 10, 0, 10}, {0, 0, 10, 0, 10, 10, 0, 10}},
        {"all collinear", {0, 0, 1, 0, 2, 0, 3, 0}, {2, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doubles out(c.in.size());
        int32_t count = 0;
        // The count comes back twice, as the return value and through the pointer; the next check
        // relies on the second.
        EXPECT_EQ(m_a6lelns(c.in.data(), n2(c.in), out.data(), &count), n2(c.out));
        EXPECT_EQ(Doubles(out.begin(), out.begin() + 2 * count), c.out);
        Doubles same = c.in;
        m_a6lelns(same.data(), n2(same), same.data(), &count);
        EXPECT_EQ(Doubles(same.begin(), same.begin() + 2 * count), c.out);
        // The same in 3D at z = 1.
        Doubles in3, out3(c.in.size() / 2 * 3);
        for (size_t k = 0; k < c.in.size(); k += 2) in3.insert(in3.end(), {c.in[k], c.in[k + 1], 1});
        // Only the number of points is compared in 3D, not their coordinates.
        EXPECT_EQ(m_a63lelns(in3.data(), n2(c.in), out3.data(), &count), n2(c.out));
    }
}

TEST_F(LoopMeasure, Spikes)
{
    // A square with a needle on its bottom side: base B (5,0), tip (5,-3),
    // base again.
    Doubles p = {0, 0, 5, 0, 5, -3, 5, 0, 10, 0, 10, 10, 0, 10};
    // The count is read as input and overwritten with the result, so it has to be set again before
    // the next call.
    int32_t count = 7, flag = -1;
    m_a6lpkd(p.data(), &count, &flag);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(count, 6);
    // Only the tip goes. Both copies of the base (5,0) stay side by side, so 7 points become 6 and
    // a repeated point remains.
    EXPECT_EQ(Doubles(p.begin(), p.begin() + 12), (Doubles{0, 0, 5, 0, 5, 0, 10, 0, 10, 10, 0, 10}));
    Doubles square = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    count = 5;
    m_a6lpkd(square.data(), &count, &flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(count, 5);
}

TEST_F(LoopMeasure, RepeatedSegments)
{
    // Edges of two squares sharing the edge (1,0)-(1,1).
    Doubles s = {0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0,
                 1, 0, 2, 0, 2, 0, 2, 1, 2, 1, 1, 1, 1, 1, 1, 0};
    int32_t kept = 0;
    // Lengths are in doubles, 4 per segment. Both copies of the shared edge go, although they run
    // in opposite directions: 8 segments less 2 leave 6, or 24 doubles.
    EXPECT_EQ(m_a6lddl(s.data(), 32, &kept), 24);
    EXPECT_EQ(kept, 24);
    EXPECT_EQ(Doubles(s.begin(), s.begin() + 8), (Doubles{0, 0, 1, 0, 1, 1, 0, 1}));
}

TEST_F(LoopMeasure, OrientationAndBridges)
{
    const Doubles cw = {0, 0, 0, 1, 1, 1, 1, 0};
    Doubles out(8);
    m_a6ldir(cw.data(), 4, out.data());
    // A clockwise loop is written backwards from its last point, so the start moves from (0,0) to
    // (1,0).
    EXPECT_EQ(out, (Doubles{1, 0, 1, 1, 0, 1, 0, 0}));

    // Square 0..10 with two holes bridged in from (0,0): each bridge pair
    // has its own group.
    const Doubles bridged = {0, 0, 4, 4, 4, 6, 6, 6, 6, 4, 4, 4, 0, 0,
                             1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 0, 0, 10, 0, 10, 10, 0, 10};
    // One entry per edge, where entry k belongs to the edge from point k to the next. Both passes
    // over a bridge share a number from 1 up, and 0 marks an edge that is no bridge.
    Ints groups(16);
    int32_t n = 0;
    m_a6ldck(bridged.data(), 16, groups.data(), &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(groups[0], 1);   // (0,0) -> (4,4)
    EXPECT_EQ(groups[5], 1);   // (4,4) -> (0,0)
    EXPECT_EQ(groups[6], 2);   // (0,0) -> (1,1)
    EXPECT_EQ(groups[11], 2);  // (1,1) -> (0,0)
    EXPECT_EQ(groups[1], 0);

    // The plane of a 3D loop with one bridged hole follows the outer loop.
    const Doubles loop3 = {0, 0, 0, 4, 4, 0, 6, 4, 0, 6, 6, 0, 4, 6, 0, 4, 4, 0,
                           0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
    double plane[6];
    ASSERT_EQ(m_a6lpvc(loop3.data(), 10, plane), 0);
    // The plane is a point followed by a normal, so entry 5 is the normal's z: the outer loop runs
    // counter-clockwise seen from above, which gives +1. Two points span no plane and return 1.
    EXPECT_DOUBLE_EQ(plane[5], 1);
    EXPECT_EQ(m_a6lpvc(loop3.data(), 2, plane), 1);
}

TEST_F(LoopMeasure, TriangleHalving)
{
    const Doubles t = {0, 0, 0, 4, 0, 0, 2, 1, 0};
    Doubles out(9 * 64);
    int32_t count = 0;
    // The limit applies to the squared edge length. The longest edge is 4 long, so 16 just passes
    // and the triangle is copied whole, while 15 forces a split.
    ASSERT_EQ(m_a6ldvs(t.data(), 16, out.data(), 9 * 64, &count), 0);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(Doubles(out.begin(), out.begin() + 9), t);
    // Longest edge P0->P1 (16 against 5 and 5): halves A,M,C =
    // (0,0),(2,0),(2,1) and M,B,C = (2,0),(4,0),(2,1).
    count = 0;
    ASSERT_EQ(m_a6ldvs(t.data(), 15, out.data(), 9 * 64, &count), 0);
    ASSERT_EQ(count, 18);
    EXPECT_EQ(Doubles(out.begin(), out.begin() + 18),
              (Doubles{0, 0, 0, 2, 0, 0, 2, 1, 0, 2, 0, 0, 4, 0, 0, 2, 1, 0}));
    count = 0;
    EXPECT_EQ(m_a6ldvs(t.data(), 1, out.data(), 9 * 64, &count), 0);
    for (int32_t k = 0; k < count; k += 9) {
        for (int e = 0; e < 3; ++e) {
            const double* a = out.data() + k + 3 * e;
            const double* b = out.data() + k + 3 * ((e + 1) % 3);
            // All z are 0 here, so x and y alone give the squared length that the limit of 1
            // bounds.
            EXPECT_LE((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]), 1);
        }
    }
    count = 0;
    // Room for 27 doubles is three triangles. When it runs out the status is 1, and the count
    // shows that the room was filled.
    EXPECT_EQ(m_a6ldvs(t.data(), 1, out.data(), 27, &count), 1);
    EXPECT_EQ(count, 27);
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        count = 0;
        EXPECT_EQ(m_a6ldvs(t.data(), bad, out.data(), 9 * 64, &count), 2) << bad;
        EXPECT_EQ(count, 0);
    }
    // A limit far below the triangle's size would halve without end.
    count = 0;
    EXPECT_EQ(m_a6ldvs(t.data(), 1e-300, out.data(), 9 * 64, &count), 2);
}

TEST_F(LoopMeasure, SegmentsAgainstAPlane)
{
    const double up[6] = {0, 0, 0, 0, 0, 1};
    const double down[6] = {0, 0, 0, 0, 0, -1};  // turned upwards
    struct Case {
        Doubles seg;
        // The code alone does not tell whether a part lies above: 1 stands both for a segment
        // falling through the plane and for one wholly below. State 2 means there is a part on or
        // above the plane, 0 that there is none.
        int32_t code, state;
        Doubles above;
    };
    const Case cases[] = {
        {{0, 0, -1, 0, 0, 1}, 3, 2, {0, 0, 0, 0, 0, 1}},
        {{0, 0, 1, 0, 0, -1}, 1, 2, {0, 0, 1, 0, 0, 0}},
        // The upper end within eps: cut at the crossing just past it.
        {{0, 0, 1, 0, 0, 0.0001}, 2, 2, {0, 0, 1, 0, 0, 0}},
        {{0, 0, 1, 0, 0, 2}, 0, 2, {0, 0, 1, 0, 0, 2}},
        {{0, 0, -1, 0, 0, -2}, 1, 0, {}},
        {{0, 0, 0, 1, 0, 0}, 0, 2, {0, 0, 0, 1, 0, 0}},
    };
    // Both normals describe the same plane, so each case must give the same results with either.
    for (const double* plane : {up, down})
        for (const auto& c : cases) {
            int32_t code = -9, state = -9;
            double out[6];
            m_a6lzc2(c.seg.data(), plane, &code);
            EXPECT_EQ(code, c.code);
            m_a6lzck(c.seg.data(), plane, out, &state);
            EXPECT_EQ(state, c.state);
            // A segment wholly below has no expected points, so the coordinates are compared only
            // when a part was kept. The tolerance is far below 0.0001, so the end within eps has
            // to land on the plane itself.
            if (state == 2) {
                for (int k = 0; k < 6; ++k) EXPECT_NEAR(out[k], c.above[k], 1e-12);
            }
        }
}

}  // namespace

}  // namespace t_loopdiv_measure_test
