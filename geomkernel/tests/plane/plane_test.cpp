// Planes, areas, centroids and normals.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "../support/near.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"

namespace t_plane_plane_test {

namespace {

using a6test::expectNear;

// In these cases the sign follows the order of the points, counter-clockwise being positive, and a
// list with fewer than three distinct points gives status 5 and an area of 0.
TEST(PlaneArea, SignedAreaOfPolygons)
{
    // The array has room for six points, but n alone decides how many are read. The zeros that
    // fill the rest of a row are not extra points at the origin.
    struct Case { double pts[12]; int32_t n; int32_t status; double area; };
    const Case cases[] = {
        {{0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, 5, 0, 1},             // closing point repeated
        {{0, 0, 0, 1, 1, 1, 1, 0}, 4, 0, -1},                  // clockwise
        {{0, 0, 2, 0, 0, 3}, 3, 0, 3},                         // triangle form
        {{0, 0, 2, 0, 2, 1, 1, 2, 0, 1}, 5, 0, 3},             // general sum: 2x1 bar and a roof of 1
        {{0, 0, 4, 0}, 2, 5, 0},
        {{0, 0, 4, 0, 0, 0}, 3, 5, 0},                         // two points once the repeat goes
    };
    for (const auto& c : cases) {
        // Starting at 99 proves that a failing call writes 0 itself. With a start of 0, the two
        // status 5 rows would pass even if the output were never touched.
        double area = 99;
        // azerr outlives the call, so it is cleared in each round. Otherwise a code left by an
        // earlier call could be mistaken for the result of this one.
        azerr = 0;
        EXPECT_EQ(m_a6par(c.pts, c.n, &area), c.status);
        EXPECT_EQ(azerr, c.status);
        EXPECT_DOUBLE_EQ(area, c.area);
    }
    // A last point 1e-12 from the first stays: five points are summed.
    const double almost[10] = {0, 0, 1, 0, 1, 1, 0, 1, 1e-12, 0};
    double area = 0;
    // Twice the area is 1 + 1 - 1e-12, so the result is 1 - 5e-13. That is why a tolerance is used
    // here instead of equality.
    EXPECT_EQ(m_a6par(almost, 5, &area), 0);
    EXPECT_NEAR(area, 1, 1e-11);
    const double tri[6] = {1, 1, 4, 1, 1, 3};
    // The sides from the first point are (3, 0) and (0, 2), so the value is their cross product 3
    // * 2 = 6. It is twice the triangle's area of 3, without the halving that m_a6par applies.
    EXPECT_EQ(m_a6parP3(tri, tri + 2, tri + 4), 6);

    // Strided 2D forms read x, y only.
    const double s4[16] = {0, 0, 7, 7, 2, 0, 7, 7, 2, 2, 7, 7, 0, 2, 7, 7};
    double out[3] = {9, 9, 9};
    // With a stride of 4 the points are (0, 0), (2, 0), (2, 2) and (0, 2), which gives 4. Any 7
    // that leaked in from the skipped slots would change the result.
    EXPECT_EQ(m_a6parx(s4, 4, 4, out), 0);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 9);  // one double written
    EXPECT_EQ(m_a6parx(s4, 2, 4, out), 5);
    EXPECT_EQ(out[0], 0);
}

TEST(PlaneArea, AreaVectorsAndNormals)
{
    // The fifth point closes the square. Calls below pass 5 to include it or 4 to leave it out,
    // and both must give the same direction.
    const double square[15] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0};
    double v[3];
    // The area vector has the area as its length and points along the right-hand normal. For a
    // unit square it therefore equals the unit normal, so the same expected value serves both
    // functions.
    EXPECT_EQ(m_a6par3(square, 5, v), 0);
    const double up[3] = {0, 0, 1};
    expectNear(v, up, 3, 0);
    EXPECT_EQ(m_a6pnr3(square, 4, v), 0);
    expectNear(v, up, 3, 0);
    // A pentagon in the plane x = 2 through Newell's sums.
    const double penta[15] = {2, 0, 0, 2, 2, 0, 2, 3, 1, 2, 2, 2, 2, 0, 2};
    // In y and z the corners are (0, 0), (2, 0), (3, 1), (2, 2) and (0, 2). The cross products 0 +
    // 2 + 4 + 4 + 0 sum to 10, so the area is 5, all of it in the x component.
    EXPECT_EQ(m_a6par3(penta, 5, v), 0);
    EXPECT_DOUBLE_EQ(v[0], 5);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 0);
    const double two[6] = {0, 0, 0, 1, 1, 1};
    // The 9 makes the clearing visible: with only two points the call returns 5 and still
    // overwrites the vector with zeros.
    v[0] = 9;
    EXPECT_EQ(m_a6par3(two, 2, v), 5);
    EXPECT_EQ(v[0], 0);

