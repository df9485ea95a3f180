// The sweep outlines behind the 2D forms: the polyline sweep outline
// against Clipper's Minkowski sum, its closed paths and full output, and
// the path sweep outline's circles, closing laps and refusals.
#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "graphics/outline2d.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "solidgen_gens_fixture.h"

#ifdef KV_TEST_CLIPPER
#include <polyclipping/clipper.hpp>
#endif

namespace solidgen_sweepoutline_test {
using namespace solidgentest;

class SweepOutline : public Generators {
protected:
    void SetUp() override
    {
        Generators::SetUp();
        agStartOutline2dGenerators();
    }
};

double area(const double* pts, int32_t n)
{
    double a = 0;
    m_a6par(pts, n, &a);
    return a;
}

Words hexagon(double r)
{
    Words p;
    for (int k = 0; k <= 6; ++k) {
        const double t = 3.141592653589793 / 3 * (k % 6);
        p.push_back(r * std::cos(t));
        p.push_back(r * std::sin(t));
    }
    return p;
}

// The profile and path as work copies, the outline's bare points.
Words polyOutline(const Words& profile, const Words& path, int32_t capacity, int32_t* status)
{
    Words prof = profile, q = path, out(size_t(capacity), 0);
    int32_t w = 0;
    *status = agfSweepPolyOutline(prof.data(), static_cast<int32_t>(prof.size()), q.data(), out.data(), capacity, &w);
    out.resize(size_t(w));
    return out;
}

#ifdef KV_TEST_CLIPPER
double minkowskiArea(const Words& profile, const Words& path)
{
    using ClipperLib::cInt;
    const auto toPath = [](const double* p, size_t n) {
        ClipperLib::Path r;
        for (size_t i = 0; i < n; ++i) r.emplace_back(cInt(std::llround(p[2 * i] * 1e6)), cInt(std::llround(p[2 * i + 1] * 1e6)));
        return r;
    };
    // The closed profile without its repeated point.
    const ClipperLib::Path pattern = toPath(profile.data() + 1, (profile.size() - 1) / 2 - 1);
    const ClipperLib::Path along = toPath(path.data() + 1, (path.size() - 1) / 2);
    ClipperLib::Paths sum;
    ClipperLib::MinkowskiSum(pattern, along, sum, false);
    double a = 0;
    for (const auto& p : sum) a += ClipperLib::Area(p);
    return a / 1e12;
}

TEST_F(SweepOutline, PolygonsAlongOpenPolylinesCoverTheMinkowskiSum)
{
    const Words square = rec(10008, {-1, -1, 1, -1, 1, 1, -1, 1, -1, -1});
    const Words hex = rec(10008, hexagon(1.5));
    // Paths of more pieces than are united at once: one that passes over
    // itself again and again, and a long zig-zag.
    Words back, zigzag;
    for (int k = 0; k < 200; ++k) {
        back.insert(back.end(), {k % 2 == 0 ? 0.0 : 10.0, 0.02 * k});
        zigzag.insert(zigzag.end(), {5.0 * k, k % 2 == 0 ? 0.0 : 5.0});
    }
    const Words paths[] = {
        rec(10006, {0, 0, 10, 0, 10, 10}),                       // an L
        rec(10006, {0, 0, 10, 5, 20, 0, 30, 5, 40, 0}),          // a wide zig-zag
        rec(10006, {0, 0, 10, 0, 10, 10, 3, 14, -5, 6, -2, 3}),  // turning left, then right
        rec(10006, back),
        rec(10006, zigzag),
    };
    for (const Words& profile : {square, hex}) {
        for (const Words& path : paths) {
            // Through the 2D sweep element and the face check, as drawn.
            ASSERT_EQ(run(rec(10028, join({profile, path})), 200000, true), 0);
            double ours = 0;
            for (size_t p = 0; p < size_t(written_); p += size_t(countAt(&out_[p])) + 1) {
                ASSERT_EQ(codeAt(&out_[p]), 10026);
                ours += area(&out_[p + 2], countAt(&out_[p + 1]) / 2);
            }
            const double theirs = minkowskiArea(profile, path);
            EXPECT_NEAR(ours, theirs, 1e-6 * theirs) << "profile " << profile.size() << " path " << path.size();
        }
    }
}

// The region the profile covers along the path, by its definition: the
// union (Clipper) of the profile placed at every path point and of the
// parallelogram each side of the profile sweeps along each segment. Its
// area and the length of its boundary.
struct Swept {
    double area = 0, perimeter = 0;
};
Swept unionOfPlacements(const Words& profile, bool closed, const Words& path)
{
    using ClipperLib::cInt;
    constexpr double kScale = 1e6;
    const auto at = [&](double x, double y) {
        return ClipperLib::IntPoint(cInt(std::llround(x * kScale)), cInt(std::llround(y * kScale)));
    };
    const size_t np = profile.size() / 2, nq = path.size() / 2;
    ClipperLib::Paths all;
    const auto add = [&](ClipperLib::Path p) {
        if (ClipperLib::Area(p) == 0) return;
        if (!ClipperLib::Orientation(p)) ClipperLib::ReversePath(p);
        all.push_back(std::move(p));
    };
    // The profile is drawn where the path starts.
    const double x0 = path[0], y0 = path[1];
    for (size_t k = 0; closed && k < nq; ++k) {
        ClipperLib::Path p;
        for (size_t i = 0; i < np; ++i)
            p.push_back(at(profile[2 * i] - x0 + path[2 * k], profile[2 * i + 1] - y0 + path[2 * k + 1]));
        add(p);
    }
    for (size_t k = 0; k + 1 < nq; ++k)
        for (size_t i = 0; i < (closed ? np : np - 1); ++i) {
            const size_t j = (i + 1) % np;
            const double ax = path[2 * k] - x0, ay = path[2 * k + 1] - y0;
            const double bx = path[2 * k + 2] - x0, by = path[2 * k + 3] - y0;
            add({at(profile[2 * i] + ax, profile[2 * i + 1] + ay), at(profile[2 * j] + ax, profile[2 * j + 1] + ay),
                 at(profile[2 * j] + bx, profile[2 * j + 1] + by), at(profile[2 * i] + bx, profile[2 * i + 1] + by)});
        }
    ClipperLib::Clipper c;
    c.AddPaths(all, ClipperLib::ptSubject, true);
    ClipperLib::Paths sum;
    c.Execute(ClipperLib::ctUnion, sum, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    Swept s;
    for (const auto& p : sum) {
        s.area += ClipperLib::Area(p) / (kScale * kScale);
        for (size_t i = 0; i < p.size(); ++i) {
            const auto& u = p[i];
            const auto& v = p[(i + 1) % p.size()];
            s.perimeter += std::hypot(double(v.X - u.X), double(v.Y - u.Y)) / kScale;
        }
    }
    return s;
}

TEST_F(SweepOutline, JointedPathsCoverTheUnionOfTheProfilesPlacements)
{
    // Seeded profiles (convex, star-shaped, open) along jointed paths whose
    // segments are often short beside the profile, turning either way,
    // some closed, through the 2D sweep element as drawn. The outline
    // covers the union of the placements; each boundary point may move by
    // the length tolerance (0.001).
    std::mt19937 rng(128);
    std::uniform_real_distribution<double> u(0, 1);
    const double kTwoPi = 6.283185307179586;
    int fails = 0;
    for (int c = 0; c < 300 && fails < 5; ++c) {
        const int kind = c % 3;  // 0 convex, 1 star-shaped, 2 open
        const int np = kind == 2 ? 2 + int(u(rng) * 3) : 3 + int(u(rng) * 6);
        const double r = 10 + 20 * u(rng), cx = 10 * u(rng), cy = 10 * u(rng);
        // Convex: points on a circle in turn; star-shaped: about a centre,
        // no two neighbours half a turn apart, so the sides never cross.
        std::vector<double> angles;
        for (int i = 0; i < np; ++i) angles.push_back(kind == 1 ? (i + 0.4 * u(rng)) * kTwoPi / np : u(rng) * kTwoPi);
        if (kind == 0) std::sort(angles.begin(), angles.end());
        Words p;
        for (double a : angles) {
            const double ri = kind == 1 ? r * (0.3 + 0.7 * u(rng)) : r;
            p.push_back(cx + ri * std::cos(a));
            p.push_back(cy + ri * std::sin(a));
        }
        const bool closedPath = u(rng) < 0.2;
        const int nq = closedPath ? 3 + int(u(rng) * 3) : 2 + int(u(rng) * 7);
        Words q{0, 0};
        double heading = u(rng) * kTwoPi;
        for (int k = 1; k < nq; ++k) {
            heading += (u(rng) - 0.5) * 3;
            const double length = 1 + 30 * u(rng);
            q.push_back(q[q.size() - 2] + length * std::cos(heading));
            q.push_back(q[q.size() - 2] + length * std::sin(heading));
        }
        if (closedPath) q.push_back(0), q.push_back(0);
        Words profile = p;
        if (kind != 2) profile.push_back(p[0]), profile.push_back(p[1]);
        const Words element =
            rec(10028, join({rec(kind == 2 ? 10006 : 10008, profile), rec(closedPath ? 10008 : 10006, q)}));
        ASSERT_EQ(run(element, 40000, true), 0) << c;
        double ours = 0;
        int faces = 0;
        for (size_t w = 0; w < size_t(written_); w += size_t(countAt(&out_[w])) + 1) {
            ASSERT_EQ(codeAt(&out_[w]), 10026) << c;
            ++faces;
            ours += area(&out_[w + 2], countAt(&out_[w + 1]) / 2);
        }
        const Swept theirs = unionOfPlacements(p, kind != 2, q);
        const double slack = 0.001 * theirs.perimeter + 1e-9;
        if (kind != 2) {
            EXPECT_EQ(faces, 1) << c;
        }
        EXPECT_NEAR(ours, theirs.area, slack) << "case " << c << " kind " << kind << " path points " << nq;
        if (std::fabs(ours - theirs.area) > slack) ++fails;
    }
}
#endif

TEST_F(SweepOutline, PolylineSweepOfAClosedPathIsTwoLoopsAndRestoresTheTolerance)
{
    const Words square = rec(10008, {-1, -1, 1, -1, 1, 1, -1, 1, -1, -1});
    const Words path = rec(10008, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0});
    m_a6z7es(0.25);
    int32_t st = -1;
    const Words out = polyOutline(square, path, 400, &st);
    double eps = 0;
    m_a6z7eg(&eps);
    EXPECT_EQ(eps, 0.25);
    ASSERT_EQ(st, 0);
    // Two closed loops, 12 x 12 around and 8 x 8 inside, one after the other.
    const int32_t n = static_cast<int32_t>(out.size()) / 2;
    double lo = 1e9, hi = -1e9;
    for (int32_t i = 0; i < n; ++i) lo = std::min(lo, out[size_t(2 * i)]), hi = std::max(hi, out[size_t(2 * i)]);
    EXPECT_DOUBLE_EQ(lo, -1);
    EXPECT_DOUBLE_EQ(hi, 11);
    int32_t split = 0;
    for (int32_t i = 1; i < n && !split; ++i)
        if (out[size_t(2 * i)] > 0 && out[size_t(2 * i)] < 10 && out[size_t(2 * i + 1)] > 0 && out[size_t(2 * i + 1)] < 10) split = i;
    ASSERT_GT(split, 3);
    EXPECT_NEAR(std::fabs(area(out.data(), split)), 144, 1e-9);
    EXPECT_NEAR(std::fabs(area(out.data() + 2 * split, n - split)), 64, 1e-9);
    // A full output answers 1 and writes nothing past the capacity.
    Words small(17, 0);
    small[16] = 12345;
    Words prof = square, q = path;
    int32_t w = 0;
    EXPECT_EQ(agfSweepPolyOutline(prof.data(), static_cast<int32_t>(prof.size()), q.data(), small.data(), 16, &w), 1);
    EXPECT_EQ(small[16], 12345);
}

TEST_F(SweepOutline, OpenTwoPointProfileIsABandWithoutCapPoints)
{
    int32_t st = -1;
    const Words out = polyOutline(rec(10006, {0, -1, 0, 1}), rec(10006, {0, 0, 10, 0, 20, 0}), 100, &st);
    ASSERT_EQ(st, 0);
    // Collinear segments keep one straight side: the band's four corners,
    // counter-clockwise, the common end of the segments no corner.
    ASSERT_EQ(out.size(), 8u);
    std::vector<std::pair<double, double>> corners;
    for (size_t i = 0; i < out.size(); i += 2) corners.emplace_back(out[i], out[i + 1]);
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (std::vector<std::pair<double, double>>{{0, -1}, {0, 1}, {20, -1}, {20, 1}}));
    EXPECT_DOUBLE_EQ(area(out.data(), 4), 40);
}

