// The engines of solids checked against CGAL's exact Nef polyhedra on
// seeded random pairs: boxes with integer corners (coplanar and touching
// faces by the hundred), the same boxes turned (every other pair as one,
// so that their contacts stay), prisms of 3 to 64 sides along the axes
// (every fourth pair coaxial, half of them turned as one) and walls with 1
// to 20 doors and windows (doors on the wall's floor, some flush with its
// faces). KV_ORACLE_CASES multiplies the number of pairs.
//
// Each union, intersection and both differences: -10 exactly where the
// closed solids are apart; else status 0, every body closed (every edge
// paired, of boxes with one face each way) and outward, the volume CGAL's within 1e-9 relative (integer
// families) or 3 eps times both solids' areas (the others), and
// vol(A u B) = vol A + vol B - vol(A n B) on ours. The division: -10 apart;
// A's copy when A lies strictly inside B; -12 when one part is empty and
// they touch; else the parts outside B, then those inside, of CGAL's volumes.
#ifdef KV_TEST_CGAL
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Nef_polyhedron_3.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/convert_nef_polyhedron_to_polygon_mesh.h>
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "booleans/driver.h"
#include "booleans_fixture.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/solidcheck.h"

namespace booleans_tests {
namespace {

using K = CGAL::Exact_predicates_exact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<K::Point_3>;
using Nef = CGAL::Nef_polyhedron_3<K>;
using kvtest::Words;

// The faces of a stream (groups entered) as a polygon soup. Points within
// 1e-9 are one vertex: a prism's last side ends at the angle 2 pi, whose
// sine is not the 0 its first side starts at, and a soup with that crack
// is no closed surface (the Nef conversion stops in its union-find).
Nef nefOf(const Words& s)
{
    std::vector<K::Point_3> points;
    std::map<std::array<long long, 3>, size_t> index;
    std::vector<std::vector<size_t>> polygons;
    for (size_t p = 0; p < s.size();) {
        const int32_t code = kvtest::lowHalf(s[p]) & 0xffff, count = kvtest::highHalf(s[p]);
        if (code == 39 || code == 38 || code == 35) {
            ++p;
            continue;
        }
        if (code == 25) {
            const int32_t values = kvtest::highHalf(s[p + 1]);
            std::vector<size_t> poly;
            for (int32_t k = 0; k < values; k += 3) {
                const std::array<double, 3> q{s[p + 2 + size_t(k)], s[p + 3 + size_t(k)], s[p + 4 + size_t(k)]};
                const std::array<long long, 3> key{std::llround(q[0] * 1e9), std::llround(q[1] * 1e9),
                                                   std::llround(q[2] * 1e9)};
                auto [it, fresh] = index.emplace(key, points.size());
                if (fresh) points.emplace_back(q[0], q[1], q[2]);
                poly.push_back(it->second);
            }
            // A face planar only up to rounding (turned) goes in as fans.
            bool planar = poly.size() >= 3;
            for (size_t k = 3; planar && k < poly.size(); ++k)
                planar = CGAL::coplanar(points[poly[0]], points[poly[1]], points[poly[2]], points[poly[k]]);
            if (planar) polygons.push_back(poly);
            else
                for (size_t k = 1; k + 1 < poly.size(); ++k) polygons.push_back({poly[0], poly[k], poly[k + 1]});
        }
        p += size_t(count) + 1;
    }
    Mesh m;
    CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(points, polygons, m);
    return Nef(m);
}

// The signed volume of the Nef's faces (fans about each face's first
// point), exact: a result whose parts touch along an edge or at a point is
// no polygon mesh, so it is summed as a soup.
K::FT volumeOf(const Nef& n)
{
    if (n.is_empty()) return 0;
    std::vector<K::Point_3> points;
    std::vector<std::vector<size_t>> polygons;
    CGAL::convert_nef_polyhedron_to_polygon_soup(n, points, polygons, true);
    K::FT volume = 0;
    const K::Point_3 origin = CGAL::ORIGIN;
    for (const auto& f : polygons)
        for (size_t k = 1; k + 1 < f.size(); ++k)
            volume += CGAL::cross_product(points[f[k]] - origin, points[f[k + 1]] - origin) * (points[f[0]] - origin);
    return volume / 6;
}

// The least distance between the faces of two streams, in doubles (fans
// about each face's first point); the inputs' boxes first, so that solids
// plainly apart cost nothing.
double gapOf(const Words& a, const Words& b)
{
    using F = CGAL::Exact_predicates_inexact_constructions_kernel;
    const auto triangles = [](const Words& s) {
        std::vector<F::Triangle_3> t;
        for (size_t p = 0; p < s.size();) {
            const int32_t code = kvtest::lowHalf(s[p]) & 0xffff, count = kvtest::highHalf(s[p]);
            if (code == 39 || code == 38 || code == 35) {
                ++p;
                continue;
            }
            if (code == 25) {
                const int32_t values = kvtest::highHalf(s[p + 1]);
                const auto at = [&](int32_t k) {
                    const double* q = s.data() + p + 2 + size_t(k);
                    return F::Point_3(q[0], q[1], q[2]);
                };
                for (int32_t k = 3; k + 3 < values; k += 3) t.emplace_back(at(0), at(k), at(k + 3));
            }
            p += size_t(count) + 1;
        }
        return t;
    };
    const std::vector<F::Triangle_3> ta = triangles(a), tb = triangles(b);
    const auto boxOf = [](const std::vector<F::Triangle_3>& t) {
        CGAL::Bbox_3 box;
        for (const auto& f : t) box += f.bbox();
        return box;
    };
    const auto boxGap = [](const CGAL::Bbox_3& p, const CGAL::Bbox_3& q) {
        double g = 0;
        for (int k = 0; k < 3; ++k) g = std::max({g, p.min(k) - q.max(k), q.min(k) - p.max(k)});
        return g;
    };
    double best = boxGap(boxOf(ta), boxOf(tb));
    if (best > 1e-6) return best;
    best = std::numeric_limits<double>::infinity();
    for (const auto& f : ta)
        for (const auto& g : tb)
            if (boxGap(f.bbox(), g.bbox()) < best)
                best = std::min(best, std::sqrt(CGAL::to_double(CGAL::squared_distance(f, g))));
    return best;
}

int cases(int base)
{
    const char* more = std::getenv("KV_ORACLE_CASES");
    const int k = more ? std::atoi(more) : 0;
    return base * std::max(k, 1);
}

// What the exact solids say of a pair, taken from the solids as given or
// from an unturned copy of them (turning keeps volumes and contacts).
struct Expected {
    bool apart = false, touching = false, strictlyInside = false, holdsStrictly = false, aInsideB = false;
    // Apart by less than eps: within the snap, so the engines may take them
    // as touching as well (every operation alike).
    bool withinSnap = false;
    double unite = 0, common = 0, aMinusB = 0, bMinusA = 0;
};

Expected expectedOf(const Words& a, const Words& b)
{
    const Nef na = nefOf(a), nb = nefOf(b);
    Expected e;
    const Nef common = na * nb;
    // Solids apart only by the inputs' rounding (a prism's side at
    // 6 + 3 cos(3 pi / 2), 5.5e-16 off the other's corner) touch: the
    // engines cannot tell them from touching ones, as they cannot tell a
    // common sliver of 1e-30 from none.
    const double gap = common.is_empty() ? gapOf(a, b) : 0;
    e.apart = common.is_empty() && gap > 1e-9;
    e.withinSnap = e.apart && gap <= 0.001;
    // One exact Boolean: the other volumes follow from it exactly.
    const K::FT va = volumeOf(na), vb = volumeOf(nb), vc = e.apart ? K::FT(0) : volumeOf(common.regularization());
    e.common = CGAL::to_double(vc);
    e.aMinusB = CGAL::to_double(va - vc);
    e.bMinusA = CGAL::to_double(vb - vc);
    e.unite = CGAL::to_double(va + vb - vc);
    e.touching = !e.apart && vc == 0;
    if (!e.apart && (va == vc || vb == vc)) {
        const bool boundariesApart = (na.boundary() * nb.boundary()).is_empty();
        e.strictlyInside = va == vc && boundariesApart;
        e.holdsStrictly = vb == vc && boundariesApart;
    }
    e.aInsideB = !e.apart && va == vc;
    return e;
}

class Oracle : public BooleansTest {
protected:
    struct Result {
        int32_t status;
        std::vector<double> volumes;  // of each body, in order
        double volume;
        bool sound;
        Words words;
    };
    // Whether an edge of four faces fails a body: of two boxes a result's
    // parts touch along an edge only as shells of their own, which keep it
    // apart.
    bool manifold_ = false;
    Result run(int32_t op, const Words& a, const Words& b)
    {
        Words out(400001, 0.0);
        int32_t written = -1;
        const int32_t st =
            avBooleanOp(op, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), out.data(), 400000, &written);
        Result r{st, {}, 0, true, {}};
        if (st != 0) return r;
        r.words.assign(out.begin(), out.begin() + written);
        for (size_t p = 0; p < size_t(written);) {
            const int32_t count = kvtest::highHalf(out[p]);
            const kvtest::SolidReport s = kvtest::checkSolid(out.data() + p, count + 1);
            r.volumes.push_back(s.volume);
            r.volume += s.volume;
            const bool sound = s.faces > 0 && s.unpaired == 0 && (!manifold_ || s.multiPaired == 0) &&
                               s.badNormals == 0 && s.volume > 0;
            if (!sound)
                ADD_FAILURE() << "body of " << s.faces << " faces: unpaired " << s.unpaired << ", multi "
                              << s.multiPaired << ", bad normals " << s.badNormals << ", volume " << s.volume;
            r.sound = r.sound && sound;
            p += size_t(count) + 1;
        }
        return r;
    }
    // tolerance: relative (integer families) or, when absolute is set, in
    // volume units.
    void check(const Words& a, const Words& b, const Expected& e, double tolerance, bool absolute,
               const std::string& what, bool divide = true)
    {
        SCOPED_TRACE(what);
        const auto near = [&](double ours, double theirs) {
            return std::abs(ours - theirs) <= (absolute ? tolerance : tolerance * std::max(1.0, std::abs(theirs)));
        };
        const struct {
            int32_t op;
            bool swap;
            double expected;
        } ops[] = {{1, false, e.unite}, {3, false, e.common}, {2, false, e.aMinusB}, {2, true, e.bMinusA}};
        double ours[4] = {};
        // Solids apart within the snap taken as touching by the first
        // operation: the rest alike, of the volumes of touching ones (those
        // of apart ones: no common part).
        bool apart = e.apart;
        for (size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << "op " << ops[k].op << (ops[k].swap ? " B - A" : ""));
            const Result r = ops[k].swap ? run(2, b, a) : run(ops[k].op, a, b);
            if (k == 0 && e.withinSnap && r.status == 0) apart = false;
            if (apart) {
                EXPECT_EQ(r.status, -10);
                continue;
            }
            ASSERT_EQ(r.status, 0);
            EXPECT_TRUE(r.sound);
            EXPECT_TRUE(near(r.volume, ops[k].expected)) << r.volume << " against " << ops[k].expected;
            ours[k] = r.volume;
        }
        if (!apart) {
            const double va = ours[1] + ours[2], vb = ours[1] + ours[3];
            EXPECT_TRUE(near(ours[0], va + vb - ours[1])) << ours[0] << " against " << va + vb - ours[1];
        }
        if (!divide) return;
        SCOPED_TRACE("op 4");
        const Result r = run(4, a, b);
        if (apart) {
            EXPECT_EQ(r.status, -10);
        } else if (e.apart) {
            EXPECT_EQ(r.status, -12) << "apart within the snap, taken as touching";
        } else if (e.strictlyInside) {
            ASSERT_EQ(r.status, 0);
            EXPECT_EQ(r.words, a) << "A strictly inside B: A's copy";
        } else if (e.touching || e.aInsideB) {
            EXPECT_EQ(r.status, -12);
        } else if ((near(e.common, 0) || near(e.aMinusB, 0)) && r.status == -12) {
            // A part of exact volume below the rounding of the inputs (a
            // sliver where faces meet within the snap) is no part: -12 as
            // for touching solids.
        } else if (e.holdsStrictly) {
            // B inside A: B's copy, then A with B's faces reversed.
            ASSERT_EQ(r.status, 0);
            EXPECT_TRUE(r.sound);
            ASSERT_EQ(r.volumes.size(), 2u);
            ASSERT_GE(r.words.size(), b.size());
            EXPECT_EQ(Words(r.words.begin(), r.words.begin() + int64_t(b.size())), b);
            EXPECT_TRUE(near(r.volumes[1], e.aMinusB)) << r.volumes[1] << " against " << e.aMinusB;
        } else {
            ASSERT_EQ(r.status, 0);
            EXPECT_TRUE(r.sound);
            // The parts outside B first, then those inside.
            double outside = 0;
            size_t k = 0;
            while (k < r.volumes.size() && !near(outside, e.aMinusB)) outside += r.volumes[k++];
            EXPECT_TRUE(near(outside, e.aMinusB)) << outside << " against " << e.aMinusB;
            EXPECT_TRUE(near(r.volume - outside, e.common)) << r.volume - outside << " against " << e.common;
        }
    }
    static double areaOf(const Words& s) { return kvtest::checkSolid(s.data(), int32_t(s.size())).area; }
    // Within the snap band: 3 eps (eps 0.001) times both solids' areas.
    static double band(const Words& a, const Words& b) { return 3 * 0.001 * (areaOf(a) + areaOf(b)); }
};