    // Side 0.0005: area 2.5e-7, not above eps2.
    const double small[12] = {0, 0, 0, 0.0005, 0, 0, 0.0005, 0.0005, 0, 0, 0.0005, 0};
    EXPECT_EQ(m_a6pnr3(small, 4, v), 5);
    EXPECT_DOUBLE_EQ(v[2], 2.5e-7);  // the unnormalised vector stays
    const double tri[9] = {0, 0, 0, 0, 2, 0, 0, 0, 2};
    // The sides (0, 2, 0) and (0, 0, 2) have the cross product (4, 0, 0), so a result of 1 shows
    // that the vector was normalised.
    EXPECT_EQ(m_a6pnr3P3(tri, tri + 3, tri + 6, v), 0);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(m_a6pnr3P4(square, square + 3, square + 6, square + 9, v), 0);
    expectNear(v, up, 3, 0);
    double six[24];
    // Builds records of six doubles, a position followed by three 5s. A function that stepped by
    // three would take (5, 5, 5) for a corner and miss the expected normal.
    for (int k = 0; k < 4; ++k) {
        std::memcpy(six + 6 * k, square + 3 * k, 3 * sizeof(double));
        six[6 * k + 3] = six[6 * k + 4] = six[6 * k + 5] = 5;
    }
    EXPECT_EQ(m_a6pnr6(six, 4, v), 0);
    expectNear(v, up, 3, 0);
    EXPECT_EQ(m_a6pnrx(six, 4, 6, v), 0);
    EXPECT_EQ(m_a6par6(six, 4, v), 0);
    EXPECT_EQ(v[2], 1);

