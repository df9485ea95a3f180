// Division of planar faces by polylines checked against CGAL's arrangement
// of the same segments on seeded random faces and lines.
//
// The oracle: the face's edges and the dividing segments go into one exact
// arrangement; the pieces are the bounded faces reached from the inner side
// of the face's edges without crossing a face edge. Their number and areas
// (holes taken off) are compared with a8ldv4's faces.
#include "solid/facebool.h"

#include <random>
#include <set>

#include "solidtest.h"

#ifdef KV_TEST_CGAL
#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#endif

namespace soltest {
namespace facedivision_oracle_tests {

using P2 = std::array<double, 2>;
using Polyline = std::vector<P2>;

class FaceDivisionOracle : public SolidTest {};

// A counter-clockwise code-25 face at z = 0 (vertex format 8).
Words faceOf(const Polyline& pts)
{
    const int32_t values = 3 * static_cast<int32_t>(pts.size());
    Words w{kv::db::makeHeader(25, values + 4), kv::db::makeHeader(8, values)};
    for (const P2& p : pts) w.insert(w.end(), {p[0], p[1], 0});
    w.insert(w.end(), {0, 0, 1});
    return w;
}

// Polylines as 3D records at z = 0: open (6) or closed (8).
Words linesOf(const std::vector<Polyline>& lines, const std::vector<bool>& closed)
{
    Words w;
    for (size_t i = 0; i < lines.size(); ++i) {
        w.push_back(kv::db::makeHeader(closed[i] ? 8 : 6, 3 * static_cast<int32_t>(lines[i].size())));
        for (const P2& p : lines[i]) w.insert(w.end(), {p[0], p[1], 0});
    }
    return w;
}

double shoelace(const double* v, int32_t n, int32_t stride)
{
    double a = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double* p = v + stride * i;
        const double* q = v + stride * ((i + 1) % n);
        a += p[0] * q[1] - q[0] * p[1];
    }
    return a / 2;
}

struct Pieces {
    int32_t status = -1;
    std::vector<double> areas;  // ascending
};

Pieces divideFace(const Words& face, const Words& lines)
{
    Pieces r;
    Words out(20000);
    int32_t written = 0;
    r.status = a8ldv4(face.data(), lines.data(), size32(lines), out.data(), size32(out), &written);
    for (int32_t pos = 0; r.status == 0 && pos < written; pos += countOf(out.data() + pos) + 1)
        r.areas.push_back(shoelace(out.data() + pos + 2, countOf(out.data() + pos + 1) / 3, 3));
    std::sort(r.areas.begin(), r.areas.end());
    return r;
}

#ifdef KV_TEST_CGAL
using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Traits = CGAL::Arr_segment_traits_2<Kernel>;
using Arrangement = CGAL::Arrangement_2<Traits>;
using Point = Kernel::Point_2;

// The areas of the pieces into which the segments of the lines divide the
// counter-clockwise polygon, ascending.
std::vector<double> oracle(const Polyline& polygon, const std::vector<Polyline>& lines, const std::vector<bool>& closed)
{
    std::vector<Traits::X_monotone_curve_2> segments;
    auto add = [&](const P2& a, const P2& b) {
        if (a != b) segments.emplace_back(Point(a[0], a[1]), Point(b[0], b[1]));
    };
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) add(polygon[i], polygon[(i + 1) % n]);
    for (size_t l = 0; l < lines.size(); ++l) {
        for (size_t i = 0; i + 1 < lines[l].size(); ++i) add(lines[l][i], lines[l][i + 1]);
        if (closed[l]) add(lines[l].back(), lines[l].front());
    }
    Arrangement arr;
    CGAL::insert(arr, segments.begin(), segments.end());

