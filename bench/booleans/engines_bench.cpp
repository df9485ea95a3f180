// The solid engines through avBooleanOp beside CGAL's corefinement
// (Polygon_mesh_processing, inexact-constructions kernel) on the same solids:
//  - a wall 10000 x 200 x 3000 minus 1, 10, 100 and 1000 doors (standing on
//    the wall's floor plane) and minus as many windows (inside its height);
//    CGAL takes the openings as one mesh of that many boxes;
//  - the union of two spheres of 1,024, 4,096 and 16,384 faces (rings of
//    quads, triangles at the poles; triangulated for CGAL), offset by half a
//    radius.
// The inputs are built outside the timing; CGAL's copies too (corefinement
// changes its operands). The counter "status" shows where ours refuses;
// "faces" counts the result's faces. Report ours / CGAL as the ratio of the
// CPU medians of a pair (--benchmark_repetitions=3).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <numbers>
#include <vector>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>

#include "booleans/driver.h"
#include "booleans/start.h"
#include "db/attrstack.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/shapes.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "solid/services.h"

namespace {

using Words = std::vector<double>;
using P3 = std::array<double, 3>;
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<K::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

double header(int32_t code, int32_t count)
{
    double w;
    const int32_t v[2] = {code, count};
    std::memcpy(&w, v, 8);
    return w;
}

// A solid as our stream and as CGAL's triangles, built side by side.
struct Solids {
    Words stream;
    Mesh mesh;
    std::map<std::array<double, 3>, Mesh::Vertex_index> index;

    Mesh::Vertex_index vertex(const P3& p)
    {
        auto it = index.find(p);
        if (it == index.end()) it = index.emplace(p, mesh.add_vertex(K::Point_3(p[0], p[1], p[2]))).first;
        return it->second;
    }
    // A plane face, counter-clockwise about its outward normal.
    void face(const std::vector<P3>& q)
    {
        const P3 &a = q[0], &b = q[1], &c = q[2];
        P3 n{(b[1] - a[1]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[1] - a[1]),
             (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]),
             (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])};
        const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (double& v : n) v /= l;
        const int32_t values = 3 * static_cast<int32_t>(q.size());
        stream.push_back(header(25, values + 4));
        stream.push_back(header(8, values));
        for (const P3& p : q) stream.insert(stream.end(), p.begin(), p.end());
        stream.insert(stream.end(), n.begin(), n.end());
        for (size_t k = 1; k + 1 < q.size(); ++k) mesh.add_face(vertex(q[0]), vertex(q[k]), vertex(q[k + 1]));
    }
    // Opens a polyhedron 39; close() fills in its count.
    size_t open()
    {
        stream.push_back(0);
        return stream.size() - 1;
    }
    void close(size_t at) { stream[at] = header(39, static_cast<int32_t>(stream.size() - at - 1)); }
    void box(double x0, double y0, double z0, double x1, double y1, double z1)
    {
        const size_t at = open();
        face({{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}});
        face({{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}});
        face({{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}});
        face({{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}});
        face({{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}});
        face({{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}});
        close(at);
    }
    // A sphere of rings x rings faces: quads between the rings, triangles at
    // the poles.
    void sphere(const P3& c, double r, int rings)
    {
        const auto at = [&](int i, int j) {
            if (i == 0) return P3{c[0], c[1], c[2] - r};
            if (i == rings) return P3{c[0], c[1], c[2] + r};
            const double t = std::numbers::pi * i / rings - std::numbers::pi / 2, f = 2 * std::numbers::pi * j / rings;
            return P3{c[0] + r * std::cos(t) * std::cos(f), c[1] + r * std::cos(t) * std::sin(f),
                      c[2] + r * std::sin(t)};
        };
        const size_t start = open();
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < rings; ++j) {
                const int k = (j + 1) % rings;
                if (i == 0) face({at(0, 0), at(1, k), at(1, j)});
                else if (i == rings - 1) face({at(i, j), at(i, k), at(rings, 0)});
                else face({at(i, j), at(i, k), at(i + 1, k), at(i + 1, j)});
            }
        close(start);
    }
};