std::array<int, 6> integerBox(std::mt19937& rng, int lo, int hi)
{
    std::uniform_int_distribution<int> d(lo, hi);
    std::array<int, 6> c{};
    for (int k = 0; k < 3; ++k) {
        int u = d(rng), v = d(rng);
        while (u == v) v = d(rng);
        c[size_t(k)] = std::min(u, v), c[size_t(k) + 3] = std::max(u, v);
    }
    return c;
}

Words boxOf(const std::array<int, 6>& c) { return kvtest::BOX(c[0], c[1], c[2], c[3], c[4], c[5]); }

std::string named(const std::array<int, 6>& c)
{
    std::string s = "BOX(";
    for (size_t k = 0; k < 6; ++k) s += std::to_string(c[k]) + (k < 5 ? "," : ")");
    return s;
}

TEST_F(Oracle, BoxesWithIntegerCorners)
{
    manifold_ = true;
    std::mt19937 rng(166);
    for (int i = 0, n = cases(1000); i < n; ++i) {
        const auto ca = integerBox(rng, 0, 10), cb = integerBox(rng, 0, 10);
        const Words a = boxOf(ca), b = boxOf(cb);
        check(a, b, expectedOf(a, b), 1e-9, false, "pair " + std::to_string(i) + " " + named(ca) + " " + named(cb));
        if (HasFailure()) return;
    }
}