TEST_F(SweepOutline, PolylineSweepRefusesNoNumbersAndWorkBeyondItsBounds)
{
    const Words square = rec(10008, {-1, -1, 1, -1, 1, 1, -1, 1, -1, -1});
    const Words path = rec(10006, {0, 0, 10, 0, 10, 10});
    int32_t st = -1;
    polyOutline(rec(10008, {-1, -1, NAN, -1, 1, 1, -1, 1, -1, -1}), path, 400, &st);
    EXPECT_EQ(st, 5) << "no number in the profile";
    polyOutline(square, rec(10006, {0, 0, 10, 0, 2e15, 10}), 400, &st);
    EXPECT_EQ(st, 5) << "beyond the coordinates a drawing holds";
    // Half a million path points of an eight-sided profile: more hulls than
    // the work memory is given for them.
    Words far = {hdr(10006, 1 << 20)};
    for (int k = 0; k < (1 << 19); ++k) far.push_back(k), far.push_back(k % 2);
    polyOutline(rec(10008, hexagon(2)), far, 400, &st);
    EXPECT_EQ(st, 10);
}

// ---- the path sweep outline ----

Words pieces(const Words& path)
{
    Words out(4096, 0);
    int32_t w = 0;
    EXPECT_EQ(agPathPieces2d(path.data(), out.data(), 4096, &w), 0);
    out.resize(size_t(w));
    return out;
}

