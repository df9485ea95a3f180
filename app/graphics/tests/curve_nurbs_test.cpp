#include <algorithm>
#include <cstring>
#include <random>

#include "curve_fixture.h"
#include "graphics/nurbs.h"
#include "nurbs_reference.h"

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

// An evaluator of the test's own: a rational curve over clamped knots, by
// the triangular table of its p + 1 basis values that do not vanish.
struct Curve {
    int dim, degree;
    Words points, weights, knots;

    int count() const { return static_cast<int>(weights.size()); }
    double first() const { return knots[degree]; }
    double last() const { return knots[count()]; }
    std::array<double, 3> at(double t) const
    {
        const int p = degree;
        int j = p;  // the interval [knots[j], knots[j + 1]) holding t; the last one holds its end
        while (j + 1 < count() && knots[j + 1] <= t) ++j;
        double basis[8] = {1}, left[8], right[8];
        for (int k = 1; k <= p; ++k) {
            left[k] = t - knots[j + 1 - k];
            right[k] = knots[j + k] - t;
            double saved = 0;
            for (int r = 0; r < k; ++r) {
                const double tmp = basis[r] / (right[r + 1] + left[k - r]);
                basis[r] = saved + right[r + 1] * tmp;
                saved = left[k - r] * tmp;
            }
            basis[k] = saved;
        }
        std::array<double, 3> c{0, 0, 0};
        double w = 0;
        for (int r = 0; r <= p; ++r) {
            const int i = j - p + r;
            const double b = basis[r] * weights[i];
            for (int q = 0; q < dim; ++q) c[q] += b * points[dim * i + q];
            w += b;
        }
        for (double& v : c) v /= w;
        return c;
    }
};

// Distance of q from the segment a-b in space.
double fromSegment(const std::array<double, 3>& q, const double* a, const double* b)
{
    double ab[3], aq[3], l2 = 0, s = 0;
    for (int c = 0; c < 3; ++c) ab[c] = b[c] - a[c], aq[c] = q[c] - a[c], l2 += ab[c] * ab[c], s += ab[c] * aq[c];
    s = l2 > 0 ? std::clamp(s / l2, 0.0, 1.0) : 0;
    double d2 = 0;
    for (int c = 0; c < 3; ++c) d2 += (aq[c] - s * ab[c]) * (aq[c] - s * ab[c]);
    return std::sqrt(d2);
}

// The largest distance of the curve from the chords of its flattening (3
// values a point), sampled densely: each point's parameter is found again
// along the curve, then every piece is sampled against its own chord.
double worstChord(const Curve& k, const double* out, int n)
{
    constexpr int kScan = 8000, kPerChord = 200;
    const double t0 = k.first(), t1 = k.last(), h = (t1 - t0) / kScan;
    auto gap = [&](double t, const double* p) {
        const auto q = k.at(t);
        return std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]));
    };
    std::vector<double> params{t0};
    int from = 0;  // the scan position of the last point found
    for (int i = 1; i < n; ++i) {
        const double* p = out + 3 * i;
        double found = -1;
        double before = gap(t0 + h * from, p), here = gap(std::min(t1, t0 + h * (from + 1)), p);
        for (int s = from + 1; s <= kScan && found < 0; ++s) {
            const double after = s < kScan ? gap(std::min(t1, t0 + h * (s + 1)), p) : HUGE_VAL;
            if (here <= before && here <= after) {
                // A local minimum of the gap: refined by golden sections, kept when it reaches the point.
                double a = std::max(params.back(), t0 + h * (s - 1)), b = std::min(t1, t0 + h * (s + 1));
                for (int g = 0; g < 60; ++g) {
                    const double m1 = b - (b - a) * 0.618, m2 = a + (b - a) * 0.618;
                    if (gap(m1, p) < gap(m2, p)) b = m2;
                    else a = m1;
                }
                if (gap((a + b) / 2, p) < 1e-6) found = (a + b) / 2, from = s - 1;
                else if (s == kScan && gap(t1, p) < 1e-6) found = t1, from = s;
            }
            before = here;
            here = after;
        }
        if (found < 0) return HUGE_VAL;  // a point that is not on the curve
        params.push_back(found);
    }
    double worst = 0;
    for (int i = 0; i + 1 < n; ++i)
        for (int s = 1; s < kPerChord; ++s) {
            const double u = params[i] + (params[i + 1] - params[i]) * s / kPerChord;
            worst = std::max(worst, fromSegment(k.at(u), out + 3 * i, out + 3 * i + 3));
        }
    return worst;
}