// The turned solids of a pair: the contacts and volumes of the unturned
// ones, ours run on the turned words.
Words turnedWords(const Words& s, double a, double b)
{
    Words t = s;
    for (size_t p = 0; p < t.size();) {
        const int32_t code = kvtest::lowHalf(t[p]) & 0xffff, count = kvtest::highHalf(t[p]);
        if (code == 39 || code == 35) {
            ++p;
            continue;
        }
        if (code == 25) {
            const int32_t values = kvtest::highHalf(t[p + 1]);
            for (int32_t k = 0; k <= values; k += 3) {  // the points and the normal
                double* q = t.data() + p + 2 + k;
                const kvtest::P3 r = kvtest::turn({q[0], q[1], q[2]}, a, b);
                std::copy(r.begin(), r.end(), q);
            }
        }
        p += size_t(count) + 1;
    }
    return t;
}

TEST_F(Oracle, TurnedBoxes)
{
    manifold_ = true;
    std::mt19937 rng(1661);
    std::uniform_real_distribution<double> angle(-std::numbers::pi, std::numbers::pi);
    for (int i = 0, n = cases(300); i < n; ++i) {
        const auto ca = integerBox(rng, 0, 10), cb = integerBox(rng, 0, 10);
        const Words a = boxOf(ca), b = boxOf(cb);
        const double ta = angle(rng), tb = angle(rng);
        // Every other pair turned as one: its contacts stay; the rest each
        // turned its own way.
        const bool together = i % 2 == 0;
        const Words ra = turnedWords(a, ta, tb), rb = together ? turnedWords(b, ta, tb) : turnedWords(b, tb, ta);
        const Expected e = together ? expectedOf(a, b) : expectedOf(ra, rb);
        check(ra, rb, e, band(ra, rb), true,
              "pair " + std::to_string(i) + " " + named(ca) + " " + named(cb) + " turned " + std::to_string(ta) + " " +
                  std::to_string(tb) + (together ? " as one" : " apart"));
        if (HasFailure()) return;
    }
}

