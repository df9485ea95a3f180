// Test polygons for the triangulations and an independent check of a
// triangulation: orientation, area, containment and single coverage.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace a6test {

using Points = std::vector<double>;

inline int32_t pointCount(const Points& p) { return static_cast<int32_t>(p.size() / 2); }

inline double signedArea(const Points& p)
{
    double sum = 0;
    const size_t n = p.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        sum += p[2 * i] * p[2 * j + 1] - p[2 * j] * p[2 * i + 1];
    }
    return sum / 2;
}

inline Points reversed(const Points& p)
{
    Points r;
    for (size_t i = p.size() / 2; i-- > 0;) r.insert(r.end(), {p[2 * i], p[2 * i + 1]});
    return r;
}

// Even-odd test with half-open edges; points on edges are not asked.
inline bool insidePolygon(const Points& p, double x, double y)
{
    bool in = false;
    const size_t n = p.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

inline Points regularPolygon(int n, double r)
{
    Points p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.141592653589793 * i / n;
        p.insert(p.end(), {r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

inline Points star(int spikes, double outer, double inner)
{
    Points p;
    for (int i = 0; i < 2 * spikes; ++i) {
        const double a = 3.141592653589793 * i / spikes;
        const double r = i % 2 == 0 ? outer : inner;
        p.insert(p.end(), {r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

// A band along an Archimedean spiral of `turns` turns, counter-clockwise.
inline Points spiral(int steps, double turns)
{
    Points outer, inner;
    for (int i = 0; i <= steps; ++i) {
        const double t = 2 * 3.141592653589793 * turns * i / steps;
        const double r = 2 + 1.0 * t;
        outer.insert(outer.end(), {(r + 0.8) * std::cos(t), (r + 0.8) * std::sin(t)});
        inner.insert(inner.end(), {r * std::cos(t), r * std::sin(t)});
    }
    Points p = outer;
    const Points back = reversed(inner);
    p.insert(p.end(), back.begin(), back.end());
    return p;  // out along the outer arm, back along the inner one: counter-clockwise
}

// Teeth of width 1 and a gap of 1 standing on a bar; `right` turns the comb
// so that its teeth point along +x (a merge vertex at every gap).
inline Points comb(int teeth, bool right)
{
    Points p = {0, 0, 2.0 * teeth - 1, 0};
    for (int k = teeth - 1; k >= 0; --k) {
        if (k < teeth - 1) p.insert(p.end(), {2.0 * k + 1, 1});
        p.insert(p.end(), {2.0 * k + 1, 10, 2.0 * k, 10});
        if (k > 0) p.insert(p.end(), {2.0 * k, 1});
    }
    if (!right) return p;
    Points q;  // (x, y) -> (y, -x) keeps the orientation
    for (size_t i = 0; i < p.size(); i += 2) q.insert(q.end(), {p[i + 1], -p[i]});
    return q;
}

// A rectangle whose top runs in a zig-zag of `teeth` spikes; `right` turns
// it so that the spikes point along +x (a split vertex in every notch).
inline Points zigzag(int teeth, bool right = false)
{
    Points p = {0, 0, double(teeth), 0};
    for (int k = teeth; k >= 1; --k) p.insert(p.end(), {double(k), 3, k - 0.5, 1});
    p.insert(p.end(), {0, 3});
    if (!right) return p;
    Points q;  // (x, y) -> (y, -x) keeps the orientation
    for (size_t i = 0; i < p.size(); i += 2) q.insert(q.end(), {p[i + 1], -p[i]});
    return q;
}

// A square whose sides carry `per` collinear points each, and a staircase
// with straight runs in both directions.
inline Points squareWithRuns(int per)
{
    Points p;
    const double corners[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < per; ++k) {
            const double t = double(k) / per;
            p.insert(p.end(), {corners[s][0] + t * (corners[s + 1][0] - corners[s][0]),
                               corners[s][1] + t * (corners[s + 1][1] - corners[s][1])});
        }
    return p;
}

inline Points staircase()
{
    return {0, 0, 2, 0, 4, 0, 4, 1, 4, 2, 3, 2, 2, 2, 2, 3, 2, 4, 1, 4, 0, 4, 0, 2};
}

// A square with a square hole joined to the outline by a slit along y = 5;
// the slit's ends appear twice.
inline Points bridgedHole()
{
    return {0, 0, 10, 0, 10, 10, 0, 10, 0, 5, 4, 5, 4, 6, 6, 6, 6, 4, 4, 4, 4, 5, 0, 5};
}

// Checks that `tri` (index triples into `poly`) is a triangulation of the
// polygon: same orientation, the same area, every triangle inside, and every
// sample point inside the polygon covered exactly once.
inline void expectTriangulation(const Points& poly, const std::vector<int32_t>& tri,
                                const std::string& name)
{
    ASSERT_EQ(tri.size() % 3, 0u) << name;
    const double area = signedArea(poly);
    const int32_t n = pointCount(poly);
    double sum = 0;
    auto pt = [&](int32_t i) { return &poly[2 * static_cast<size_t>(i)]; };
    for (size_t t = 0; t < tri.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(tri[t + k], 0) << name;
            ASSERT_LT(tri[t + k], n) << name;
        }
        const double* a = pt(tri[t]);
        const double* b = pt(tri[t + 1]);
        const double* c = pt(tri[t + 2]);
        const double ta = ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
        EXPECT_GE(ta * area, -1e-9 * std::fabs(area)) << name << ": triangle " << t / 3 << " turns the wrong way";
        sum += ta;
        if (std::fabs(ta) > 1e-9 * std::fabs(area)) {
            const double cx = (a[0] + b[0] + c[0]) / 3, cy = (a[1] + b[1] + c[1]) / 3;
            EXPECT_TRUE(insidePolygon(poly, cx, cy)) << name << ": triangle " << t / 3 << " outside";
        }
    }
    EXPECT_NEAR(sum, area, 1e-9 * std::fabs(area)) << name;

    double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
    for (int32_t i = 0; i < n; ++i) {
        xmin = std::fmin(xmin, pt(i)[0]), xmax = std::fmax(xmax, pt(i)[0]);
        ymin = std::fmin(ymin, pt(i)[1]), ymax = std::fmax(ymax, pt(i)[1]);
    }
    const int grid = 37;  // an odd step count keeps samples off the lattice
    for (int gx = 1; gx < grid; ++gx) {
        for (int gy = 1; gy < grid; ++gy) {
            const double x = xmin + (xmax - xmin) * (gx + 0.013) / grid;
            const double y = ymin + (ymax - ymin) * (gy + 0.029) / grid;
            int covers = 0;
            bool onEdge = false;
            for (size_t t = 0; t < tri.size(); t += 3) {
                const double* v[3] = {pt(tri[t]), pt(tri[t + 1]), pt(tri[t + 2])};
                double s[3];
                for (int k = 0; k < 3; ++k) {
                    const double* p = v[k];
                    const double* q = v[(k + 1) % 3];
                    s[k] = (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
                    const double len = std::hypot(q[0] - p[0], q[1] - p[1]);
                    if (std::fabs(s[k]) <= 1e-9 * len) onEdge = true;
                }
                if ((s[0] > 0 && s[1] > 0 && s[2] > 0) || (s[0] < 0 && s[1] < 0 && s[2] < 0)) ++covers;
            }
            if (onEdge) continue;
            EXPECT_EQ(covers, insidePolygon(poly, x, y) ? 1 : 0) << name << " at " << x << "," << y;
        }
    }
}

}  // namespace a6test
