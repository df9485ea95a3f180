// Triangulation of convex, comb, zig-zag and random star polygons of 20,
// 1,000 and 50,000 vertices by the monotone sweep, beside the GLU tessellator
// and CGAL's constrained Delaunay triangulation (the polygon's edges as
// constraints, the faces inside it marked) on the same polygons; and the
// point-in-polygon test for 1,000,000 points against a 1,000-vertex
// polygon, beside a plain even-odd crossing count.
//
// The comb's teeth and the zig-zag's spikes point along x, the sweep
// direction, so every gap is a merge or split vertex and the sweep does its
// full work; a convex polygon is one monotone piece.
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#ifdef KV_BENCH_CGAL
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#endif

#include "hlwa6/box.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/triangulate.h"
#include "hlwad/stacks.h"
#include "shapes.h"

namespace {

using Points = std::vector<double>;

constexpr double kPi = 3.141592653589793;

Points convex(int n)
{
    Points p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        p.insert(p.end(), {100 * std::cos(a), 100 * std::sin(a)});
    }
    return p;
}

// Teeth of width 1 on a bar, turned so that they point along +x; 4
// vertices a tooth, counter-clockwise.
Points comb(int n)
{
    const int teeth = n / 4;
    Points p = {0, 0, 2.0 * teeth - 1, 0};
    for (int k = teeth - 1; k >= 0; --k) {
        if (k < teeth - 1) p.insert(p.end(), {2.0 * k + 1, 1});
        p.insert(p.end(), {2.0 * k + 1, 10, 2.0 * k, 10});
        if (k > 0) p.insert(p.end(), {2.0 * k, 1});
    }
    Points q;  // (x, y) -> (y, -x): a quarter turn that keeps the orientation
    for (size_t i = 0; i < p.size(); i += 2) q.insert(q.end(), {p[i + 1], -p[i]});
    return q;
}

// A bar along y whose right side runs in spikes along +x, 2 vertices a spike.
Points zigzag(int n)
{
    const int spikes = (n - 2) / 2;
    Points p = {0, double(spikes), 0, 0};
    for (int k = 0; k < spikes; ++k) p.insert(p.end(), {3, k + 0.0, 1, k + 0.5});
    return p;  // ends at (1, spikes - 0.5); the closing edge goes back to (0, spikes)
}

// A random star: corners at random angles and radii 5 to 10 about the
// origin (so simple); about a third of them are split or merge vertices.
Points randomStar(int n)
{
    std::mt19937_64 random(20261217);
    return a6test::randomStar(random, n, 0, 0, 5, 10);
}

Points shape(int kind, int n)
{
    switch (kind) {
    case 0: return convex(n);
    case 1: return comb(n);
    case 2: return zigzag(n);
    default: return randomStar(n);
    }
}

const char* kShapeNames[] = {"convex", "comb", "zigzag", "random star"};

