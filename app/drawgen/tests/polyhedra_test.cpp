// Solids through the occlusion pass, against a depth buffer of their own
// faces: each point of the drawing shows the element nearest the viewer
// there, once. Boxes turned so that three faces look towards the viewer and
// three away, given as polyhedra (39, the form the generators and the
// Booleans write) and as plain face lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "drawgen/pass.h"
#include "drawgen_fixture.h"
#include "kvtest/booleanfixtures.h"

namespace {

using namespace drawgentest;
using P3 = kvtest::P3;

struct Polygon3 {
    std::vector<P3> points;
    size_t owner;
};

// The faces (25) of a stream with their owner, containers entered.
void facesOf(const Words& w, size_t owner, std::vector<Polygon3>* out)
{
    for (size_t p = 0; p < w.size();) {
        const double* h = w.data() + p;
        const int32_t c = code(h);
        if (c == 39 || c == 35) {
            ++p;
            continue;
        }
        if (c == 25) {
            const int32_t values = high(h + 1);
            Polygon3 f{{}, owner};
            for (int32_t k = 0; k + 2 < values; k += 3) f.points.push_back({h[2 + k], h[3 + k], h[4 + k]});
            out->push_back(f);
        }
        p += static_cast<size_t>(count(h)) + 1;
    }
}

// The 2D faces (10026) of a drawn figure, sets entered.
std::vector<std::vector<std::array<double, 2>>> faces2d(const Words& w)
{
    std::vector<std::vector<std::array<double, 2>>> out;
    for (size_t p = 0; p < w.size();) {
        const double* h = w.data() + p;
        const int32_t c = code(h);
        if (c == 10035 || c == 10039) {
            ++p;
            continue;
        }
        if (c == 10026) {
            std::vector<std::array<double, 2>> f;
            const int32_t pts = (count(h) - 1) / 2;
            for (int32_t i = 0; i < pts; ++i) f.push_back({h[2 + 2 * i], h[3 + 2 * i]});
            out.push_back(f);
        }
        p += static_cast<size_t>(count(h)) + 1;
    }
    return out;
}

template <class Pt>
bool inside(const std::vector<Pt>& poly, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double xi = poly[i][0], yi = poly[i][1], xj = poly[j][0], yj = poly[j][1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// The depth of the face's plane at (x, y).
double depthAt(const Polygon3& f, double x, double y)
{
    const P3 &a = f.points[0], &b = f.points[1], &c = f.points[2];
    const P3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const P3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return a[2] - (n[0] * (x - a[0]) + n[1] * (y - a[1])) / n[2];
}

struct Coverage {
    int samples = 0;  // points where some element shows
    int wrong = 0;    // drawn for an element that is hidden there
    int twice = 0;    // drawn more than once
    int missing = 0;  // shown by no drawn face
};

class Polyhedra : public BoxBufferTest {
protected:
    // Runs the pass over the solids and samples a grid over their extent.
    Coverage run(const std::vector<Words>& solids)
    {
        std::vector<Polygon3> faces;
        for (size_t i = 0; i < solids.size(); ++i) facesOf(solids[i], i, &faces);
        double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
        for (const Polygon3& f : faces)
            for (const P3& p : f.points)
                for (int k = 0; k < 2; ++k)
                    lo[k] = std::min(lo[k], p[size_t(k)]), hi[k] = std::max(hi[k], p[size_t(k)]);
        fill({Group{1, 0, 2, solids}});
        EXPECT_EQ(bhin0(0), 0);
        std::vector<std::vector<std::vector<std::array<double, 2>>>> drawn(solids.size());
        for (size_t i = 0; i < solids.size(); ++i)
            if (const int32_t id = record(i)[0]; id != 0) drawn[i] = faces2d(read(id));
        Coverage c;
        constexpr int kGrid = 97;
        for (int gx = 0; gx < kGrid; ++gx)
            for (int gy = 0; gy < kGrid; ++gy) {
                const double x = lo[0] + (hi[0] - lo[0]) * (gx + 0.5) / kGrid;
                const double y = lo[1] + (hi[1] - lo[1]) * (gy + 0.5) / kGrid;
                double front = -1e30;
                size_t shown = solids.size();
                for (const Polygon3& f : faces)
                    if (inside(f.points, x, y))
                        if (const double z = depthAt(f, x, y); z > front) front = z, shown = f.owner;
                int covered = 0;
                bool wrong = false;
                for (size_t i = 0; i < drawn.size(); ++i)
                    for (const auto& f : drawn[i])
                        if (inside(f, x, y)) {
                            ++covered;
                            wrong = wrong || i != shown;
                        }
                if (shown == solids.size()) continue;
                ++c.samples;
                if (wrong) ++c.wrong;
                if (covered > 1) ++c.twice;
                if (covered == 0) ++c.missing;
            }
        return c;
    }
};

// The faces of a polyhedron without its container.
Words faceList(const Words& polyhedron) { return Words(polyhedron.begin() + 1, polyhedron.end()); }

TEST_F(Polyhedra, EachPointShowsTheNearestSolidOnce)
{
    constexpr double a = 0.5, b = -0.6;
    const Words one = kvtest::turnedBox(0, 0, 0, 2, 2, 2, a, b);
    const Words other = kvtest::turnedBox(1, 1, 0.5, 3, 3, 2.5, a, b);
    struct Case {
        const char* what;
        std::vector<Words> solids;
    };
    const Case cases[] = {
        {"a box as a polyhedron", {one}},
        {"a box as faces", {faceList(one)}},
        {"two boxes as polyhedra", {one, other}},
        {"two boxes as faces", {faceList(one), faceList(other)}},
        {"a polyhedron before faces", {one, faceList(other)}},
    };
    for (const Case& k : cases) {
        const Coverage c = run(k.solids);
        SCOPED_TRACE(k.what);
        ASSERT_GT(c.samples, 1000);
        // Sample points on a drawn edge may land on either side.
        const int slack = c.samples / 100;
        EXPECT_LE(c.wrong, slack) << c.wrong << " of " << c.samples << " drawn for a hidden solid";
        EXPECT_LE(c.twice, slack) << c.twice << " of " << c.samples << " drawn twice";
        EXPECT_LE(c.missing, slack) << c.missing << " of " << c.samples << " not drawn";
    }
}

}  // namespace