TEST_F(Oracle, PrismsAlongTheAxes)
{
    std::mt19937 rng(1662);
    std::uniform_int_distribution<int> sides(3, 64), axis(0, 2), coord(0, 10), radius(1, 5);
    std::uniform_real_distribution<double> angle(-std::numbers::pi, std::numbers::pi);
    for (int i = 0, n = cases(200); i < n; ++i) {
        const int axisA = axis(rng);
        const kvtest::P3 centreA{double(coord(rng)), double(coord(rng)), double(coord(rng))};
        const int fromA = coord(rng), toA = fromA + 1 + coord(rng);
        // Every fourth pair coaxial.
        const bool coaxial = i % 4 == 0;
        const int axisB = coaxial ? axisA : axis(rng);
        const kvtest::P3 centreB =
            coaxial ? centreA : kvtest::P3{double(coord(rng)), double(coord(rng)), double(coord(rng))};
        const int fromB = coord(rng), toB = fromB + 1 + coord(rng);
        // Coaxial ones of one radius have one side count (their sides one
        // within the snap or apart by more than 10 eps); see the engines'
        // test of the band between.
        const int nA = sides(rng), rA = radius(rng);
        int nB = sides(rng), rB = radius(rng);
        if (coaxial && i % 8 == 0) nB = nA, rB = rA;
        else if (coaxial && rB == rA) rB = rA == 5 ? 4 : rA + 1;
        const Words a = kvtest::PRISM(nA, rA, axisA, centreA, fromA, toA);
        const Words b = kvtest::PRISM(nB, rB, axisB, centreB, fromB, toB);
        // Half of them turned as one, onto axes of no coordinate.
        const bool turned = i % 2 == 1;
        const double ta = angle(rng), tb = angle(rng);
        const Words ra = turned ? turnedWords(a, ta, tb) : a, rb = turned ? turnedWords(b, ta, tb) : b;
        const auto prism = [](int n, int r, int ax, const kvtest::P3& c, int from, int to) {
            return "PRISM(" + std::to_string(n) + "," + std::to_string(r) + "," + std::to_string(ax) + ",(" +
                   std::to_string(int(c[0])) + "," + std::to_string(int(c[1])) + "," + std::to_string(int(c[2])) +
                   ")," + std::to_string(from) + "," + std::to_string(to) + ")";
        };
        const std::string what = "pair " + std::to_string(i) + " " + prism(nA, rA, axisA, centreA, fromA, toA) + " " +
                                 prism(nB, rB, axisB, centreB, fromB, toB) +
                                 (turned ? " turned " + std::to_string(ta) + " " + std::to_string(tb) : "");
        check(ra, rb, expectedOf(a, b), band(ra, rb), true, what);
        if (HasFailure()) return;
    }
}