TEST_F(SweepOutline, CirclePathGivesTwoOffsetCirclesWithoutCaps)
{
    Words path = pieces(rec(10010, {10, 0, 0, 0, 10, 1}));
    const Words profile = rec(10006, {9, 0, 11, 0});
    Words out(4096, 0);
    int32_t w = 0;
    ASSERT_EQ(agfsmna(profile.data(), path.data(), static_cast<int32_t>(path.size()), out.data(), 4096, &w), 0);
    ASSERT_EQ(codeAt(out.data()), 10026);
    const int32_t n = countAt(&out[1]) / 2;
    int32_t inner = 0, outer = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double r = std::hypot(out[size_t(2 + 2 * i)], out[size_t(3 + 2 * i)]);
        if (std::fabs(r - 9) < 1e-9) ++inner;
        else if (std::fabs(r - 11) < 1e-9) ++outer;
        else ADD_FAILURE() << "point at radius " << r;
    }
    EXPECT_GT(inner, 3);
    EXPECT_GT(outer, 3);
    EXPECT_GT(area(&out[2], n), 0);
}

TEST_F(SweepOutline, ClosedSquarePathIsJoinedAtItsStart)
{
    const Words element = rec(10036, join({rec(10006, {0, -1, 0, 1}), rec(10008, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0})}));
    ASSERT_EQ(run(element, 4096, true), 0);
    ASSERT_EQ(topCodes(result()), (std::vector<int32_t>{10026}));
    const int32_t n = countAt(&out_[1]) / 2;
    std::vector<std::pair<long, long>> pts;
    for (int32_t i = 0; i < n; ++i) {
        const double x = out_[size_t(2 + 2 * i)], y = out_[size_t(3 + 2 * i)];
        EXPECT_NEAR(x, std::round(x), 1e-9);
        EXPECT_NEAR(y, std::round(y), 1e-9);
        pts.emplace_back(std::lround(x), std::lround(y));
    }
    // Every point is a corner of one of the two loops: no notch at the start.
    const std::vector<std::pair<long, long>> corners = {{-1, -1}, {11, -1}, {11, 11}, {-1, 11},
                                                        {1, 1},   {9, 1},   {9, 9},   {1, 9}};
    for (const auto& p : pts) EXPECT_NE(std::find(corners.begin(), corners.end(), p), corners.end()) << p.first << " " << p.second;
    for (const auto& c : corners) EXPECT_NE(std::find(pts.begin(), pts.end(), c), pts.end()) << c.first << " " << c.second;
    EXPECT_NEAR(area(&out_[2], n), 144 - 64, 1e-9);
}