int flatten(const Curve& k, double tolerance, Words& out)
{
    out.resize(30000);
    int32_t n = -1;
    const int32_t s = agNurbsToPoints(k.dim, k.degree, k.count(), k.points.data(), k.weights.data(), k.knots.data(),
                                      tolerance, out.data(), static_cast<int32_t>(out.size()), &n);
    return s == 0 ? n : -1;
}

// The curve turned by `angle` about the axis (unit) through the origin.
Curve turned(const Curve& k, const double* axis, double angle)
{
    Curve r = k;
    r.dim = 3;
    r.points.clear();
    const double c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < k.count(); ++i) {
        double p[3] = {0, 0, 0};
        for (int j = 0; j < k.dim; ++j) p[j] = k.points[k.dim * i + j];
        const double d = axis[0] * p[0] + axis[1] * p[1] + axis[2] * p[2];
        const double x[3] = {axis[1] * p[2] - axis[2] * p[1], axis[2] * p[0] - axis[0] * p[2],
                             axis[0] * p[1] - axis[1] * p[0]};
        for (int j = 0; j < 3; ++j) r.points.push_back(p[j] * c + x[j] * s + axis[j] * d * (1 - c));
    }
    return r;
}

TEST_F(Nurbs, QuarterCircleTurnedInSpaceStaysWithinTolerance) {
    // Turned 0.6 rad about x the chords of the quarter circle must still lie
    // within 1.0 of it, and there are as many as in the plane.
    const Curve flat{2, 2, {1000, 0, 1000, 1000, 0, 1000}, {1, kS, 1}, {0, 0, 0, 1, 1, 1}};
    const double x[3] = {1, 0, 0};
    const Curve tilted = turned(flat, x, 0.6);
    Words o2, o3;
    const int n2 = flatten(flat, 1.0, o2), n3 = flatten(tilted, 1.0, o3);
    ASSERT_GT(n2, 3);
    EXPECT_EQ(n3, n2);
    for (int i = 0; i + 1 < n3; ++i) {
        const double chord = dist(o3.data() + 3 * i, o3.data() + 3 * i + 3, 3);
        EXPECT_LT(1000 - std::sqrt(1000.0 * 1000 - chord * chord / 4), 1.0) << i;
    }
    EXPECT_LT(worstChord(tilted, o3.data(), n3), 1.0);
}

TEST_F(Nurbs, ASpanThatRunsOnPastItsEndIsSplit) {
    // All on the x axis: out to x = 10000 / 190 and back to 10. The line
    // through the ends holds every point, the segment between them does not.
    const Curve k{3, 2, {0, 0, 0, 100, 0, 0, 10, 0, 0}, {1, 1, 1}, {0, 0, 0, 1, 1, 1}};
    Words out;
    const int n = flatten(k, 1.0, out);
    ASSERT_EQ(n, 3);
    EXPECT_NEAR(out[3], 10000.0 / 190, 1e-6);
    EXPECT_NEAR(out[6], 10, 1e-9);
    EXPECT_LT(worstChord(k, out.data(), n), 1.0);
}

TEST_F(Nurbs, RandomCurvesInSpaceKeepTheirChordsWithinTolerance) {
    // 1000 rational curves of degree 2 to 4 drawn in a plane and turned in
    // space: every chord within the tolerance of its piece of the curve,
    // and about as many points as the same curve flattened in the plane.
    std::mt19937 random(20261217);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    int failures = 0;
    Words o2, o3;
    for (int run = 0; run < 1000; ++run) {
        Curve flat{2, 2 + static_cast<int>(random() % 3), {}, {}, {}};
        const int n = flat.degree + 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < n; ++i) {
            flat.points.push_back(uniform(-1000, 1000));
            flat.points.push_back(uniform(-1000, 1000));
            flat.weights.push_back(uniform(0.3, 3));
        }
        flat.knots.assign(static_cast<size_t>(flat.degree + 1), 0.0);
        Words inner;
        for (int i = 0; i < n - flat.degree - 1; ++i) inner.push_back(uniform(0, 1));
        std::sort(inner.begin(), inner.end());
        flat.knots.insert(flat.knots.end(), inner.begin(), inner.end());
        flat.knots.insert(flat.knots.end(), static_cast<size_t>(flat.degree + 1), 1.0);
        double axis[3] = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
        const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        for (double& v : axis) v /= len;
        const Curve tilted = turned(flat, axis, uniform(0.2, 3));
        const int n2 = flatten(flat, 1.0, o2), n3 = flatten(tilted, 1.0, o3);
        ASSERT_GT(n2, 1) << run;
        ASSERT_GT(n3, 1) << run;
        EXPECT_LE(n3, 2 * n2) << run;
        EXPECT_LE(n2, 2 * n3) << run;
        const double worst = worstChord(tilted, o3.data(), n3);
        if (!(worst <= 1.0)) {
            ++failures;
            ADD_FAILURE() << "run " << run << ": degree " << flat.degree << ", " << n << " points, " << n3
                          << " in the flattening, a chord " << worst << " off the curve";
        }
    }
    EXPECT_EQ(failures, 0);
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

