// Bounding boxes and cubic Bezier pieces.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "hlwa6/box.h"
#include "hlwaz/status.h"

namespace t_segment_box_test {

namespace {

// Pins down the results of box building, box merging, overlap tests, cubic Bezier conversion and
// scaling on small inputs worked out by hand. A box is stored as its minimum coordinates followed
// by its maximum ones, four doubles in 2D and six in 3D. The helper compares just as many slots as
// the expected list holds, so a four-value list checks the 2D part of a longer buffer, and its
// default tolerance of 0 demands exact equality. Several tests reuse one buffer across calls, so
// the order of calls decides what an untouched slot holds.
void expectBox(const double* box, std::initializer_list<double> expect, double tol = 0)
{
    int i = 0;
    for (double v : expect) {
        EXPECT_NEAR(box[i], v, tol) << "at " << i;
        ++i;
    }
}

TEST(Box, PointBoxes)
{
    double box[6] = {7, 7, 7, 7, 7, 7};
    const double pts[6] = {1, 5, -2, 3, 0, 9};
    m_a6box2(pts, 0, box, 0);
    expectBox(box, {7, 7, 7, 7});  // no point: untouched
    // A last argument of 0 starts the box afresh: had the old sevens been merged in, both maxima
    // would be 7.
    m_a6box2(pts, 1, box, 0);
    expectBox(box, {1, 5, 1, 5});
    m_a6box2(pts, 3, box, 0);
    expectBox(box, {-2, 3, 1, 9});
    // With a last argument of 1 the point (-1, 2) is merged into the unit square, which moves just
    // the x minimum and the y maximum.
    double grow[4] = {0, 0, 1, 1};
    const double p[2] = {-1, 2};
    m_a6box2(p, 1, grow, 1);
    expectBox(grow, {-1, 0, 1, 2});
    // The same six doubles are now read as two 3D points, (1, 5, -2) and (3, 0, 9).
    m_a6box3(pts, 2, box, 0);
    expectBox(box, {1, 0, -2, 3, 5, 9});
    // Records are six doubles long and the first three enter the box; the 99s would show up in it
    // if the rest were read.
    const double recs[12] = {1, 2, 3, 99, 99, 99, -1, 4, 0, -99, -99, -99};
    m_a6box6(recs, 2, box, 0);
    expectBox(box, {-1, 2, 0, 1, 4, 3});

    // 2D strided walk: slots 2 and 5 stay; the stride skips the extra doubles.
    double bx[6] = {7, 7, 7, 7, 7, 7};
    // The arguments after the data are its length in doubles, the dimension and the stride. The
    // maxima start at slot 3 even for dimension 2.
    const double coords[9] = {1, 1, 50, 3, -2, 50, 2, 0, 50};
    m_a6boxx(coords, 9, 2, 3, bx, 0);
    expectBox(bx, {1, -2, 7, 3, 1, 7});
    m_a6boxx(coords, 7, 3, 3, bx, 0);  // the third point starts at 6 < 7
    expectBox(bx, {1, -2, 50, 3, 1, 50});
    // Length 6 ends before the third point. The box is the same as for length 7 because (2, 0, 50)
    // lies inside the box of the first two.
    m_a6boxx(coords, 6, 3, 3, bx, 0);
    expectBox(bx, {1, -2, 50, 3, 1, 50});

    // Left uninitialised on purpose: these forms have no grow flag and must write the whole box
    // themselves. The strided ones take a point count, not a length in doubles, and pack a 2D box
    // into four slots.
    double sq[6];
    m_a6lsq(pts, 1, sq);
    expectBox(sq, {1, 5, 1, 5});
    m_a6lsqdn(coords, 3, 3, sq);
    expectBox(sq, {1, -2, 3, 1});
    m_a6lsq3(pts, 2, sq);
    expectBox(sq, {1, 0, -2, 3, 5, 9});
    m_a6lsq3dn(recs, 2, 6, sq);
    expectBox(sq, {-1, 2, 0, 1, 4, 3});
}

TEST(Box, MergingAndOverlap)
{
    // A box with its minima above its maxima acts as the empty box, so the first merge replaces it
    // entirely.
    double inverted[4] = {1e300, 1e300, -1e300, -1e300};
    const double a[4] = {0, 1, 2, 3};
    m_a6box2set(a, inverted);
    expectBox(inverted, {0, 1, 2, 3});
    double b3[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    const double a3[6] = {0, 1, 2, 3, 4, 5};
    m_a6box3set(a3, b3);
    expectBox(b3, {0, 1, 2, 3, 4, 5});
    double pb[4] = {1e300, 1e300, -1e300, -1e300};
    const double p[2] = {4, -4};
    m_a6box2pset(p, pb);
    expectBox(pb, {4, -4, 4, -4});
    double pb3[6] = {0, 0, 0, 1, 1, 1};
    const double p3[3] = {2, -1, 0.5};
    m_a6box3pset(p3, pb3);
    expectBox(pb3, {0, -1, 0, 2, 1, 1});

    // The expected answers follow the segment's bounding box, not the segment. From (-1, 9) to (1,
    // 12) the height at x = 0 is already 10.5, above the corner, yet the answer is 1.
    const double box[4] = {0, 0, 10, 10};
    struct Case { double seg[4]; int32_t answer; };
    const Case segs[] = {
        {{-5, 5, 0, 5}, 1},     // ends on the box's edge
        {{-5, 5, -0.1, 5}, 0},
        {{-1, 9, 1, 12}, 1},
        {{-3, 8, 3, 14}, 1},    // passes outside the corner: still 1
        {{11, 0, 12, 10}, 0},
    };
    for (const auto& c : segs) {
        int32_t ans = 9;
        m_a6lc3f(c.seg, box, &ans);
        EXPECT_EQ(ans, c.answer);
    }
    struct BoxCase { double other[4]; int32_t answer; };
    // The boxes are compared with a tolerance: a gap of 0.001 in x still counts as overlap, while
    // 0.0025 does not.
    const double unit[4] = {0.001, 0, 1, 1};
    const BoxCase boxes[] = {{{-1, 0, 0, 1}, 1}, {{-1, 0, -0.0015, 1}, 0}, {{0.5, 0.5, 2, 2}, 1}};
    for (const auto& c : boxes) {
        int32_t ans = 9;
        m_a6lclf(unit, c.other, &ans);
        EXPECT_EQ(ans, c.answer);
    }
}

TEST(Bezier, CoefficientsAndPoints)
{
    const double cp[8] = {0, 0, 1, 2, 3, -2, 4, 0};
    // Coefficients are stored by falling power, x and y side by side: a, b, c, d.
    double k[8];
    m_a6bzbb(cp, k);
    // a = -P0 + 3P1 - 3P2 + P3, b = 3P0 - 6P1 + 3P2, c = -3P0 + 3P1, d = P0.
    const double expect[8] = {-2, 12, 3, -18, 3, 6, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(k[i], expect[i]);
    double pt[2];
    m_a6bzbt(k, 0.5, pt);
    EXPECT_DOUBLE_EQ(pt[0], 0.125 * 0 + 0.375 * 1 + 0.375 * 3 + 0.125 * 4);
    EXPECT_DOUBLE_EQ(pt[1], 0.375 * 2 + 0.375 * -2);
    // At t = 1 the value is the plain sum of the coefficients, for x -2 + 3 + 3 + 0 = 4.
    m_a6bzbt(k, 1, pt);
    EXPECT_EQ(pt[0], 4);
    const double cp3[12] = {0, 0, 0, 1, 0, 1, 2, 0, 1, 3, 0, 0};
    double k3[12];
    m_a6bzbb3(cp3, k3);
    EXPECT_EQ(k3[0], 0);   // a_x: x is linear
    EXPECT_EQ(k3[8], 3);   // c_z
    EXPECT_EQ(k3[5], -3);  // b_z
}

TEST(Bezier, BoxesReachInteriorExtremes)
{
    double box[4];
    const double flat[8] = {0, 0, 1, 0, 3, 0, 4, 0};
    m_a6bzbox(flat, box, 0);
    expectBox(box, {0, 0, 4, 0});
    // The control points reach y = 2 and -2 but the curve only about 0.577, so a box around the
    // control points would be too large.
    const double wave[8] = {0, 0, 1, 2, 3, -2, 4, 0};
    m_a6bzbox(wave, box, 0);
    const double h = 1 / std::sqrt(3.0);  // extremes at t = 1/2 -+ sqrt(3)/6
    expectBox(box, {0, -h, 4, h}, 1e-12);
    // With a flag the box only grows.
    double grown[4] = {-1, -0.1, 1, 0.1};
    m_a6bzbox(wave, grown, 1);
    expectBox(grown, {-1, -h, 4, h}, 1e-12);
    // A quadratic axis (zero cubic coefficient) still finds its extreme:
    // y = 0, 1, 1, 0 gives a = 0 and the top 0.75 at t = 0.5.
    const double arch[8] = {0, 0, 1, 1, 2, 1, 3, 0};
    m_a6bzbox(arch, box, 0);
    expectBox(box, {0, 0, 3, 0.75}, 1e-15);
    double box3[6];
    const double arch3[12] = {0, 0, 0, 1, 0, 1, 2, 0, 1, 3, 0, 0};
    m_a6bzbox3(arch3, box3, 0);
    expectBox(box3, {0, 0, 0, 3, 0, 0.75}, 1e-15);
}

TEST(Bezier, HorizontalTangents)
{
    // Only the first count entries of t are compared, so the filler in the other slots has no
    // meaning.
    struct Case { double cp[8]; int32_t count; double t[2]; };
    const double r = std::sqrt(3.0) / 6;
    const Case cases[] = {
        {{0, 0, 1, 1, 2, 2, 3, 3}, 0, {}},                  // monotonic y
        {{0, 0, 1, 2, 3, -2, 4, 0}, 2, {0.5 - r, 0.5 + r}}, // a > 0
        {{0, 0, 1, -2, 3, 2, 4, 0}, 2, {0.5 - r, 0.5 + r}}, // a < 0: still ascending
        {{0, 0, 1, 1, 2, 1, 3, 0}, 1, {0.5, 0}},            // quadratic y
        {{0, 0, 1, 0, 2, 0, 3, 0}, 0, {}},                  // constant y
    };
    for (const auto& c : cases) {
        double t[2] = {-9, -9};
        int32_t count = -1;
        m_a6bztlty(c.cp, t, &count);
        EXPECT_EQ(count, c.count);
        for (int i = 0; i < c.count; ++i) EXPECT_NEAR(t[i], c.t[i], 1e-12);
    }
    // One root in [0, 1]: t1 alone (a < 0) and t2 alone (a > 0), both at t = 1.
    const double firstRoot[8] = {0, 0, 1, 1, 2, 3, 3, 3};
    const double secondRoot[8] = {0, 0, 1, -1, 2, -3, 3, -3};
    for (const double* cp : {firstRoot, secondRoot}) {
        double t[2] = {-9, -9};
        int32_t count = 0;
        m_a6bztlty(cp, t, &count);
        EXPECT_EQ(count, 1);
        EXPECT_NEAR(t[0], 1, 1e-15);
    }
}

TEST(Box, Scaling)
{
    double pts[6] = {1, 2, 3, 4, 5, 6};
    const double centre[3] = {1, 1, 1};
    // Output and input are the same array, so scaling in place must work. Factor 1 keeps the
    // points and factor 0 collapses them onto the centre.
    m_a6bzmt(3, pts, 2, centre, 1, pts);
    EXPECT_EQ(pts[4], 5);
    m_a6bzmt(3, pts, 2, centre, 0, pts);
    for (double v : pts) EXPECT_EQ(v, 1);
    double q[4] = {3, 3, 5, -1};
    // Each axis has its own factor: x = 5 becomes 1 + 2 * 4 = 9, and y = -1 becomes 1 - 1 * (-2) =
    // 3.
    const double c2[2] = {1, 1}, f[2] = {2, -1};
    m_a6bzyx(2, q, 2, c2, f, q);
    const double expect[4] = {5, -1, 9, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i], expect[i]);
}

}  // namespace

}  // namespace t_segment_box_test