TEST_F(SweepOutline, PathSweepRefusals)
{
    // Parallel offset lines met while stepping back at a narrow U-turn.
    Words path = pieces(rec(10006, {0, 0, 20, 0, 20, 3, 0, 3}));
    const Words wide = rec(10006, {0, -6, 0, 6});
    Words out(4096, 0);
    int32_t w = 0;
    EXPECT_EQ(agfsmna(wide.data(), path.data(), static_cast<int32_t>(path.size()), out.data(), 4096, &w), 3);
    // A piece no routine takes.
    Words odd = rec(10002, {0, 0});
    EXPECT_EQ(agfsmna(wide.data(), odd.data(), static_cast<int32_t>(odd.size()), out.data(), 4096, &w), 3);
    // The output too small for a piece.
    path = pieces(rec(10006, {0, 0, 20, 0}));
    EXPECT_EQ(agfsmna(wide.data(), path.data(), static_cast<int32_t>(path.size()), out.data(), 5, &w), 1);
}

TEST_F(SweepOutline, CurvedPiecesAndACircleProfile)
{
    // A circle profile of radius 1 along a half turn of radius 10: the
    // band 9..11 with round ends; the same with the circle stored clockwise.
    agOptions.reals[0] = 0.001;
    agOptions.reals[1] = 0.001;
    const Words arc = rec(10011, {10, 0, -10, 0, 0, 0, 10, 1});
    for (double r : {1.0, -1.0}) {
        const Words element = rec(10036, join({rec(10010, {11, 0, 10, 0, r, 1}), arc}));
        ASSERT_EQ(run(element, 20000, true), 0);
        const double expected = 3.141592653589793 / 2 * (121 - 81) + 3.141592653589793;
        EXPECT_NEAR(area(&out_[2], countAt(&out_[1]) / 2), expected, 0.05) << r;
    }
    // An ellipse and a Bezier path run through their piece routines.
    const Words ellipse = rec(10036, join({rec(10006, {9, 0, 11, 0}), rec(10012, {10, 0, 0, 0, 10, 5, 1, 0, 1})}));
    ASSERT_EQ(run(ellipse, 20000, true), 0);
    EXPECT_GT(area(&out_[2], countAt(&out_[1]) / 2), 0);
    const Words bezier = rec(10036, join({rec(10006, {0, -1, 0, 1}), rec(10016, {1, ints(1), 0, 0, 5, 5, 10, 5, 15, 0})}));
    ASSERT_EQ(run(bezier, 20000, true), 0);
    EXPECT_GT(area(&out_[2], countAt(&out_[1]) / 2), 0);
}

}  // namespace solidgen_sweepoutline_test