// Pairs the seeded runs once failed on, with the angles they were turned by.
TEST_F(Oracle, PairsFoundBefore)
{
    const struct {
        kvtest::Words a, b;
        double ta, tb;
        const char* what;
        bool apart = false;  // B turned by (tb, ta), the exact solids those turned
    } kPairs[] = {
        // Their exact common part is a sliver of 1e-30 (the sides' rounding):
        // a division has one part, -12.
        {kvtest::PRISM(23, 3, 1, {8, 7, 5}, 2, 13), kvtest::PRISM(3, 2, 1, {7, 8, 9}, 0, 5), -0x1.93784ecacbaf8p-1,
         -0x1.3f8d523a108p-8, "sliver in common, turned"},
        // B's ridge lies in A's cap plane, and the cut of a face of B beside
        // it runs on within eps of a cap edge of A for 11 eps past a corner
        // of A, to the ridge.
        {kvtest::PRISM(51, 5, 1, {10, 1, 3}, 1, 7), kvtest::PRISM(53, 1, 0, {5, 7, 0}, 4, 12), -0x1.976197a50ab3p-3,
         0x1.1118c20c15fd2p+1, "a cut along a cap edge to a ridge in the cap's plane, turned"},
        // Apart in the exact solids by 5.5e-16, the rounding of a side of
        // B at 6 + 3 cos(3 pi / 2) against A's cap corner at 6: touching.
        {kvtest::PRISM(63, 4, 1, {10, 6, 0}, 0, 11), kvtest::PRISM(4, 3, 0, {0, 6, 7}, 9, 11), 0x1.a8d7c3a046c38p-2,
         -0x1.6f4c96cd5d18bp+1, "apart by the inputs' rounding only, turned"},
        // Apart by 0.35 eps (A's lowest edge at y = 3 over B's bottom cap,
        // whose 59 sides reach y = 2.99965): within the snap, taken as
        // touching by every operation.
        {kvtest::PRISM(22, 4, 0, {1, 7, 9}, 2, 4), kvtest::PRISM(59, 1, 2, {5, 2, 1}, 8, 9), 0x1.6846df0c1fed2p+1,
         -0x1.1a5a463d5e878p+1, "apart within the snap, turned"},
        // Both y_hi faces at 9, turned 0.021 rad apart: A's corner lies
        // 0.15 eps outside B's face, and the cut of B's face runs within eps
        // of A's shallow top edge from that corner to its crossing inside B's
        // face, 7 eps along.
        {kvtest::BOX(0, 4, 5, 3, 9, 6), kvtest::BOX(1, 1, 4, 5, 9, 9), 0x1.0c0bfb6164b6ep+1, 0x1.095b7c1c3ad7cp+1,
         "a cut along a shallow edge to its crossing inside the other face, turned apart", true},
        // The caps touch in one plane and partly overlap; a corner of their
        // union lies 3.4 eps off a side edge of B.
        {kvtest::PRISM(56, 3, 0, {4, 2, 1}, 6, 13), kvtest::PRISM(38, 1, 0, {9, 5, 2}, 8, 18), 0x1.ef7c16e53853p-3,
         0x1.37e94518e0182p+1, "caps in one plane, a corner of their union past the snap off a side edge, turned"},
    };
    for (const auto& p : kPairs) {
        const Words ra = turnedWords(p.a, p.ta, p.tb),
                    rb = turnedWords(p.b, p.apart ? p.tb : p.ta, p.apart ? p.ta : p.tb);
        check(ra, rb, p.apart ? expectedOf(ra, rb) : expectedOf(p.a, p.b), band(ra, rb), true, p.what);
        if (p.apart) continue;
        check(p.a, p.b, expectedOf(p.a, p.b), band(p.a, p.b), true, std::string(p.what) + ", unturned");
    }
}

