#include "curve_fixture.h"
#include "graphics/nurbs.h"

namespace curvenurbs {

using namespace curvetest;

using Nurbs = CurveTest;

// A NURBS element from its parts.
Words nurbsElement(int32_t code, int32_t degree, const Words& points, const Words& weights, const Words& knots)
{
    Words e{0, ints(degree, 0), ints(0, static_cast<int32_t>(points.size()))};
    e.insert(e.end(), points.begin(), points.end());
    e.push_back(ints(0, static_cast<int32_t>(weights.size())));
    e.insert(e.end(), weights.begin(), weights.end());
    e.push_back(ints(0, static_cast<int32_t>(knots.size())));
    e.insert(e.end(), knots.begin(), knots.end());
    e[0] = hdr(code, static_cast<int32_t>(e.size()) - 1);
    return e;
}

const double kS = std::sqrt(0.5);

TEST_F(Nurbs, PolynomialsAndRoots) {
    amPoly p(3);  // (t - 0.2)(t - 0.5)(t - 0.9)
    p[0] = -0.09;
    p[1] = 0.73;
    p[2] = -1.6;
    p[3] = 1;
    const auto r = p.roots(0, 1, 1e-12);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[0], 0.2, 1e-9);
    EXPECT_NEAR(r[1], 0.5, 1e-9);
    EXPECT_NEAR(r[2], 0.9, 1e-9);
    EXPECT_EQ(p.roots(0.3, 0.4, 1e-12).size(), 0u);
    amPoly q(1);
    q[0] = 1;
    q[1] = 2;
    const amPoly pq = p.product(q);
    EXPECT_EQ(pq.degree(), 4);
    EXPECT_NEAR(pq.value(0.7), p.value(0.7) * q.value(0.7), 1e-15);
    EXPECT_DOUBLE_EQ(p.derivative().value(0.5), 3 * 0.25 - 3.2 * 0.5 + 0.73);
    amPoly lead(4);  // leading zero coefficients: a line
    lead[0] = -1;
    lead[1] = 4;
    ASSERT_EQ(lead.roots(0, 1, 1e-12).size(), 1u);
    EXPECT_DOUBLE_EQ(lead.roots(0, 1, 1e-12)[0], 0.25);
}

