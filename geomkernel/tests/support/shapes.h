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

// The distance from (x, y) to the nearest edge of a closed polygon.
inline double distanceToBoundary(const std::vector<double>& p, double x, double y)
{
    double best = 1e300;
    const size_t n = p.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const double* a = &p[2 * i];
        const double* b = &p[2 * ((i + 1) % n)];
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        double t = ((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy);
        t = std::fmax(0, std::fmin(1, t));
        best = std::fmin(best, std::hypot(a[0] + t * dx - x, a[1] + t * dy - y));
    }
    return best;
}

}  // namespace a6test
