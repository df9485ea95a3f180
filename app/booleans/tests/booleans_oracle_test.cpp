// The engines of solids checked against CGAL's exact Nef polyhedra on
// seeded random pairs of boxes with integer corners (coplanar and touching
// faces by the hundred).
// KV_ORACLE_CASES multiplies the number of pairs.
//
// Each union, intersection and both differences: -10 exactly where the
// closed solids are apart; else status 0, every body closed (every edge
// paired; an edge two bodies share has four faces) and outward, the volume
// CGAL's within 1e-9 relative, and vol(A u B) = vol A + vol B - vol(A n B)
// on ours.
#ifdef KV_TEST_CGAL
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Nef_polyhedron_3.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/convert_nef_polyhedron_to_polygon_mesh.h>

#include <cstdlib>
#include <map>
#include <random>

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

// The faces of a stream (groups entered) as a polygon soup.
Nef nefOf(const Words& s)
{
    std::vector<K::Point_3> points;
    std::map<std::array<double, 3>, size_t> index;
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
                auto [it, fresh] = index.emplace(q, points.size());
                if (fresh) points.emplace_back(q[0], q[1], q[2]);
                poly.push_back(it->second);
            }
            // Fans: the turned figures' faces are planar only up to rounding.
            for (size_t k = 1; k + 1 < poly.size(); ++k) polygons.push_back({poly[0], poly[k], poly[k + 1]});
        }
        p += size_t(count) + 1;
    }
    Mesh m;
    CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(points, polygons, m);
    return Nef(m);
}

double volumeOf(const Nef& n)
{
    if (n.is_empty()) return 0;
    Mesh m;
    CGAL::convert_nef_polyhedron_to_polygon_mesh(n, m, true);
    return CGAL::to_double(CGAL::Polygon_mesh_processing::volume(m));
}

int cases(int base)
{
    const char* more = std::getenv("KV_ORACLE_CASES");
    const int k = more ? std::atoi(more) : 0;
    return base * std::max(k, 1);
}

class Oracle : public BooleansTest {
protected:
    struct Result {
        int32_t status;
        double volume;
        bool sound;
    };
    Result run(int32_t op, const Words& a, const Words& b)
    {
        Words out(400001, 0.0);
        int32_t written = -1;
        const int32_t st =
            avBooleanOp(op, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), out.data(), 400000, &written);
        Result r{st, 0, true};
        if (st != 0) return r;
        for (size_t p = 0; p < size_t(written);) {
            const int32_t count = kvtest::highHalf(out[p]);
            const kvtest::SolidReport s = kvtest::checkSolid(out.data() + p, count + 1);
            r.volume += s.volume;
            r.sound = r.sound && s.faces > 0 && s.unpaired == 0 && s.badNormals == 0 && s.volume > 0;
            if (!r.sound)
                ADD_FAILURE() << "body of " << s.faces << " faces: unpaired " << s.unpaired << ", multi "
                              << s.multiPaired << ", bad normals " << s.badNormals << ", volume " << s.volume;
            p += size_t(count) + 1;
        }
        return r;
    }
    void check(const Words& a, const Words& b, double tolerance, const std::string& what)
    {
        SCOPED_TRACE(what);
        const Nef na = nefOf(a), nb = nefOf(b);
        const bool apart = (na * nb).is_empty();
        const double expected[4] = {volumeOf(na + nb), volumeOf((na * nb).regularization()),
                                    volumeOf((na - nb).regularization()), volumeOf((nb - na).regularization())};
        const struct {
            int32_t op;
            bool swap;
        } ops[] = {{1, false}, {3, false}, {2, false}, {2, true}};
        double ours[4] = {};
        for (size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << "op " << ops[k].op << (ops[k].swap ? " B - A" : ""));
            const Result r = ops[k].swap ? run(2, b, a) : run(ops[k].op, a, b);
            if (apart) {
                EXPECT_EQ(r.status, -10);
                continue;
            }
            ASSERT_EQ(r.status, 0);
            EXPECT_TRUE(r.sound);
            EXPECT_NEAR(r.volume, expected[k], tolerance * std::max(1.0, expected[k]));
            ours[k] = r.volume;
        }
        if (!apart) {
            const double va = ours[1] + ours[2], vb = ours[1] + ours[3];
            EXPECT_NEAR(ours[0], va + vb - ours[1], tolerance * std::max(1.0, ours[0]));
        }
    }
};

TEST_F(Oracle, BoxesWithIntegerCorners)
{
    std::mt19937 rng(166);
    std::uniform_int_distribution<int> d(0, 10);
    const auto box = [&] {
        int c[6];
        for (int k = 0; k < 3; ++k) {
            int u = d(rng), v = d(rng);
            while (u == v) v = d(rng);
            c[k] = std::min(u, v), c[k + 3] = std::max(u, v);
        }
        return kvtest::BOX(c[0], c[1], c[2], c[3], c[4], c[5]);
    };
    for (int i = 0, n = cases(100); i < n; ++i) {
        const Words a = box(), b = box();
        check(a, b, 1e-9, "pair " + std::to_string(i));
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace booleans_tests
#endif