    int32_t orient = 0;
    EXPECT_EQ(m_a6pnr2(square, 0, &orient), 5);
    const double ccw[8] = {0, 0, 1, 0, 1, 1, 0, 1}, cw[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    EXPECT_EQ(m_a6pnr2(ccw, 4, &orient), 0);
    EXPECT_EQ(orient, 1);
    EXPECT_EQ(m_a6pnr2(cw, 4, &orient), 0);
    EXPECT_EQ(orient, -1);
    const double thin[6] = {0, 0, 1, 0, 0.5, 0.000001};
    // Unlike the area functions, which write 0 on failure, this one leaves its output alone. The 7
    // has to survive the failed call.
    orient = 7;
    EXPECT_EQ(m_a6pnr2(thin, 3, &orient), 5);  // area 5e-7 within eps2
    EXPECT_EQ(orient, 7);
}

TEST(PlaneArea, CornerNormal)
{
    // The second point repeats the first; the third is collinear; the fourth turns.
    const double pts[15] = {0, 0, 0, 0, 0, 0.0005, 2, 0, 0, 4, 0, 0, 4, 0, 3};
    double n[3];
    // The edge along +X meets the edge along +Z at (4, 0, 0), and their cross product is (0, -1,
    // 0). Getting there means passing over the near-duplicate and the collinear point.
    EXPECT_EQ(m_a6pnrex(pts, 5, 3, n), 0);
    const double expect[3] = {0, -1, 0};
    expectNear(n, expect, 3);
    // Without the fifth point no corner is left that turns, so there is no normal to find and the
    // status is 2.
    EXPECT_EQ(m_a6pnrex(pts, 4, 3, n), 2);
}

// Up to three points the rows expect the plain average, even when they are collinear. The four
// collinear points have no area to weight by, so they fail with status 2, and so does an empty
// list.
TEST(PlaneCentroid, TwoDimensional)
{
    struct Case { double pts[12]; int32_t n; int32_t status; double c[2]; };
    const Case cases[] = {
        {{0, 0, 2, 0, 4, 0}, 3, 0, {2, 0}},            // three collinear: the average
        {{0, 0, 1, 0, 2, 0, 3, 0}, 4, 2, {9, 9}},      // four collinear: no area
        {{0, 0, 2, 0, 2, 2, 0, 2, 0, 0}, 5, 0, {1, 1}},
        // L of a 2x1 bar (centre (1, 0.5)) and a 1x1 arm (centre (0.5, 1.5)).
        {{0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}, 6, 0, {2.5 / 3, 2.5 / 3}},
        {{1, 2}, 1, 0, {1, 2}},
        {{1, 2, 3, 4}, 2, 0, {2, 3}},
        {{0}, 0, 2, {9, 9}},
    };
    for (const auto& c : cases) {
        // The 9s match the rows with status 2, whose expected values are also 9: a failed call
        // must not write the centroid.
        double out[2] = {9, 9};
        EXPECT_EQ(m_a6pcg(c.pts, c.n, out), c.status);
        EXPECT_NEAR(out[0], c.c[0], 1e-12);
        EXPECT_NEAR(out[1], c.c[1], 1e-12);
    }
}

TEST(PlaneCentroid, ThreeDimensional)
{
    // A square in the plane z = 5, its closing point within eps of the first.
    const double sq[15] = {0, 0, 5, 2, 0, 5, 2, 2, 5, 0, 2, 5, 0.0005, 0, 5};
    double out[3];
    EXPECT_EQ(m_a6pcg3(sq, 5, out), 0);
    const double centre[3] = {1, 1, 5};
    expectNear(out, centre, 3);
    // Collinear: the centre of the box, status 0 but azerr 5 from the normal.
    const double line[9] = {0, 0, 0, 4, 2, 0, 1, 0.5, 0};
    azerr = 0;
    // The box spans 0 to 4 in x and 0 to 2 in y, so its centre is (2, 1, 0). The average of the
    // points would have x = 5 / 3, so this case differs from the 2D function's treatment of three
    // collinear points.
    EXPECT_EQ(m_a6pcg3(line, 3, out), 0);
    EXPECT_EQ(azerr, 5);
    const double mid[3] = {2, 1, 0};
    expectNear(out, mid, 3, 0);
    const double one[3] = {7, 8, 9};
    EXPECT_EQ(m_a6pcg3(one, 1, out), 0);
    expectNear(out, one, 3, 0);
    double six[24];
    for (int k = 0; k < 4; ++k) {
        std::memcpy(six + 6 * k, sq + 3 * k, 3 * sizeof(double));
        // The slots after each position hold -50, far from the square, so reading them as
        // coordinates would drag the centroid away from (1, 1, 5).
        six[6 * k + 3] = six[6 * k + 4] = six[6 * k + 5] = -50;
    }
    EXPECT_EQ(m_a6pcg6(six, 4, out), 0);
    expectNear(out, centre, 3);
    EXPECT_EQ(m_a6pcg3(one, 0, out), 2);
}

TEST(PlaneSide, PointsAgainstAPlane)
{
    // A plane is six doubles: a point on it, then its normal. Here it is z = 1 facing up.
    const double plane[6] = {0, 0, 1, 0, 0, 1};
    struct Case { double z; int32_t side; };
    // A point 0.0005 off the plane still counts as on it, while one 0.002 away gets the sign of
    // its side.
    const Case cases[] = {{1.0005, 0}, {1.002, 1}, {0.998, -1}};
    for (const auto& c : cases) {
        const double p[3] = {5, 5, c.z};
        int32_t side = 9;
        m_a6pcnp(plane, p, &side);
        EXPECT_EQ(side, c.side);
    }
    struct ListCase { double z[3]; int32_t pcnpn; int32_t lpcn; };
    // Points on the plane do not affect the verdict when others lie off it, so z values 1, 2, 1
    // count as above. Points on both sides give 2 from m_a6pcnpn but 0 from m_a6lpcn, so the two
    // codes must not be interchanged.
    const ListCase lists[] = {
        {{1, 1.0005, 0.9995}, 0, 2},   // all on the plane: the two code sets differ
        {{1, 2, 1}, 1, 1},
        {{1, 0, 1}, -1, -1},
        {{2, 1, 0}, 2, 0},
    };
    for (const auto& l : lists) {
        const double pts[9] = {0, 0, l.z[0], 1, 0, l.z[1], 2, 0, l.z[2]};
        int32_t a = 9, b = 9;
        m_a6pcnpn(plane, pts, 3, &a);
        m_a6lpcn(3, pts, 3, plane, &b);
        EXPECT_EQ(a, l.pcnpn);
        EXPECT_EQ(b, l.lpcn);
    }
    int32_t empty = 9;
    // An empty list gives the same code as one lying wholly on the plane: 0 here and 2 from
    // m_a6lpcn. The null pointer is allowed because the count is 0.
    m_a6pcnpn(plane, nullptr, 0, &empty);
    EXPECT_EQ(empty, 0);
    m_a6lpcn(3, nullptr, 0, plane, &empty);
    EXPECT_EQ(empty, 2);
}

TEST(PlaneSide, SegmentsAgainstAPlane)
{
    const double plane[6] = {0, 0, 0, 0, 0, 1};
    struct Case { double seg[6]; int32_t status, flag; double p[3]; };
    // The segment stands for its infinite line. In the fourth row z rises by 1 for each unit of x,
    // so going back from (0, 0, 1) reaches z = 0 at x = -1, outside the segment.
    const Case lines[] = {
        {{0, 0, 0.5, 4, 0, 0.5}, 0, 1, {}},            // parallel above
        {{0, 0, -0.5, 4, 0, -0.5}, 0, -1, {}},
        {{0, 0, 0.0005, 4, 0, 0.0005}, 0, 0, {}},      // in the plane
        {{0, 0, 1, 1, 0, 2}, 0, 2, {-1, 0, 0}},        // crossing beyond the ends
        {{1, 1, 1, 1, 1, 1.0005}, 1, 0, {}},
    };
    for (const auto& c : lines) {
        double p[3] = {9, 9, 9};
        int32_t flag = 9;
        EXPECT_EQ(m_a6pcn1(plane, c.seg, p, &flag), c.status);
        // The flag 0 in the row with status 1 only fills the table. For a segment that is too
        // short, neither the flag nor the point is checked.
        if (c.status) continue;
        EXPECT_EQ(flag, c.flag);
        // The point is written only for a real crossing, flag 2. With the other flags the 9 must
        // still be there.
        if (flag == 2) expectNear(p, c.p, 3);
        else EXPECT_EQ(p[0], 9);
    }

    struct Case2 { double seg[6]; int32_t kind, end; double p[3]; };
    // For a crossing, kind 2, end names the endpoint on the side the normal points to: 1 when the
    // start has z = 1, 2 when the end has z = 3. For kinds 1 and -1, end is not written and keeps
    // its 9.
    const Case2 segs[] = {
        {{0, 0, 0.0005, 0, 0, -1}, 4, 1, {0, 0, 0.0005}},  // the start itself, not a crossing
        {{0, 0, 2, 0, 0, 0}, 3, 2, {0, 0, 0}},
        {{0, 0, 1, 0, 0, -3}, 2, 1, {0, 0, 0}},
        {{0, 0, -1, 0, 0, 3}, 2, 2, {0, 0, 0}},
        {{0, 0, 0, 4, 0, 0}, 0, 0, {9, 9, 9}},
        {{0, 0, 1, 0, 0, 2}, 1, 9, {9, 9, 9}},
        {{0, 0, -1, 0, 0, -2}, -1, 9, {9, 9, 9}},
    };
    for (const auto& c : segs) {
        double p[3] = {9, 9, 9};
        int32_t kind = 9, end = 9;
        EXPECT_EQ(m_a6pcn2(plane, c.seg, p, &kind, &end), 0);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(end, c.end);
        expectNear(p, c.p, 3);
    }
    const double dot[6] = {1, 1, 1, 1, 1, 1};
    double p[3];
    int32_t kind, end;
    EXPECT_EQ(m_a6pcn2(plane, dot, p, &kind, &end), 1);
}

TEST(PlaneSide, TwoPlanes)
{
    const double z0[6] = {0, 0, 0, 0, 0, 1};
    struct Case { double other[6]; int32_t flag; };
    // The sign tells on which side of the first plane the other one lies, measured along the first
    // plane's normal. The second row faces down yet gives 1, because it lies at z = 2.
    const Case parallel[] = {{{5, 5, 0.0005, 0, 0, 1}, 0}, {{0, 0, 2, 0, 0, -1}, 1}, {{0, 0, -2, 0, 0, 1}, -1}};
    for (const auto& c : parallel) {
        double line[6] = {9, 9, 9, 9, 9, 9};
        int32_t flag = 9;
        m_a6pcpp(z0, c.other, line, &flag);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(line[0], 9);
    }
    const double x0[6] = {0, 7, 0, 1, 0, 0};
    double line[6];
    int32_t flag = 9;
    m_a6pcpp(z0, x0, line, &flag);
    EXPECT_EQ(flag, 2);
    // The line comes back as two points one unit apart, not as a point and a direction. The step
    // (0, 1, 0) is the cross product of the first normal with the second.
    const double expect[6] = {0, 7, 0, 0, 8, 0};
    expectNear(line, expect, 6);
    // A slanted plane: the point lies on both planes.
    const double slant[6] = {3, 0, 0, 0.6, 0, 0.8};
    m_a6pcpp(z0, slant, line, &flag);
    EXPECT_EQ(flag, 2);
    EXPECT_NEAR(line[2], 0, 1e-12);
    EXPECT_NEAR((line[0] - 3) * 0.6 + line[2] * 0.8, 0, 1e-12);

    int32_t same = 9;
    const double n[3] = {0, 0, 1}, nn[3] = {0, 0, -1}, o1[3] = {0, 0, 0}, o2[3] = {4, 4, 0.0005};
    // The offset of (4, 4) lies within the plane and does not matter. Only the 0.0005 along the
    // normal counts, and it is within tolerance, while 0.002 below is not.
    m_a6plck(o1, n, o2, nn, &same);
    EXPECT_EQ(same, 1);  // opposite normals count
    const double o3[3] = {0, 0, 0.002};
    m_a6plck(o1, n, o3, n, &same);
    EXPECT_EQ(same, 0);
}

TEST(PlaneMeasure, DistancesPerimeterOffsetsAndGroups)
{
    const double plane[6] = {1, 1, 1, 0, 0, 1};
    const double p[3] = {4, 5, -2};
    double d = 0, foot[3];
    m_a6pdf1(plane, p, &d, foot);
    // The distance is signed: (-2 - 1) along +Z is -3. The foot is the point moved back onto the
    // plane, (4, 5, 1).
    EXPECT_EQ(d, -3);
    const double expect[3] = {4, 5, 1};
    expectNear(foot, expect, 3, 0);
    m_a6pd1(plane, p, &d);
    EXPECT_EQ(d, -3);
    m_a6pdf1v(plane, plane + 3, p, &d, foot);
    expectNear(foot, expect, 3, 0);

    const double sq[10] = {0, 0, 3, 0, 3, 4, 0, 4, 0, 0};
    double len = 0;
    // The edge from the last point back to the first is added by the function, so four points
    // already give 3 + 4 + 3 + 4 = 14.
    m_a6lpln(sq, 4, &len);
    EXPECT_EQ(len, 14);
    m_a6lpln(sq, 5, &len);  // a repeated closing point adds a zero edge
    EXPECT_EQ(len, 14);

    const double seg[4] = {0, 0, 10, 0};
    double ax, ay, bx, by;
    // Both results are offsets of the segment's start. The first distance goes to the left of its
    // direction, giving (0, 2), and the second to the right, giving (0, -3).
    EXPECT_EQ(m_a6pln1(seg, 2, 3, &ax, &ay, &bx, &by), 0);
    EXPECT_EQ(ax, 0);
    EXPECT_EQ(ay, 2);
    EXPECT_EQ(bx, 0);
    EXPECT_EQ(by, -3);
    const double shortSeg[4] = {0, 0, 0.001, 0};
    // A length of exactly 0.001 is already rejected as too short.
    EXPECT_EQ(m_a6pln1(shortSeg, 2, 3, &ax, &ay, &bx, &by), 1);

    const double values[4] = {5, 1, 5.0005, 1};
    int32_t ids[4], groups = 0;
    // The ids are group numbers counted from 1, not indices. The two 1s form group 1 although a 5
    // comes first in the input.
    m_a6pchk(values, 4, 1, ids, &groups);
    const int32_t expectIds[4] = {2, 1, 2, 1};
    EXPECT_EQ(std::memcmp(ids, expectIds, sizeof ids), 0);
    EXPECT_EQ(groups, 2);
    // Greedy chains: 0 and 0.0008 and 0.0016 (2D): the last takes the middle.
    const double chain[6] = {0, 0, 0.0008, 0, 0.0016, 0};
    int32_t cids[3];
    // The last point pairs with the middle one, 0.0008 away. The first is just as close to the
    // middle but finds it taken, so it keeps id 0, which marks a point without a group.
    m_a6pchk(chain, 3, 2, cids, &groups);
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(cids[0], 0);
    EXPECT_EQ(cids[1], 1);
    EXPECT_EQ(cids[2], 1);
    // A dimension of 4 forms no groups and also resets the ids, so nothing remains from the call
    // before.
    m_a6pchk(chain, 3, 4, cids, &groups);
    EXPECT_EQ(groups, 0);
    EXPECT_EQ(cids[1], 0);
}

}  // namespace

}  // namespace t_plane_plane_test
