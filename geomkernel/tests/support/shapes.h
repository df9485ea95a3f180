// Random polygons and a distance shared by the kernel's tests and its
// benchmarks.
#pragma once
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace a6test {

// A star of n corners about (cx, cy) at angles drawn at random, with radii
// from r0 to r1: simple (every corner seen from the centre), counter-
// clockwise, and with long spikes side by side when r0 is well below r1.
// All angles are drawn first, then a radius for each corner in turn.
template <class Random>
std::vector<double> randomStar(Random& rng, int n, double cx, double cy, double r0, double r1)
{
    std::uniform_real_distribution<double> turn(0, 2 * M_PI), radius(r0, r1);
    std::vector<double> angles(n);
    for (double& a : angles) a = turn(rng);
    std::sort(angles.begin(), angles.end());
    std::vector<double> p;
    for (double a : angles) {
        const double r = radius(rng);
        p.insert(p.end(), {cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

// The squared distance from (x, y) to the nearest edge of a closed polygon;
// stops early once an edge lies within sqrt(enough).
inline double squaredDistanceToBoundary(const std::vector<double>& p, double x, double y,
                                        double enough = 0)
{
    double best = 1e300;
    const size_t n = p.size() / 2;
    for (size_t i = 0; i < n && best > enough; ++i) {
        const double* a = &p[2 * i];
        const double* b = &p[2 * (i + 1 == n ? 0 : i + 1)];
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        const double ax = x - a[0], ay = y - a[1];
        const double along = ax * dx + ay * dy, length2 = dx * dx + dy * dy;
        double d2;
        if (along <= 0 || length2 == 0)
            d2 = ax * ax + ay * ay;
        else if (along >= length2)
            d2 = (x - b[0]) * (x - b[0]) + (y - b[1]) * (y - b[1]);
        else {
            const double cross = ax * dy - ay * dx;
            d2 = cross * cross / length2;
        }
        if (d2 < best) best = d2;
    }
    return best;
}

// The distance from (x, y) to the nearest edge of a closed polygon.
inline double distanceToBoundary(const std::vector<double>& p, double x, double y)
{
    return std::sqrt(squaredDistanceToBoundary(p, x, y));
}

// Whether (x, y) lies within band of an edge of a closed polygon.
inline bool nearBoundary(const std::vector<double>& p, double x, double y, double band)
{
    return squaredDistanceToBoundary(p, x, y, band * band) <= band * band;
}

}  // namespace a6test
