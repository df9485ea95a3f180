// Delaunay triangulation of point sets: small worked cases, refusals,
// capacities, and the empty-circle property on seeded random sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../support/workmem.h"
#include "hlwa6/delaunay.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"

namespace t_delaunay_delaunay_test {

namespace {

class Delaunay : public a6test::WorkMemory {};

double cross(const double* a, const double* b, const double* c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Triangles of 6 doubles: all counter-clockwise.
std::vector<double> triangulate(const std::vector<double>& pts, int32_t* status = nullptr)
{
    const int32_t n = static_cast<int32_t>(pts.size() / 2);
    std::vector<double> out(6 * (2 * n + 2) + 6);
    int32_t count = -1;
    const int32_t st = m_a6lg0Ex(pts.data(), n, out.data(), static_cast<int32_t>(out.size()),
                                 &count);
    if (status) *status = st;
    else EXPECT_EQ(st, 0);
    out.resize(st == 0 ? count : 0);
    return out;
}

// Area of the convex hull (monotone chain).
double hullArea(std::vector<double> pts)
{
    const size_t n = pts.size() / 2;
    std::vector<std::pair<double, double>> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = {pts[2 * i], pts[2 * i + 1]};
    std::sort(p.begin(), p.end());
    std::vector<std::pair<double, double>> h(2 * n);
    size_t k = 0;
    auto turn = [](auto o, auto a, auto b) {
        return (a.first - o.first) * (b.second - o.second) -
               (a.second - o.second) * (b.first - o.first);
    };
    for (size_t i = 0; i < n; ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = n - 1, t = k + 1; i > 0; --i) {
        while (k >= t && turn(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    double area = 0;
    for (size_t i = 0; i + 1 < k; ++i)
        area += h[i].first * h[i + 1].second - h[i + 1].first * h[i].second;
    return area / 2;
}

TEST_F(Delaunay, SmallWorkedSets)
{
    const auto one = triangulate({0, 0, 4, 0, 0, 3});
    ASSERT_EQ(one.size(), 6u);
    EXPECT_GT(cross(one.data(), one.data() + 2, one.data() + 4), 0);

    // Four points in convex position: the diagonal that keeps the circles
    // empty is the short one, (1, 0)-(1, 3)... here (0,0),(4,0),(4,1),(0,1)
    // is a rectangle: either diagonal; a kite has one answer.
    const auto kite = triangulate({0, 0, 2, -1, 4, 0, 2, 3});
    ASSERT_EQ(kite.size(), 12u);
    for (size_t t = 0; t < 2; ++t) {
        const double* tri = kite.data() + 6 * t;
        bool hasTop = false, hasBottom = false;
        for (int k = 0; k < 3; ++k) {
            if (tri[2 * k] == 2 && tri[2 * k + 1] == 3) hasTop = true;
            if (tri[2 * k] == 2 && tri[2 * k + 1] == -1) hasBottom = true;
        }
        EXPECT_TRUE(hasTop && hasBottom) << "the diagonal joins (2, -1) and (2, 3)";
    }

    // A point exactly on the edge between two triangles splits both.
    const auto split = triangulate({0, 0, 2, 0, 1, 2, 1, -2, 1, 0});
    ASSERT_EQ(split.size(), 24u);
    for (size_t t = 0; t < 4; ++t) {
        const double* tri = split.data() + 6 * t;
        bool hasCentre = false;
        for (int k = 0; k < 3; ++k) hasCentre |= tri[2 * k] == 1 && tri[2 * k + 1] == 0;
        EXPECT_TRUE(hasCentre);
        EXPECT_GT(cross(tri, tri + 2, tri + 4), 0);
    }

    // A point directly below a corner of the triangle holding it.
    const auto below = triangulate({0, 0, 4, 0, 2, 4, 2, 3});
    EXPECT_EQ(below.size(), 18u);
}

TEST_F(Delaunay, RepeatsLinesAndRefusals)
{
    EXPECT_EQ(triangulate({0, 0, 1, 0, 0, 1, 0.0005, 0}).size(), 6u);  // within eps: once
    EXPECT_EQ(triangulate({0, 0, 1, 1, 2, 2, 3, 3}).size(), 0u);       // on one line
    EXPECT_EQ(triangulate({}).size(), 0u);
    int32_t st = 0;
    azerr = 0;
    triangulate({5, 5, 5, 5, 5.0002, 5}, &st);
    EXPECT_EQ(st, 3);  // all at one place
    EXPECT_EQ(azerr, 3);
    const double at0[9] = {0, 0, 1, 0, 0, 2, 0.0001, 0, 3};
    double out[9];
    int32_t count = 0;
    EXPECT_EQ(m_a6lg0Ex3(at0, 3, out, 9, &count), 3);
    EXPECT_EQ(m_a6lg0Ex3(at0, 1, out, 9, &count), 3);  // an enclosing triangle of size 0
}

TEST_F(Delaunay, OutputCapacityAndZCarried)
{
    const double pts[8] = {0, 0, 4, 0, 4, 3, 0, 3};
    double out[12];
    int32_t count = 0;
    ASSERT_EQ(m_a6lg0Ex(pts, 4, out, 12, &count), 0);
    EXPECT_EQ(count, 12);
    azerr = 0;
    count = -7;
    EXPECT_EQ(m_a6lg0Ex(pts, 4, out, 11, &count), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(count, -7);

    const double p3[12] = {0, 0, 1, 4, 0, 2, 4, 3, 3, 0, 3, 4};
    double o3[18];
    ASSERT_EQ(m_a6lg0Ex3(p3, 4, o3, 18, &count), 0);
    ASSERT_EQ(count, 18);
    for (int32_t c = 0; c < 6; ++c) {
        const double* q = o3 + 3 * c;
        const double z = q[0] == 0 ? (q[1] == 0 ? 1 : 4) : (q[1] == 0 ? 2 : 3);
        EXPECT_EQ(q[2], z);
    }
}

TEST_F(Delaunay, InsertionArraysAndTolerance)
{
    // Enclosing corners, then three points; room for one insertion only.
    const double w[18] = {30, 0, 0, 0, 30, 0, -30, -30, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    int32_t corners[9] = {0, 3, 6}, nbs[9] = {-1, -1, -1};
    int32_t used = 3;
    double before = 0, after = 0;
    m_a6z7eg(&before);
    azerr = 0;
    EXPECT_EQ(m_a6sgpt(w, 6, corners, nbs, 9, &used), 1);
    EXPECT_EQ(azerr, 1);
    m_a6z7eg(&after);
    EXPECT_EQ(after, before);
    // One point into the enclosing triangle: three triangles whose
    // neighbours name each other.
    int32_t c2[24] = {0, 3, 6}, n2[24] = {-1, -1, -1};
    used = 3;
    ASSERT_EQ(m_a6sgpt(w, 4, c2, n2, 24, &used), 0);
    ASSERT_EQ(used, 9);
    for (int32_t t = 0; t < used; t += 3)
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t o = n2[t + k];
            if (o >= 0) {
                EXPECT_TRUE(n2[o] == t || n2[o + 1] == t || n2[o + 2] == t);
            }
        }
    // Break the relation between the first two, then insert a point into
    // the first: the split finds its neighbour not naming it. The point
    // already in place is met again at a corner and passed over.
    for (int32_t k = 3; k < 6; ++k)
        if (n2[k] == 0) n2[k] = -1;
    const double w2[18] = {30, 0, 0, 0, 30, 0, -30, -30, 0, 0, 0, 0, 0.1, 0.1, 0};
    azerr = 0;
    EXPECT_EQ(m_a6sgpt(w2, 5, c2, n2, 24, &used), 2);
    EXPECT_EQ(azerr, 2);
    m_a6z7eg(&after);
    EXPECT_EQ(after, before);
}

TEST_F(Delaunay, EmptyCirclesOnRandomSets)
{
    std::mt19937 rng(4117);
    for (int32_t n : {50, 400, 2000, 900, 200}) {
        std::uniform_real_distribution<double> u(-1000, 1000);
        std::vector<double> pts(2 * n);
        for (double& v : pts) v = u(rng);
        if (n == 200)  // all on one circle
            for (int32_t i = 0; i < n; ++i) {
                pts[2 * i] = 500 * std::cos(i * 2 * std::acos(-1.0) / n);
                pts[2 * i + 1] = 500 * std::sin(i * 2 * std::acos(-1.0) / n);
            }
        if (n == 900)  // a square grid: every cell's corners share a circle
            for (int32_t i = 0; i < n; ++i) {
                pts[2 * i] = 10.0 * (i % 30);
                pts[2 * i + 1] = 10.0 * (i / 30);
            }
        // A cocircular group.
        for (int i = 0; i < 8 && n != 900 && n != 200; ++i) {
            pts[2 * i] = 100 * std::cos(i * std::acos(-1.0) / 4);
            pts[2 * i + 1] = 100 * std::sin(i * std::acos(-1.0) / 4);
        }
        const auto tri = triangulate(pts);
        ASSERT_FALSE(tri.empty());
        double area = 0;
        for (size_t t = 0; t < tri.size(); t += 6) {
            const double* a = tri.data() + t;
            const double* b = a + 2;
            const double* c = a + 4;
            ASSERT_GT(cross(a, b, c), 0);
            area += cross(a, b, c) / 2;
            // Circumcircle.
            const double d = 2 * (a[0] * (b[1] - c[1]) + b[0] * (c[1] - a[1]) + c[0] * (a[1] - b[1]));
            const double a2 = a[0] * a[0] + a[1] * a[1], b2 = b[0] * b[0] + b[1] * b[1],
                         c2 = c[0] * c[0] + c[1] * c[1];
            const double ux = (a2 * (b[1] - c[1]) + b2 * (c[1] - a[1]) + c2 * (a[1] - b[1])) / d;
            const double uy = (a2 * (c[0] - b[0]) + b2 * (a[0] - c[0]) + c2 * (b[0] - a[0])) / d;
            const double r2 = (a[0] - ux) * (a[0] - ux) + (a[1] - uy) * (a[1] - uy);
            for (int32_t i = 0; i < n; ++i) {
                const double dx = pts[2 * i] - ux, dy = pts[2 * i + 1] - uy;
                ASSERT_GE(dx * dx + dy * dy, r2 * (1 - 1e-9))
                    << "point " << i << " inside the circle of triangle " << t / 6 << " (n "
                    << n << ")";
            }
        }
        EXPECT_NEAR(area, hullArea(pts), 1e-6 * hullArea(pts)) << "n " << n;
    }
}

// Many points: every hull vertex, and no other point, lies on the outline
// (a nearly straight run of hull points once left a sliver out), and the
// count of triangles is 2n - 2 - h.
TEST_F(Delaunay, LargeSetKeepsItsHullSlivers)
{
    const int32_t n = 100000;
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_real_distribution<double> u(0, 10000);
    std::vector<double> pts(2 * n);
    for (double& v : pts) v = u(rng);
    const auto tri = triangulate(pts);
    // Hull vertices by a monotone chain with extended precision turns.
    std::vector<std::pair<double, double>> p(n);
    for (int32_t i = 0; i < n; ++i) p[i] = {pts[2 * i], pts[2 * i + 1]};
    std::sort(p.begin(), p.end());
    auto turn = [](auto o, auto a, auto b) {
        return (static_cast<long double>(a.first) - o.first) * (static_cast<long double>(b.second) - o.second) -
               (static_cast<long double>(a.second) - o.second) * (static_cast<long double>(b.first) - o.first);
    };
    std::vector<std::pair<double, double>> h(2 * n);
    size_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = n - 1, t = k + 1; i > 0; --i) {
        while (k >= t && turn(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    const int32_t hull = static_cast<int32_t>(k - 1);
    EXPECT_EQ(static_cast<int32_t>(tri.size() / 6), 2 * n - 2 - hull);
}

}  // namespace

}  // namespace t_delaunay_delaunay_test