void installServices()
{
    static const bool done = [] {
        m_adinit();
        m_a6z7es(0.001);
        a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1);
        a7AttrReset();
        agResetEngine();
        agStartSolidGenerators();
        kv::booleans::start();
        kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
        kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
        kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
        return true;
    }();
    (void)done;
}

// The wall and n openings along it: doors from the floor, or windows.
void wall(int64_t n, bool doors, Solids& wallSolid, Solids& openings)
{
    wallSolid.box(0, 0, 0, 10000, 200, 3000);
    const double pitch = 10000.0 / double(n), width = std::min(900.0, pitch / 2);
    for (int64_t i = 0; i < n; ++i) {
        const double x = pitch * double(i) + (pitch - width) / 2;
        if (doors) openings.box(x, -100, 0, x + width, 300, 2100);
        else openings.box(x, -100, 900, x + width, 300, 2100);
    }
}

int32_t faceCount(const Words& s, int32_t n)
{
    int32_t faces = 0;
    for (int64_t p = 0; p < n;) {
        int32_t v[2];
        std::memcpy(v, &s[size_t(p)], 8);
        if (v[0] == 39 || v[0] == 35) {
            ++p;
            continue;
        }
        faces += v[0] == 25 || v[0] == 26 || v[0] == 65;
        p += int64_t{v[1]} + 1;
    }
    return faces;
}

void runOurs(benchmark::State& state, int32_t op, const Solids& a, const Solids& b)
{
    installServices();
    Words out(size_t(a.stream.size() + b.stream.size()) * 8 + 100000);
    int32_t written = 0, st = 0;
    for (auto _ : state) {
        st = avBooleanOp(op, a.stream.data(), int32_t(a.stream.size()), b.stream.data(), int32_t(b.stream.size()),
                         out.data(), int32_t(out.size()), &written);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["status"] = st;
    state.counters["faces"] = st == 0 ? faceCount(out, written) : 0;
}

void runCgal(benchmark::State& state, bool difference, const Solids& a, const Solids& b)
{
    size_t faces = 0;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        Mesh ma = a.mesh, mb = b.mesh, result;
        state.ResumeTiming();
        ok = difference ? PMP::corefine_and_compute_difference(ma, mb, result)
                        : PMP::corefine_and_compute_union(ma, mb, result);
        faces = result.number_of_faces();
    }
    state.counters["status"] = ok ? 0 : 1;
    state.counters["faces"] = double(faces);
}

void BM_WallMinusDoors_Ours(benchmark::State& state)
{
    Solids w, o;
    wall(state.range(0), true, w, o);
    runOurs(state, 2, w, o);
}
void BM_WallMinusDoors_Cgal(benchmark::State& state)
{
    Solids w, o;
    wall(state.range(0), true, w, o);
    runCgal(state, true, w, o);
}
void BM_WallMinusWindows_Ours(benchmark::State& state)
{
    Solids w, o;
    wall(state.range(0), false, w, o);
    runOurs(state, 2, w, o);
}
void BM_WallMinusWindows_Cgal(benchmark::State& state)
{
    Solids w, o;
    wall(state.range(0), false, w, o);
    runCgal(state, true, w, o);
}

void spheres(int64_t faces, Solids& a, Solids& b)
{
    const int rings = int(std::lround(std::sqrt(double(faces))));
    a.sphere({0, 0, 0}, 1000, rings);
    b.sphere({500, 0, 0}, 1000, rings);
}
void BM_SpheresUnion_Ours(benchmark::State& state)
{
    Solids a, b;
    spheres(state.range(0), a, b);
    runOurs(state, 1, a, b);
}
void BM_SpheresUnion_Cgal(benchmark::State& state)
{
    Solids a, b;
    spheres(state.range(0), a, b);
    runCgal(state, false, a, b);
}

BENCHMARK(BM_WallMinusDoors_Ours)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WallMinusDoors_Cgal)->Arg(1)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WallMinusWindows_Ours)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WallMinusWindows_Cgal)->Arg(1)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpheresUnion_Ours)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpheresUnion_Cgal)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);

}  // namespace