// Prisms crossing at right angles, the cap of the one along x through the
// axis of the one along y: their vertex heights pass within a few eps of
// each other's edges and faces, so that an edge of the one meets a face of
// the other a snap's width from where an edge of the other meets it (or a
// fraction of eps, where each face that sees both cut points snapped them
// its own way), or where an edge of the one ends within the band of a face
// of the other that crosses its face steeply (62/4, 50/3: the sliver of
// that face beside the edge is inside the other), or where an edge starts
// at a corner within eps of the other's face and crosses that face just
// past eps along it (35/4: each face through the edge cuts it there, not
// one of them at the corner), or where the two faces beside an edge of the
// one that passes within about eps of an edge of the other put their cut
// ends 1.23 eps apart (39/41: welded, as each is within eps of the true
// crossing), or where a ridge of the one lies a little more than eps off a
// corner of the other's cap, which the cut of one face beside the ridge
// snapped onto while the other face was not cut (49/3, and 61/36, 49/34
// with B moved by an eps: the uncut face takes the corner), or where a
// strip of one face lies within eps of the other's plane beside the line
// where the two cross at a shallow angle (18/35, 26/49, and 62/48, 58/50,
// 54/29 with B moved: the strip takes the side of the crossing it lies
// on, as the faces beside it do), or where B's
// ridge lies in A's cap plane within eps below A's top corner, which the
// ridge's faces take onto their edge while the cap's sliver above the
// ridge folds onto itself, and A's bottom ridge ends within eps of B's
// bottom face, a cut running into that face and back (52/53 with B moved
// by -eps in z: spikes and folded faces go), or where B's ridge passes
// about eps from the top corner of A's square cap, so that the cut across
// the cap is 2 to 3 eps long, or the ridge's two points on A's faces are
// 2 eps apart: the face that snapped them together and the faces that kept
// them apart are welded alike (4/21, 4/34 with B moved by eps), or where
// B's face passes A's ridge at a shallow angle, so that the ridge and the
// two faces beside it put three crossings 3 to 5 eps apart: the weld joins
// the faces' two, and the ridge's goes with them (13/51, and 9/55 with B
// moved by eps), or where a corner of A's cap lies a fraction of eps above
// B's face, the cap's edges from it shallow to that face, which runs on
// into A: the cap is cut where its edges cross it, as A's sides are (55/28
// with B moved by -eps), or where B's bottom ridge lies exactly eps above
// A's bottom corner, so that A's cap keeps a sliver under the ridge: B's
// face beside the ridge takes the corner into its edge as the sliver's
// edge along the ridge does (48/24 and 12/48 with B moved by eps in z),
// or where B's top ridge runs eps before and eps under A's top corner, so
// that A's cap keeps a sliver whose test points lie on both faces at the
// ridge: in front of either, it is outside (8/6, 12/5 and 12/4 with B
// moved by -eps), or where B's ridge runs eps before A's cap at the height
// of A's ridge, A's corner in the cap within the weld of two cut ends that
// are not within it of each other: the corner joins them (20/9, 16/6 with B
// moved by eps in x, 47/4, 49/23 moved in x and z), or where B's ridge runs
// eps before A's cap and eps over A's top edge, so that the cut ends on the
// cap edge and inside A's top face lie exactly eps apart: the one on the
// edge stands for both (36/13, 64/52 moved by eps in x and -eps in z, 28/3
// by eps in x and z). Pairs of a
// seeded search (sides 3 to 64, radii 1 to 3, B moved by -1, 0 or 1 eps in
// x and z) that came out open.
TEST_F(Oracle, PrismsCrossingAtACap)
{
    const struct {
        int nA, rA, nB, rB, dx = 0, dz = 0;
    } kPairs[] = {
        {53, 1, 27, 1},        {46, 1, 63, 1},         {59, 1, 64, 1},        {59, 1, 31, 1},
        {50, 1, 39, 1},        {37, 1, 39, 1},         {38, 1, 47, 1},        {12, 1, 31, 2},
        {49, 1, 49, 3},        {38, 2, 33, 1},         {64, 1, 47, 1},        {51, 2, 38, 3},
        {41, 2, 62, 2},        {25, 2, 31, 1},         {13, 3, 53, 1},        {50, 2, 38, 3},
        {62, 1, 41, 3},        {51, 3, 44, 1},         {51, 3, 51, 2},        {21, 1, 53, 2},
        {63, 1, 62, 1},        {59, 1, 55, 1},         {54, 1, 53, 1},        {59, 1, 53, 1},
        {63, 1, 55, 1},        {63, 1, 31, 1},         {57, 1, 29, 1},        {55, 1, 43, 1},
        {46, 1, 43, 1},        {62, 1, 4, 1},          {50, 1, 3, 1},         {35, 1, 4, 1},
        {39, 1, 41, 1},        {49, 2, 3, 2},          {61, 1, 36, 1, 1, 1},  {49, 1, 34, 1, 1, 1},
        {18, 1, 35, 1},        {26, 1, 49, 1},         {62, 1, 48, 1, 0, 1},  {58, 1, 50, 1, 1, 1},
        {58, 1, 50, 1, 0, 1},  {54, 1, 29, 1, -1, -1}, {52, 1, 53, 1, 0, -1}, {4, 1, 21, 1, -1, -1},
        {4, 1, 34, 1, 1, -1},  {13, 1, 51, 1},         {9, 1, 55, 1, 1, 1},   {55, 1, 28, 1, -1, -1},
        {48, 3, 24, 3, 0, 1},  {12, 3, 48, 3, 0, 1},   {8, 1, 6, 1, -1, -1},  {12, 2, 5, 2, -1, -1},
        {12, 3, 4, 3, -1, -1}, {20, 1, 9, 1, 1, 0},    {16, 1, 6, 1, 1, 0},   {47, 3, 4, 3, 1, 1},
        {49, 2, 23, 2, 1, -1}, {36, 2, 13, 2, 1, -1},  {64, 2, 52, 2, 1, -1}, {28, 3, 3, 2, 1, 1},
    };
    for (const auto& p : kPairs) {
        const Words a = kvtest::PRISM(p.nA, p.rA, 0, {10, 8, 4}, 0, 10);
        const Words b = kvtest::PRISM(p.nB, p.rB, 1, {10 + 0.001 * p.dx, 1, 4 + 0.001 * p.dz}, 4, 10);
        const auto moved = [](int d) { return d == 0 ? "" : d > 0 ? "+eps" : "-eps"; };
        check(a, b, expectedOf(a, b), band(a, b), true,
              "PRISM(" + std::to_string(p.nA) + "," + std::to_string(p.rA) + ",0,(10,8,4),0,10) PRISM(" +
                  std::to_string(p.nB) + "," + std::to_string(p.rB) + ",1,(10" + moved(p.dx) + ",1,4" + moved(p.dz) +
                  "),4,10)");
    }
}