TEST_F(Nurbs, CollinearClampedCubicIsItsEnds) {
    const Words pts{0, 0, 0, 10, 0, 0, 20, 0, 0, 30, 0, 0};
    const Words w{1, 1, 1, 1}, k{0, 0, 0, 0, 1, 1, 1, 1};
    double out[30];
    int32_t n = 0;
    ASSERT_EQ(agNurbsToPoints(3, 3, 4, pts.data(), w.data(), k.data(), 1.0, out, 30, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_NEAR(out[3], 30, 1e-12);
    EXPECT_EQ(agNurbsToPoints(3, 3, 3, pts.data(), w.data(), k.data(), 1.0, out, 30, &n), 9);
    EXPECT_EQ(agNurbsToPoints(3, 3, 4, pts.data(), w.data(), k.data(), 1.0, out, 3, &n), 5);
}

TEST_F(Nurbs, QuarterCircleWithinTolerance) {
    const auto e = nurbsElement(18, 2, {1000, 0, 0, 1000, 1000, 0, 0, 1000, 0}, {1, kS, 1}, {0, 0, 0, 1, 1, 1});
    Words out(3000);
    int32_t w = 0;
    ASSERT_EQ(agNurbsElemToPoints(e.data(), 0, out.data(), 3000, &w), 0);
    ASSERT_EQ(w % 3, 0);
    const int pts = w / 3;
    ASSERT_GT(pts, 3);
    EXPECT_NEAR(out[0], 1000, 1e-9);
    EXPECT_NEAR(out[1], 0, 1e-9);
    EXPECT_NEAR(out[w - 3], 0, 1e-9);
    EXPECT_NEAR(out[w - 2], 1000, 1e-9);
    for (int i = 0; i < pts; ++i) EXPECT_NEAR(std::hypot(out[3 * i], out[3 * i + 1]), 1000, 1e-6);
    for (int i = 0; i + 1 < pts; ++i) {
        const double chord = dist(out.data() + 3 * i, out.data() + 3 * i + 3, 3);
        const double sagitta = 1000 - std::sqrt(1000.0 * 1000 - chord * chord / 4);
        EXPECT_LT(sagitta, 1.0) << i;
        EXPECT_GT(sagitta, 0.1) << i;  // not split far more than needed
    }
    // The 2D form gives the same points.
    const auto e2 = nurbsElement(10018, 2, {1000, 0, 1000, 1000, 0, 1000}, {1, kS, 1}, {0, 0, 0, 1, 1, 1});
    Words out2(2000);
    int32_t w2 = 0;
    ASSERT_EQ(agNurbsElemToPoints(e2.data(), 0, out2.data(), 2000, &w2), 0);
    ASSERT_EQ(w2 / 2, pts);
    for (int i = 0; i < pts; ++i) EXPECT_NEAR(out2[2 * i + 1], out[3 * i + 1], 1e-9);
}

TEST_F(Nurbs, UnclampedKnotsGiveNoNaN) {
    const Words pts{0, 0, 0, 100, 50, 0, 200, -50, 0, 300, 0, 0};
    const Words w{1, 1, 1, 1}, k{0, 1, 2, 3, 4, 5, 6, 7};
    Words out(3000);
    int32_t n = 0;
    ASSERT_EQ(agNurbsToPoints(3, 3, 4, pts.data(), w.data(), k.data(), 1.0, out.data(), 3000, &n), 0);
    EXPECT_GT(n, 1);
    for (int i = 0; i < 3 * n; ++i) EXPECT_TRUE(std::isfinite(out[i])) << i;
}

TEST_F(Nurbs, DerivativesAndEndTangents) {
    const auto e = nurbsElement(18, 2, {1000, 0, 0, 1000, 1000, 0, 0, 1000, 0}, {1, kS, 1}, {0, 0, 0, 1, 1, 1});
    double s[3], t[3];
    ASSERT_EQ(agNurbsElemEndTangents(e.data(), s, t), 0);
    // C'(0) = p w1 / w0 (P1 - P0) for a clamped rational curve.
    EXPECT_NEAR(s[0], 0, 1e-9);
    EXPECT_NEAR(s[1], 2 * kS * 1000, 1e-9);
    EXPECT_NEAR(t[0], -2 * kS * 1000, 1e-9);
    EXPECT_NEAR(t[1], 0, 1e-9);
    const Words notNurbs{hdr(16, 2), 0, 0};
    EXPECT_EQ(agNurbsElemEndTangents(notNurbs.data(), s, t), 5);
    // A damaged element: the knots would run past the header.
    Words cut = e;
    cut[0] = hdr(18, static_cast<int32_t>(e.size()) - 3);
    EXPECT_EQ(agNurbsElemEndTangents(cut.data(), s, t), 9);
    int32_t w = 0;
    double out[64];
    EXPECT_EQ(agNurbsElemToPoints(cut.data(), 0, out, 64, &w), 9);
}

TEST_F(Nurbs, ReversingTwiceRestores) {
    const auto e = nurbsElement(18, 2, {1000, 0, 0, 1000, 1000, 0, 0, 1000, 5}, {1, kS, 0.5}, {0, 0, 0, 0.3, 1, 1});
    Words once(e.size()), twice(e.size());
    ASSERT_EQ(agNurbsElemReverse(e.data(), static_cast<int32_t>(e.size()), once.data()), 0);
    EXPECT_EQ(once[3], 0);      // first point is the old last
    EXPECT_EQ(once[5], 5);
    EXPECT_EQ(once[13], 0.5);   // weights reversed
    EXPECT_EQ(once[17], -1);    // knots -(k[m - 1 - i])
    EXPECT_EQ(once[19], -0.3);
    ASSERT_EQ(agNurbsElemReverse(once.data(), static_cast<int32_t>(once.size()), twice.data()), 0);
    EXPECT_TRUE(bitEqual(e.data(), twice.data(), static_cast<int>(e.size())));
    // The reversed curve runs the other way.
    double a[3], b[3];
    const Words k{0, 0, 0, 0.3, 1, 1};
    ASSERT_EQ(agNurbsDerivAt(3, 2, 3, e.data() + 3, e.data() + 13, k.data(), 0.3, a), 0);
    ASSERT_EQ(agNurbsDerivAt(3, 2, 3, once.data() + 3, once.data() + 13, once.data() + 17, -0.3, b), 0);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], -b[c], 1e-9);

    const Words other{hdr(5, 2), 1, 2};
    Words copy(3);
    azerr = 0;
    EXPECT_EQ(agNurbsElemReverse(other.data(), 3, copy.data()), 5);
    EXPECT_EQ(azerr, 0);
    EXPECT_TRUE(bitEqual(copy.data(), other.data(), 3));
    EXPECT_EQ(agNurbsElemToPoints(other.data(), 0, copy.data(), 3, nullptr), 5);
    EXPECT_EQ(azerr, 0);
}

}  // namespace curvenurbs
