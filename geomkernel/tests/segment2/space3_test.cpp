// Further 3D routines: joins, merges, box and ball tests, circle and
// ellipse crossings, 3D line-list marks, spikes and nearest region points.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "../support/near.h"
#include "../support/workmem.h"
#include "hlwa6/segment3.h"

namespace t_segment2_space3_test {

namespace {

using a6test::expectNear;

TEST(Space3, JoinCollinearSegments)
{
    struct Case { const char* name; double a[6], b[6]; double out[6]; };
    // The result spans both inputs and runs from low to high, whichever way an input points. An
    // input shorter than the tolerance, such as the one of length 0.0005, is dropped even when it
    // lies far away, and the other is returned.
    const Case cases[] = {
        {"overlapping along x", {0, 0, 0, 2, 0, 0}, {1, 0, 0, 3, 0, 0}, {0, 0, 0, 3, 0, 0}},
        {"first reversed: runs low to high", {2, 0, 0, 0, 0, 0}, {1, 0, 0, 3, 0, 0}, {0, 0, 0, 3, 0, 0}},
        {"along z", {0, 0, 0, 0, 0, 1}, {0, 0, -1, 0, 0, 0.5}, {0, 0, -1, 0, 0, 1}},
        {"second point-like", {0, 0, 0, 2, 0, 0}, {5, 5, 5, 5, 5, 5.0005}, {0, 0, 0, 2, 0, 0}},
        {"first point-like", {5, 5, 5, 5, 5, 5}, {1, 0, 0, 3, 0, 0}, {1, 0, 0, 3, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double out[6];
        m_a63bind(c.a, c.b, out);
        // Exact comparison works because every expected coordinate is already an end coordinate of
        // an input.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], c.out[i]) << i;
    }
}

class Space3Merge : public a6test::WorkMemory {};

TEST_F(Space3Merge, ChainsMergeIntoTheFirst)
{
    // Segments 0, 1 and 3 form a chain along x from 0 to 3, though the one along y stands between
    // them in the array. The chain replaces segment 0 and the array closes up, so the y segment
    // becomes the second of two.
    double segs[24] = {0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 0, 2, 0, 2, 0, 0, 3, 0, 0};
    int32_t count = -1;
    ASSERT_EQ(m_a63elns(segs, 4, &count), 0);
    ASSERT_EQ(count, 2);
    expectNear(segs, {0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 2, 0});
    std::vector<double> before(segs, segs + 24);
    a6test::ExhaustedWords full;
    // With the work memory used up the call returns 10, and it must do so before it touches the
    // segments, which are merged in place.
    EXPECT_EQ(m_a63elns(segs, 2, &count), 10);
    EXPECT_EQ(std::vector<double>(segs, segs + 24), before);
}

TEST(Space3, BoxesAndBalls)
{
    const double box[6] = {0, 0, 0, 1, 1, 1};
    struct BoxCase { double b[6]; int32_t flag; };
    // Boxes are a low corner followed by a high corner. Touching at one corner counts as contact,
    // as does full containment, while a gap of 0.0001 is already enough to miss.
    const BoxCase boxes[] = {{{1, 1, 1, 2, 2, 2}, 1}, {{1.0001, 0, 0, 2, 1, 1}, 0}, {{-1, -1, -1, 3, 3, 3}, 1}};
    for (const auto& c : boxes) {
        int32_t flag = -1;
        m_a63cbb(box, c.b, &flag);
        EXPECT_EQ(flag, c.flag);
    }
    struct BallCase { double ball[4]; int32_t cube; };
    // The last ball shows that its enclosing cube is tested, not the ball itself: the centre is
    // sqrt(3), about 1.73, from the box corner, more than the radius 1, yet the cube from -2 to 0
    // reaches that corner.
    const BallCase cubes[] = {{{2, 0.5, 0.5, 1}, 1}, {{2.5, 0.5, 0.5, 1}, 0}, {{-1, -1, -1, 1}, 1}};
    for (const auto& c : cubes) {
        int32_t flag = -1;
        m_a63cbg(box, c.ball, &flag);
        EXPECT_EQ(flag, c.cube);
    }
    struct PairCase { double a[4], b[4]; int32_t flag; };
    // The flag means that one ball lies within the other, not that they overlap. In the third case
    // 1.41 + 1 is below 3; in the last 2.24 + 1 is above it, so the flag is 0 although the balls
    // cut each other.
    const PairCase pairs[] = {
        {{0, 0, 0, 1}, {0, 0, 0, 1}, 1},      // equal balls at one place
        {{0, 0, 0, 1}, {0.5, 0, 0, 1}, 0},    // equal balls apart
        {{0, 0, 0, 3}, {1, 1, 0, 1}, 1},      // small one within
        {{0, 0, 0, 3}, {2, 1, 0, 1}, 0},
    };
    for (const auto& c : pairs) {
        int32_t flag = -1;
        m_a63cgg(c.a, c.b, &flag);
        EXPECT_EQ(flag, c.flag);
    }
    struct LineCase { double a[6], b[6]; int32_t kind; };
    // The kinds in order: 1 for lines that meet, 0 for lines on one carrier with a gap, -1 for
    // parallel lines and -2 for lines in different planes. The returned status is 0 for all four.
    const LineCase lines[] = {
        {{0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0}, 1},
        {{0, 0, 0, 1, 0, 0}, {2, 0, 0, 3, 0, 0}, 0},
        {{0, 0, 0, 1, 0, 0}, {0, 1, 0, 1, 1, 0}, -1},
        {{0, 0, 0, 1, 0, 0}, {0, 1, 1, 0, 2, 1}, -2},
    };
    for (const auto& c : lines) {
        int32_t kind = 99;
        EXPECT_EQ(m_a63cr1(c.a, c.b, &kind), 0);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(Space3, CircleAndLine)
{
    // The values are the centre, the radius 1 and the normal along z.
    const double circle[7] = {0, 0, 0, 1, 0, 0, 1};
    struct Case { const char* name; double line[6]; int32_t status, count, code; std::vector<double> pts; };
    // The circle is a curve, not a disc: a line piercing the plane at (0.5,0,0) gives no point. A
    // code of -1 in this table stands for either sign of 1, and 99 goes with the failing call,
    // whose code is not compared.
    const Case cases[] = {
        {"in the plane through the centre", {-2, 0, 0, 2, 0, 0}, 0, 2, 0, {-1, 0, 0, 1, 0, 0}},
        {"piercing the plane on the circle", {1, 0, -1, 1, 0, 1}, 0, 1, 2, {1, 0, 0}},
        {"piercing inside", {0.5, 0, -1, 0.5, 0, 1}, 0, 0, 2, {}},
        {"parallel above", {0, 0, 1, 1, 0, 1}, 0, 0, -1, {}},
        {"zero length", {1, 1, 1, 1, 1, 1}, 1, 0, 99, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double pts[6];
        int32_t count = -1, code = 99;
        EXPECT_EQ(m_a63ccn1(circle, c.line, pts, &count, &code), c.status);
        EXPECT_EQ(count, c.count);
        if (c.status == 0 && c.code != -1) {
            EXPECT_EQ(code, c.code);
        }
        if (c.code == -1) {
            EXPECT_TRUE(code == 1 || code == -1);
        }
        std::vector<double> got(pts, pts + 3 * std::max(count, 0));
        // The two points may come back in either order, so they are put in order of rising x
        // before comparing.
        if (count == 2 && got[0] > got[3]) std::swap_ranges(got.begin(), got.begin() + 3, got.begin() + 3);
        for (size_t i = 0; i < c.pts.size(); ++i) EXPECT_NEAR(got[i], c.pts[i], 1e-9) << i;
    }
}

TEST(Space3, EllipseAndSegment)
{
    // r1 = 2 along x, r2 = 1, in the z = 0 plane.
    const double ellipse[14] = {2, 0, 0, 0, 0, 0, 2, 1, 1, 0, 0, 0, 0, 1};
    struct Case { const char* name; double seg[6]; int32_t count; std::vector<double> pts; };
    // A segment in the ellipse's plane is extended to a full line: the one from x = -0.5 to 0.5
    // lies wholly inside, yet yields the points at 2 and -2. Unlike the circle test, the order of
    // the two points is checked here.
    const Case cases[] = {
        {"in the plane: not held to the segment", {-0.5, 0, 0, 0.5, 0, 0}, 2, {2, 0, 0, -2, 0, 0}},
        {"piercing the plane on the ellipse", {-1, 1, -1, 1, 1, 1}, 1, {0, 1, 0}},
        {"piercing away from it", {-1, 0.5, -1, 1, 0.5, 1}, 0, {}},
        {"across the first axis", {0, -0.5, 0, 0, 0.5, 0}, 2, {0, 1, 0, 0, -1, 0}},
        {"missing", {3, 0, 0, 3, 1, 0}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double pts[6];
        int32_t count = -1;
        m_a63ecn1(ellipse, c.seg, pts, &count);
        ASSERT_EQ(count, c.count);
        for (size_t i = 0; i < c.pts.size(); ++i) EXPECT_NEAR(pts[i], c.pts[i], 1e-9) << i;
    }
}

TEST(Space3, LineListsInsertAndMark)
{
    // The call is given no capacity, so the caller must provide the room; five rows are enough for
    // the two insertions below.
    double pts[15] = {0, 0, 0, 4, 0, 0};
    int32_t ids[5] = {5, 6}, count = 2, index = -1;
    const double two[3] = {2, 0, 0}, one[3] = {1, 0, 0}, nearTwo[3] = {2.0005, 0, 0};
    m_a63isr2(pts, ids, &count, two, &index);
    EXPECT_EQ(index, 1);
    m_a63isr2(pts, ids, &count, one, &index);
    EXPECT_EQ(index, 1);
    // This point is 0.0005 from the row at (2,0,0), so that row's index is returned and nothing is
    // inserted.
    m_a63isr2(pts, ids, &count, nearTwo, &index);
    EXPECT_EQ(index, 2);
    ASSERT_EQ(count, 4);
    expectNear(pts, {0, 0, 0, 1, 0, 0, 2, 0, 0, 4, 0, 0});
    // Ids move along with their rows, so 6 ends up last. The new rows hold 0, which shows that the
    // opened slot, where 6 had been, is reset.
    const int32_t wantIds[4] = {5, 0, 0, 6};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ids[i], wantIds[i]);

    double a[12] = {0, 0, 0, 2, 0, 0}, b[12] = {1, 0, 0, 3, 0, 0};
    int32_t ia[4] = {0, 0}, ib[4] = {0, 0}, na = 2, nb = 2, fa = -9, fb = -9, counter = 0;
    ASSERT_EQ(m_a63sill(a, ia, 4, &na, &fa, b, ib, 4, &nb, &fb, &counter), 0);
    ASSERT_EQ(na, 3);
    ASSERT_EQ(nb, 3);
    expectNear(a, {0, 0, 0, 1, 0, 0, 2, 0, 0});
    expectNear(b, {1, 0, 0, 2, 0, 0, 3, 0, 0});
    // Here (2,0,0) gets id 1 and (1,0,0) gets id 2, so ids need not rise along a line. What
    // matters is that the same point has the same id in both lists.
    const int32_t wa[3] = {0, 2, 1}, wb[3] = {2, 1, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ia[i], wa[i]) << i;
        EXPECT_EQ(ib[i], wb[i]) << i;
    }
    EXPECT_EQ(fa, 1);
    EXPECT_EQ(fb, 1);
    EXPECT_EQ(counter, 2);

    double c[12] = {0, 0, 0, 2, 0, 0}, d[12] = {1, 0, 0, 3, 0, 0};
    int32_t ic[4] = {0, 0}, id[4] = {0, 0}, nc = 2, nd = 2;
    counter = 0;
    // A full second list gives 4 and a full first list gives 3, whereas the plane version m_a6dil2
    // reports its full first list as 1.
    EXPECT_EQ(m_a63sill(c, ic, 4, &nc, &fa, d, id, 2, &nd, &fb, &counter), 4);
    EXPECT_EQ(m_a63sill(c, ic, 2, &nc, &fa, d, id, 4, &nd, &fb, &counter), 3);
}

TEST(Space3, SpikesAndNearestRegionPoints)
{
    struct Case { const char* name; std::vector<double> p; int32_t flag, count; };
    // The spike point (0,-0.5,0) lies on the line of the edge x = 0, so the outline runs past the
    // first corner and back. The closed variant loses its repeated corner too, and all three cases
    // end as the same four rows.
    const Case cases[] = {
        {"square with a spike along an edge's line",
         {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, -0.5, 0}, 1, 4},
        {"closed by a repeat", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, -0.5, 0, 0, 0, 0}, 1, 4},
        {"plain square", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> p = c.p;
        int32_t count = static_cast<int32_t>(p.size() / 3), flag = -1;
        m_a63lpkd(p.data(), &count, &flag);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(count, c.count);
        expectNear(p.data(), {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    }
}

class Space3Region : public a6test::WorkMemory {};

TEST_F(Space3Region, NearestPointOfASquare)
{
    const double square[12] = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0};
    const double up[3] = {0, 0, 1};
    struct Case { double p[3]; int32_t code, offset; double nearest[3]; };
    // Code 0 is a point above or below the inside, 1 an edge and 2 a corner. The offset is the
    // position in the array of the edge's first number: the corner (2,2,0) is reported with 3, the
    // edge that ends there, not with its own 6.
    const Case cases[] = {
        {{1, 1, 5}, 0, -1, {1, 1, 0}},
        {{3, 1, 5}, 1, 3, {2, 1, 0}},
        {{3, 3, 1}, 2, 3, {2, 2, 0}},
        {{-1, 1, -2}, 1, 9, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        double nearest[3];
        int32_t code = -1, offset = -1;
        ASSERT_EQ(m_a63pdf(square, 4, up, c.p, nearest, &offset, &code), 0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(offset, c.offset);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(nearest[i], c.nearest[i], 1e-9);
    }
    double nearest[3];
    int32_t code = 0, offset = 0;
    // The square's array doubles as the query point, of which the first three numbers are (0,0,0).
    // An outline without points gives status 2.
    EXPECT_EQ(m_a63pdf(square, 0, up, square, nearest, &offset, &code), 2);
    {
        a6test::ExhaustedWords full;
        EXPECT_EQ(m_a63pdf(square, 4, up, square, nearest, &offset, &code), 10);
    }
}

}  // namespace

}  // namespace t_segment2_space3_test