// Seeded surveys of the placement above: 100 pairs each of sides 3 to 64,
// radii 1 to maxRadius, B's axis moved by -1, 0 or 1 eps in x and in z
// when offsets is set. Every pair closed and of CGAL's volumes, but for
// those listed as known open: they run with their failures held and are
// reported, and a known pair that closes is reported too, to be taken off
// its list.
struct SurveyPair {
    int nA, rA, nB, rB, dx, dz;
    bool operator==(const SurveyPair&) const = default;
};

class CapSurvey : public Oracle {
protected:
    void survey(uint32_t seed, int maxRadius, bool offsets, const std::vector<SurveyPair>& known)
    {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> sides(3, 64), radius(1, maxRadius), shift(-1, 1);
        const auto* result = testing::UnitTest::GetInstance()->current_test_info()->result();
        int failed = 0, knownOpen = 0;
        std::string which, closed;
        for (int i = 0; i < 100; ++i) {
            SurveyPair p{};
            p.nA = sides(rng), p.rA = radius(rng), p.nB = sides(rng), p.rB = radius(rng);
            p.dx = offsets ? shift(rng) : 0, p.dz = offsets ? shift(rng) : 0;
            const Words a = kvtest::PRISM(p.nA, p.rA, 0, {10, 8, 4}, 0, 10);
            const Words b = kvtest::PRISM(p.nB, p.rB, 1, {10 + 0.001 * p.dx, 1, 4 + 0.001 * p.dz}, 4, 10);
            const auto moved = [](int d) { return d == 0 ? "" : d > 0 ? "+eps" : "-eps"; };
            const std::string what = "PRISM(" + std::to_string(p.nA) + "," + std::to_string(p.rA) +
                                     ",0,(10,8,4),0,10) PRISM(" + std::to_string(p.nB) + "," + std::to_string(p.rB) +
                                     ",1,(10" + moved(p.dx) + ",1,4" + moved(p.dz) + "),4,10)";
            if (std::find(known.begin(), known.end(), p) != known.end()) {
                testing::TestPartResultArray held;
                {
                    testing::ScopedFakeTestPartResultReporter hold(
                        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &held);
                    check(a, b, expectedOf(a, b), band(a, b), true, what);
                }
                if (held.size() > 0) ++knownOpen;
                else closed += "\n  " + what;
                continue;
            }
            const int before = result->total_part_count();
            check(a, b, expectedOf(a, b), band(a, b), true, what);
            if (result->total_part_count() != before) ++failed, which += "\n  " + what;
        }
        EXPECT_EQ(failed, 0) << failed << " of 100 pairs beyond the known:" << which;
        std::printf("%d of %zu known pairs still open\n", knownOpen, known.size());
        if (!closed.empty()) std::printf("known pairs now closed:%s\n", closed.c_str());
    }
};

TEST_F(CapSurvey, RadiusOne) { survey(1664, 1, false, {}); }

// B's axis moved by exactly eps puts its ridges and faces at the tolerance
// itself from A's cap and corners, where each test can go either way.
TEST_F(CapSurvey, RadiusOneMovedByAnEps) { survey(1665, 1, true, {}); }

TEST_F(CapSurvey, RadiiOneToThree) { survey(1666, 3, false, {}); }