    // A halfedge on an edge of the polygon, and then whether it runs the
    // polygon's way (its face inside).
    auto onPolygon = [&](Arrangement::Halfedge_const_handle h, bool* forward) {
        for (size_t i = 0; i < n; ++i) {
            const Point a(polygon[i][0], polygon[i][1]), b(polygon[(i + 1) % n][0], polygon[(i + 1) % n][1]);
            const Point& s = h->source()->point();
            const Point& t = h->target()->point();
            if (CGAL::collinear(a, b, s) && CGAL::collinear(a, b, t) && CGAL::collinear_are_ordered_along_line(a, s, b) &&
                CGAL::collinear_are_ordered_along_line(a, t, b)) {
                *forward = CGAL::compare_distance_to_point(a, s, t) == CGAL::SMALLER;
                return true;
            }
        }
        return false;
    };
    std::set<const void*> reached;
    std::vector<Arrangement::Face_const_handle> inside, work;
    auto reach = [&](Arrangement::Face_const_handle f) {
        if (f->is_unbounded() || !reached.insert(&*f).second) return;
        inside.push_back(f);
        work.push_back(f);
    };
    for (auto h = arr.halfedges_begin(); h != arr.halfedges_end(); ++h) {
        bool forward = false;
        if (onPolygon(h, &forward) && forward) reach(h->face());
    }
    // Across the dividing segments only.
    auto visit = [&](Arrangement::Ccb_halfedge_const_circulator c) {
        auto e = c;
        do {
            bool forward = false;
            if (!onPolygon(e, &forward)) reach(e->twin()->face());
        } while (++e != c);
    };
    while (!work.empty()) {
        const auto f = work.back();
        work.pop_back();
        visit(f->outer_ccb());
        for (auto hole = f->holes_begin(); hole != f->holes_end(); ++hole) visit(*hole);
    }
    auto ccbArea = [](Arrangement::Ccb_halfedge_const_circulator c) {
        Kernel::FT a = 0;
        auto e = c;
        do {
            const Point &p = e->source()->point(), &q = e->target()->point();
            a += p.x() * q.y() - q.x() * p.y();
        } while (++e != c);
        return a / 2;
    };
    std::vector<double> areas;
    for (const auto& f : inside) {
        Kernel::FT a = ccbArea(f->outer_ccb());
        for (auto hole = f->holes_begin(); hole != f->holes_end(); ++hole) a += ccbArea(*hole);  // clockwise
        areas.push_back(CGAL::to_double(a));
    }
    std::sort(areas.begin(), areas.end());
    return areas;
}

TEST_F(FaceDivisionOracle, RandomFacesAndLinesAgreeWithAnArrangement)
{
    // Star-shaped faces of 3 to 12 corners; 1 to 4 polylines of 2 to 4
    // points, a quarter of them closed, anywhere from inside the face to
    // well past it, so that some cross it, some end inside it and some
    // miss it. The tolerance is fine so that both decide alike.
    m_a6z7es(1e-9);
    std::mt19937_64 random(1174);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    int failures = 0, divided = 0, missed = 0;
    for (int c = 0; c < 1200; ++c) {
        const int corners = 3 + static_cast<int>(random() % 10);
        Polyline face;
        for (int i = 0; i < corners; ++i) {
            const double t = 2 * M_PI * (i + uniform(0, 0.8)) / corners, r = uniform(2, 6);
            face.push_back({r * std::cos(t), r * std::sin(t)});
        }
        std::vector<Polyline> lines(1 + random() % 4);
        std::vector<bool> closed(lines.size());
        const double reach = c % 3 == 0 ? 12 : 7;
        for (size_t l = 0; l < lines.size(); ++l) {
            closed[l] = random() % 4 == 0;
            const int points = (closed[l] ? 3 : 2) + static_cast<int>(random() % 2);
            for (int i = 0; i < points; ++i) lines[l].push_back({uniform(-reach, reach), uniform(-reach, reach)});
        }
        const Pieces got = divideFace(faceOf(face), linesOf(lines, closed));
        const std::vector<double> expected = oracle(face, lines, closed);
        divided += expected.size() > 1;
        missed += expected.size() == 1;
        bool same = got.status == 0 && got.areas.size() == expected.size();
        for (size_t i = 0; same && i < expected.size(); ++i)
            same = std::fabs(got.areas[i] - expected[i]) <= 1e-7 * std::max(1.0, expected[i]);
        if (!same && ++failures <= 5) {
            ADD_FAILURE() << "case " << c << ": status " << got.status << ", " << got.areas.size() << " pieces, "
                          << expected.size() << " expected";
        }
        EXPECT_EQ(openLevels(), 0);
    }
    m_a6z7es(0.001);
    EXPECT_EQ(failures, 0);
    EXPECT_GT(divided, 300);
    EXPECT_GT(missed, 100);
}
#endif

}  // namespace facedivision_oracle_tests
}  // namespace soltest