namespace curvenurbs {

// The flattening beside its first-built path on seeded curves of every
// kind it meets: clamped and unclamped knots, repeated knots, negative and
// zero weights, collinear and coincident control points, far-off
// coordinates, tight and loose tolerances, and outputs too small to hold
// the points. Its split points may differ (a conic piece is measured in
// closed form, not by the roots of the exact measure), but never more
// points, the same ends to the bit, the same failures (or success where the
// first path ran out of room), and chords within the tolerance (checked
// densely on every conic curve in space and a share of the others).
TEST_F(Nurbs, FlatteningKeepsTheFirstBuiltPathsBound)
{
    std::mt19937 random(20261218);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    int compared = 0;
    int64_t totalMine = 0, totalTheirs = 0;
    for (int run = 0; run < 2000; ++run) {
        const int dim = random() % 2 ? 3 : 2;
        const int degree = 1 + static_cast<int>(random() % (run % 10 == 0 ? 9 : 5));
        const int n = degree + 1 + static_cast<int>(random() % (run % 7 == 0 ? 80 : 5));
        const double reach = std::pow(10.0, uniform(0, 6));
        const double offset = random() % 4 == 0 ? uniform(-1e6, 1e6) : 0.0;
        Words pts, w, k;
        const int shape = static_cast<int>(random() % 8);
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < dim; ++c) {
                double v = offset + uniform(-reach, reach);
                if (shape == 0) v = offset + (c == 0 ? i * reach / n : 0.0);  // collinear
                if (shape == 1 && i % 2 == 1) v = pts[pts.size() - dim];      // coincident pairs
                pts.push_back(v);
            }
            double weight = uniform(0.2, 4);
            if (shape == 2 && i == n / 2) weight = random() % 2 ? 0.0 : -0.5;
            w.push_back(weight);
        }
        const int m = n + degree + 1;
        const bool clamped = shape != 3;
        for (int i = 0; i < m; ++i) k.push_back(clamped ? 0 : i);
        if (clamped) {
            Words inner;
            for (int i = 0; i < n - degree - 1; ++i) inner.push_back(uniform(0, 1));
            if (shape == 4 && !inner.empty()) inner.back() = inner.front();      // a repeated knot
            if (shape == 6 && inner.size() > 2) inner[1] = inner[2] = inner[0];  // a triple one
            std::sort(inner.begin(), inner.end());
            const double base = random() % 3 == 0 ? 1e4 : 0.0;
            for (int i = 0; i < m; ++i) {
                if (i <= degree) k[i] = base;
                else if (i >= n) k[i] = base + 1;
                else k[i] = base + inner[i - degree - 1];
            }
        }
        // Tolerances from a thousandth of the curve's reach to ten times it:
        // a few to a few hundred points a span.
        const double tolerance = reach * std::pow(10.0, shape == 5 ? uniform(-1, 1) : uniform(-3, -1));
        const int32_t capacity = random() % 10 == 0 ? dim * (2 + static_cast<int>(random() % 6)) : 60000;
        Words mine(static_cast<size_t>(capacity) + 1, -7.0), theirs(mine);
        int32_t nMine = -1, nTheirs = -1;
        const int32_t sMine =
            agNurbsToPoints(dim, degree, n, pts.data(), w.data(), k.data(), tolerance, mine.data(), capacity, &nMine);
        const int32_t sTheirs = nurbsreference::referenceNurbsToPoints(dim, degree, n, pts.data(), w.data(), k.data(),
                                                                       tolerance, theirs.data(), capacity, &nTheirs);
        if (sTheirs == 5 && sMine == 0) {
            EXPECT_GT(nMine, 0) << "run " << run;
            continue;
        }
        ASSERT_EQ(sMine, sTheirs) << "run " << run;
        if (sMine != 0) continue;
        ++compared;
        ASSERT_LE(nMine, nTheirs) << "run " << run << ": degree " << degree << ", " << n << " points";
        totalMine += nMine, totalTheirs += nTheirs;
        ASSERT_GE(nMine, 1) << "run " << run;
        const size_t last = static_cast<size_t>(dim) * (nMine - 1), theirLast = static_cast<size_t>(dim) * (nTheirs - 1);
        EXPECT_EQ(std::memcmp(mine.data(), theirs.data(), sizeof(double) * dim), 0) << "run " << run;
        EXPECT_EQ(std::memcmp(mine.data() + last, theirs.data() + theirLast, sizeof(double) * dim), 0) << "run " << run;
        if (dim == 3 && degree <= 6 && clamped && shape != 2 && shape != 1 && (degree == 2 || run % 8 == 0) &&
            nMine <= 400) {
            const Curve curve{3, degree, pts, w, k};
            // The dense check finds each point again on the curve; where it
            // cannot for the first path's points either, it has no answer.
            if (worstChord(curve, theirs.data(), nTheirs) <= tolerance * (1 + 1e-6)) {
                EXPECT_LE(worstChord(curve, mine.data(), nMine), tolerance * (1 + 1e-6))
                    << "run " << run << ": degree " << degree << ", " << n << " points";
            }
        }
    }
    EXPECT_GT(compared, 1600);
    EXPECT_LE(totalMine, totalTheirs);
    // The highest degree taken, whose measure works on polynomials of
    // degree 63.
    {
        const int degree = 16, n = 19;
        Words pts, w, k(static_cast<size_t>(n + degree + 1), 0.0);
        for (int i = 0; i < n; ++i) {
            pts.insert(pts.end(), {i * 50.0, 300 * std::sin(i * 0.9), 40 * std::cos(i * 1.3)});
            w.push_back(uniform(0.5, 2));
        }
        for (int i = n; i < n + degree + 1; ++i) k[static_cast<size_t>(i)] = 1;
        k[static_cast<size_t>(degree + 1)] = 0.3;
        k[static_cast<size_t>(degree + 2)] = 0.6;
        Words mine(30000), theirs(30000);
        int32_t a = 0, b = 0;
        ASSERT_EQ(agNurbsToPoints(3, degree, n, pts.data(), w.data(), k.data(), 0.5, mine.data(), 30000, &a), 0);
        ASSERT_EQ(nurbsreference::referenceNurbsToPoints(3, degree, n, pts.data(), w.data(), k.data(), 0.5,
                                                         theirs.data(), 30000, &b),
                  0);
        EXPECT_LE(a, b);
        EXPECT_GT(a, 10);
        EXPECT_EQ(std::memcmp(mine.data(), theirs.data(), sizeof(double) * 3), 0);
    }
    // The quarter circle of the drawings, 2D and 3D.
    for (int dim : {2, 3}) {
        const Words pts = dim == 3 ? Words{1000, 0, 0, 1000, 1000, 0, 0, 1000, 0} : Words{1000, 0, 1000, 1000, 0, 1000};
        const Words w{1, kS, 1}, k{0, 0, 0, 1, 1, 1};
        Words mine(3000), theirs(3000);
        int32_t a = 0, b = 0;
        ASSERT_EQ(agNurbsToPoints(dim, 2, 3, pts.data(), w.data(), k.data(), 1.0, mine.data(), 3000, &a), 0);
        ASSERT_EQ(nurbsreference::referenceNurbsToPoints(dim, 2, 3, pts.data(), w.data(), k.data(), 1.0, theirs.data(),
                                                         3000, &b),
                  0);
        EXPECT_EQ(a, b);
        EXPECT_EQ(std::memcmp(mine.data(), theirs.data(), sizeof(double) * dim), 0);
        EXPECT_EQ(std::memcmp(mine.data() + dim * (a - 1), theirs.data() + dim * (b - 1), sizeof(double) * dim), 0);
        if (dim == 3) {
            const Curve curve{3, 2, pts, w, k};
            EXPECT_LT(worstChord(curve, mine.data(), a), 1.0);
        }
    }
}

}  // namespace curvenurbs