TEST_F(Oracle, WallsWithOpenings)
{
    std::mt19937 rng(1663);
    std::uniform_int_distribution<int> count(1, 20), kind(0, 3);
    for (int i = 0, n = cases(100); i < n; ++i) {
        const int length = 2000 + 100 * std::uniform_int_distribution<int>(0, 80)(rng);
        const int thickness = 100 + 10 * std::uniform_int_distribution<int>(0, 20)(rng);
        const int height = 2400 + 100 * std::uniform_int_distribution<int>(0, 6)(rng);
        const Words wall = kvtest::BOX(0, 0, 0, length, thickness, height);
        const int openings = count(rng);
        const int pitch = length / openings;
        std::vector<Words> boxes;
        for (int k = 0; k < openings; ++k) {
            const int width = std::max(10, pitch / 2 - std::uniform_int_distribution<int>(0, pitch / 4)(rng));
            const int x = k * pitch + (pitch - width) / 2;
            // Doors from the floor, windows within the height; through the
            // wall or flush with its faces.
            const bool door = kind(rng) < 2, flush = kind(rng) == 0;
            const int y0 = flush ? 0 : -50, y1 = flush ? thickness : thickness + 50;
            const int z0 = door ? 0 : 800 + 10 * std::uniform_int_distribution<int>(0, 40)(rng);
            const int z1 = std::min(height - 100, z0 + 1000 + 10 * std::uniform_int_distribution<int>(0, 100)(rng));
            boxes.push_back(kvtest::BOX(x, y0, z0, x + width, y1, z1));
        }
        const Words cut = openings == 1 ? boxes[0] : kvtest::group(35, boxes);
        check(wall, cut, expectedOf(wall, cut), 1e-9, false,
              "wall " + std::to_string(i) + " with " + std::to_string(openings) + " openings", openings == 1);
        if (HasFailure()) return;
    }
}

// Openings apart from each other are taken away in one run: the result is
// the one of taking them away one by one, face for face. Openings that
// overlap or touch another are still taken one at a time.
TEST_F(Oracle, OpeningsTakenTogetherAsOneByOne)
{
    const Words wall = kvtest::BOX(0, 0, 0, 6000, 200, 3000);
    const std::vector<Words> boxes = {
        kvtest::BOX(100, -50, 0, 900, 250, 2100),      kvtest::BOX(1200, -50, 900, 1800, 250, 2000),
        kvtest::BOX(2000, 0, 900, 2600, 200, 2000),    kvtest::BOX(2500, -50, 1500, 3000, 250, 2500),
        kvtest::BOX(3000, -50, 1000, 3400, 250, 2500), kvtest::BOX(4000, -50, 1000, 4500, 250, 2000),
        kvtest::BOX(5000, -50, 800, 5500, 250, 2200)};
    const Words cut = kvtest::group(35, boxes);
    const Result together = run(2, wall, cut);
    ASSERT_EQ(together.status, 0);
    EXPECT_TRUE(together.sound);
    Words one = wall;
    for (const Words& b : boxes) {
        const Result r = run(2, one, b);
        ASSERT_EQ(r.status, 0);
        one = r.words;
    }
    const auto faces = [](const Words& s) { return kvtest::checkSolid(s.data(), int32_t(s.size())).faces; };
    EXPECT_EQ(faces(together.words), faces(one));
    EXPECT_NEAR(together.volume, kvtest::checkSolid(one.data(), int32_t(one.size())).volume, 1e-6);
    // 3.6e9 less the openings' parts within the wall (the overlapping three
    // as their union).
    EXPECT_NEAR(together.volume, 2.55e9, 1e-3);
}

// A row of openings far more than the engines' indexes start at: each wall
// face takes every opening as a hole or a notch (bridged in through the
// outline's index), the openings' faces are classed through the grid of
// their boxes, and the doors' floors lie in the wall's floor (each of them
// against the floor's pieces near it). The result is the exact one.
TEST_F(Oracle, AWallMinusARowOfManyOpenings)
{
    constexpr int kOpenings = 200;
    const Words wall = kvtest::BOX(0, 0, 0, 10000, 200, 3000);
    for (const bool doors : {false, true}) {
        SCOPED_TRACE(doors ? "doors" : "windows");
        std::vector<Words> boxes;
        for (int i = 0; i < kOpenings; ++i) {
            const double x = 50.0 * i + 12.5;
            boxes.push_back(kvtest::BOX(x, -100, doors ? 0 : 900, x + 25, 300, 2100));
        }
        const Result r = run(2, wall, kvtest::group(35, boxes));
        ASSERT_EQ(r.status, 0);
        EXPECT_TRUE(r.sound);
        ASSERT_EQ(r.volumes.size(), 1u);
        EXPECT_EQ(kvtest::checkSolid(r.words.data(), int32_t(r.words.size())).faces, 4 * kOpenings + 6);
        const double opening = 25.0 * 200 * (doors ? 2100 : 1200);
        EXPECT_NEAR(r.volume, 10000.0 * 200 * 3000 - kOpenings * opening, 1e-3);
    }
}

}  // namespace
}  // namespace booleans_tests
#endif