void kernelTriangulate(benchmark::State& state)
{
    m_adinit();
    const Points p = shape(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int32_t n = static_cast<int32_t>(p.size() / 2);
    std::vector<int32_t> out(3 * n);
    int32_t count = 0;
    for (auto _ : state) {
        if (m_a6ldv3idx(p.data(), n, out.data(), 3 * n, &count) != 0) {
            state.SkipWithError("triangulation failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(kShapeNames[state.range(0)]);
    state.counters["triangles"] = count / 3;
    state.SetItemsProcessed(state.iterations() * n);
}

// GLU tessellation to triangles only (the edge-flag callback keeps fans and
// strips out of the output).
struct GluCount {
    int64_t vertices = 0;
};
void GLAPIENTRY onBegin(GLenum) {}
void GLAPIENTRY onEdgeFlag(GLboolean) {}
void GLAPIENTRY onVertex(void*, void* user) { ++static_cast<GluCount*>(user)->vertices; }
void GLAPIENTRY onEnd() {}
void GLAPIENTRY onError(GLenum) {}

void gluTriangulate(benchmark::State& state)
{
    const Points p = shape(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const size_t n = p.size() / 2;
    std::vector<GLdouble> coords(3 * n);
    for (size_t i = 0; i < n; ++i) coords[3 * i] = p[2 * i], coords[3 * i + 1] = p[2 * i + 1];
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(onBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<_GLUfuncptr>(onEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(onVertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(onEnd));
    gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(onError));
    gluTessNormal(tess, 0, 0, 1);
    GluCount counted;
    for (auto _ : state) {
        counted.vertices = 0;
        gluTessBeginPolygon(tess, &counted);
        gluTessBeginContour(tess);
        for (size_t i = 0; i < n; ++i) gluTessVertex(tess, &coords[3 * i], &coords[3 * i]);
        gluTessEndContour(tess);
        gluTessEndPolygon(tess);
    }
    gluDeleteTess(tess);
    state.SetLabel(kShapeNames[state.range(0)]);
    state.counters["triangles"] = static_cast<double>(counted.vertices / 3);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

#ifdef KV_BENCH_CGAL
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, CGAL::Triangulation_face_base_with_info_2<int, K>>;
using Tds = CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_2<K>, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

// Nesting levels of the faces, each face reached from the infinite one
// across level constrained edges; those of odd level are inside the
// polygon. Returns their count.
int64_t markInside(Cdt& cdt)
{
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) f->info() = -1;
    std::vector<Cdt::Edge> border;
    std::vector<Cdt::Face_handle> queue;
    auto flood = [&](Cdt::Face_handle start, int level) {
        queue.assign(1, start);
        while (!queue.empty()) {
            const Cdt::Face_handle f = queue.back();
            queue.pop_back();
            if (f->info() != -1) continue;
            f->info() = level;
            for (int i = 0; i < 3; ++i) {
                const Cdt::Face_handle g = f->neighbor(i);
                if (g->info() != -1) continue;
                if (cdt.is_constrained(Cdt::Edge(f, i))) border.emplace_back(f, i);
                else queue.push_back(g);
            }
        }
    };
    flood(cdt.infinite_face(), 0);
    while (!border.empty()) {
        const Cdt::Edge e = border.back();
        border.pop_back();
        const Cdt::Face_handle g = e.first->neighbor(e.second);
        if (g->info() == -1) flood(g, e.first->info() + 1);
    }
    int64_t inside = 0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) inside += f->info() % 2 == 1;
    return inside;
}

void cgalTriangulate(benchmark::State& state)
{
    const Points p = shape(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<K::Point_2> corners;
    for (size_t i = 0; i < p.size(); i += 2) corners.emplace_back(p[i], p[i + 1]);
    int64_t inside = 0;
    for (auto _ : state) {
        Cdt cdt;
        cdt.insert_constraint(corners.begin(), corners.end(), true);
        inside = markInside(cdt);
        benchmark::DoNotOptimize(inside);
    }
    state.SetLabel(kShapeNames[state.range(0)]);
    state.counters["triangles"] = static_cast<double>(inside);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(corners.size()));
}
#endif

void triangulationArgs(benchmark::internal::Benchmark* b)
{
    for (int kind = 0; kind < 4; ++kind)
        for (int n : {20, 1000, 50000}) b->Args({kind, n});
}

BENCHMARK(kernelTriangulate)->Apply(triangulationArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(gluTriangulate)->Apply(triangulationArgs)->Unit(benchmark::kMicrosecond);
#ifdef KV_BENCH_CGAL
BENCHMARK(cgalTriangulate)->Apply(triangulationArgs)->Unit(benchmark::kMicrosecond);
#endif

// A star of 1,000 vertices and 1,000,000 points spread over its box.
struct PointSet {
    Points polygon = [] {
        Points p;
        for (int i = 0; i < 1000; ++i) {
            const double a = 2 * kPi * i / 1000;
            const double r = i % 2 == 0 ? 100 : 60;
            p.insert(p.end(), {r * std::cos(a), r * std::sin(a)});
        }
        return p;
    }();
    Points queries = [] {
        std::mt19937_64 random(20261216);
        std::uniform_real_distribution<double> coordinate(-100, 100);
        Points q(2 * 1000000);
        for (double& v : q) v = coordinate(random);
        return q;
    }();
};

const PointSet& pointSet()
{
    static const PointSet set;
    return set;
}

void kernelPointInPolygon(benchmark::State& state)
{
    m_adinit();
    const PointSet& s = pointSet();
    double box[4];
    m_a6lsq(s.polygon.data(), 1000, box);
    int64_t inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (size_t i = 0; i < s.queries.size(); i += 2) {
            int32_t result = 1;
            m_a6lcp2(&s.queries[i], s.polygon.data(), 1000, box, &result);
            inside += result == -1;
        }
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = static_cast<double>(inside);
    state.SetItemsProcessed(state.iterations() * 1000000);
}

// The plain even-odd count with half-open edges: no tolerance, no boundary.
void plainPointInPolygon(benchmark::State& state)
{
    const PointSet& s = pointSet();
    const double* p = s.polygon.data();
    int64_t inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (size_t k = 0; k < s.queries.size(); k += 2) {
            const double x = s.queries[k], y = s.queries[k + 1];
            bool in = false;
            for (int i = 0, j = 999; i < 1000; j = i++) {
                const double yi = p[2 * i + 1], yj = p[2 * j + 1];
                if ((yi > y) != (yj > y) &&
                    x < (p[2 * j] - p[2 * i]) * (y - yi) / (yj - yi) + p[2 * i])
                    in = !in;
            }
            inside += in;
        }
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = static_cast<double>(inside);
    state.SetItemsProcessed(state.iterations() * 1000000);
}

BENCHMARK(kernelPointInPolygon)->Unit(benchmark::kMillisecond);
BENCHMARK(plainPointInPolygon)->Unit(benchmark::kMillisecond);

}  // namespace
