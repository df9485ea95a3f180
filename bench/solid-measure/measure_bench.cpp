// Volumes, lengths and element snaps of figures:
//  - a8clvoTwin on a closed polyhedron of 99,372 triangles (each side of a
//    cube cut into 91 x 91 squares, each square into two triangles), beside
//    CGAL's Polygon_mesh_processing::volume and area on the same mesh;
//  - a8clen of 1,000,000 words of mixed curves (segments, polylines,
//    circles, arcs, both forms);
//  - a8SnapVertex and a8SnapOnElement per display record (a polyline of 100
//    points with the cursor near its middle).
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>

#include "db/stream.h"
#include "hlwad/stacks.h"
#include "solid/measure.h"
#include "solid/snap.h"

namespace {

using Words = std::vector<double>;
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<K::Point_3>;
using P3 = std::array<double, 3>;

// Times the measuring and snapping calls on figures held in memory, with CGAL run on the same cube
// for comparison. The figures are function-local statics: each is built once, on its first use,
// and then handed out by const reference, so repeated runs read identical data. The cube is kept
// both as a header-led word stream for a8clvoTwin and as an indexed mesh for CGAL, and both
// benchmarks report faces, volume and area so that the results can be compared. The cut count
// fixes the mesh size: 6 sides x 91 x 91 squares x 2 = 99,372 triangles.
constexpr int kCuts = 91;

// The triangles index into points, and the stream repeats the same corners by value, so the two
// forms must be filled together to stay the same figure.
struct Cube {
    std::vector<P3> points;
    std::vector<std::array<int, 3>> triangles;
    Words stream;  // a polyhedron of faces with normals
};

// The grid point (i, j) of side s of the unit cube, seen from outside with
// the side's outward normal.
P3 sidePoint(int s, int i, int j, P3& normal)
{
    // The order of u and v in each case makes the u direction cross the v direction equal the
    // outward normal. Side 0 runs u along y and v along x, and y cross x is -z. Swapping them on
    // one side would turn its triangles inward and subtract from the volume.
    const double u = double(i) / kCuts, v = double(j) / kCuts;
    switch (s) {
    case 0: normal = {0, 0, -1}; return {v, u, 0};
    case 1: normal = {0, 0, 1}; return {u, v, 1};
    case 2: normal = {0, -1, 0}; return {u, 0, v};
    case 3: normal = {0, 1, 0}; return {v, 1, u};
    case 4: normal = {-1, 0, 0}; return {0, v, u};
    default: normal = {1, 0, 0}; return {1, u, v};
    }
}

const Cube& cube()
{
    static const Cube c = [] {
        Cube c;
        Words faces;
        // Points shared by two or three sides are one mesh vertex.
        std::map<std::array<long, 3>, int> index;
        for (int s = 0; s < 6; ++s) {
            P3 n;
            std::vector<int> grid;
            for (int i = 0; i <= kCuts; ++i)
                for (int j = 0; j <= kCuts; ++j) {
                    const P3 p = sidePoint(s, i, j, n);
                    // Scaling back by the cut count and rounding gives whole grid numbers, so
                    // equal points from different sides compare exactly: the corner (1, 1, 1) has
                    // the key 91, 91, 91 on each of its three sides.
                    const std::array<long, 3> key{std::lround(p[0] * kCuts), std::lround(p[1] * kCuts),
                                                  std::lround(p[2] * kCuts)};
                    // The candidate index is the position the next push_back will fill, so a fresh
                    // point must be appended before the next lookup. For a known key emplace
                    // changes nothing and the iterator leads to the earlier index.
                    const auto [it, fresh] = index.emplace(key, static_cast<int>(c.points.size()));
                    if (fresh) c.points.push_back(p);
                    grid.push_back(it->second);
                }
            // A row holds 92 points, one more than the cuts, so at(1, 0) is entry 92.
            auto at = [&](int i, int j) { return grid[static_cast<size_t>(i * (kCuts + 1) + j)]; };
            for (int i = 0; i < kCuts; ++i)
                for (int j = 0; j < kCuts; ++j)
                    for (const auto& t : {std::array<int, 3>{at(i, j), at(i + 1, j), at(i + 1, j + 1)},
                                          std::array<int, 3>{at(i, j), at(i + 1, j + 1), at(i, j + 1)}}) {
                        c.triangles.push_back(t);
                        // A header's count leaves out the header itself: the inner record has 9
                        // coordinates, and the outer one has 1 + 9 + 3 = 13 words with the inner
                        // header and the normal. Each triangle thus takes 14 words.
                        faces.push_back(kv::db::makeHeader(25, 13));
                        faces.push_back(kv::db::makeHeader(8, 9));
                        for (int k : t)
                            for (double x : c.points[static_cast<size_t>(k)]) faces.push_back(x);
                        // n still holds this side's normal, since each sidePoint call in the grid
                        // loop wrote the same one.
                        faces.insert(faces.end(), n.begin(), n.end());
                    }
        }
        c.stream.push_back(kv::db::makeHeader(39, static_cast<int32_t>(faces.size())));
        c.stream.insert(c.stream.end(), faces.begin(), faces.end());
        return c;
    }();
    return c;
}

void BM_a8clvoTwinClosedMesh(benchmark::State& state)
{
    m_adinit();
    const Cube& c = cube();
    double volume = 0, area = 0, length = 0;
    for (auto _ : state) {
        a8clvoTwin(c.stream.data(), static_cast<int32_t>(c.stream.size()), &volume, &area, &length);
        benchmark::DoNotOptimize(volume);
    }
    // The figure is a unit cube, whose volume is 1 and whose area is 6 however finely the sides
    // are cut.
    state.counters["faces"] = static_cast<double>(c.triangles.size());
    state.counters["volume"] = volume;
    state.counters["area"] = area;
}
BENCHMARK(BM_a8clvoTwinClosedMesh)->Unit(benchmark::kMillisecond);

void BM_CgalVolumeAndArea(benchmark::State& state)
{
    const Cube& c = cube();
    Mesh mesh;
    std::vector<Mesh::Vertex_index> v;
    for (const P3& p : c.points) v.push_back(mesh.add_vertex(K::Point_3(p[0], p[1], p[2])));
    // Sides meet through shared vertex indices; with separate vertices along the cube's edges the
    // mesh would be open there, and CGAL's volume needs a closed one.
    for (const auto& t : c.triangles) mesh.add_face(v[size_t(t[0])], v[size_t(t[1])], v[size_t(t[2])]);
    double volume = 0, area = 0;
    for (auto _ : state) {
        volume = CGAL::to_double(CGAL::Polygon_mesh_processing::volume(mesh));
        area = CGAL::to_double(CGAL::Polygon_mesh_processing::area(mesh));
        benchmark::DoNotOptimize(volume);
    }
    state.counters["faces"] = static_cast<double>(mesh.number_of_faces());
    state.counters["volume"] = volume;
    state.counters["area"] = area;
}
BENCHMARK(BM_CgalVolumeAndArea)->Unit(benchmark::kMillisecond);

const Words& curves()
{
    static const Words s = [] {
        Words s;
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> c(-100, 100), r(0.5, 20);
        auto rec = [&](int32_t code, std::vector<double> v) {
            s.push_back(kv::db::makeHeader(code, static_cast<int32_t>(v.size())));
            s.insert(s.end(), v.begin(), v.end());
        };
        // Six kinds take turns, 109 words a round. The size is tested before a record, never
        // inside one, so the last is whole and the stream ends a little over the mark: 9,174
        // rounds give 999,966 words, and the next three records bring it to 1,000,039.
        for (int k = 0; s.size() < 1000000; ++k) {
            // All four numbers are drawn for each record, used or not, so changing one kind's
            // layout leaves the positions of the records around it unchanged.
            const double x = c(rng), y = c(rng), z = c(rng), rad = r(rng);
            switch (k % 6) {
            case 0: rec(5, {x, y, z, x + rad, y - rad, z}); break;
            case 1: rec(10005, {x, y, x + rad, y}); break;
            case 2: {
                std::vector<double> p;
                for (int i = 0; i < 20; ++i) p.insert(p.end(), {x + i, y + (i % 3), z});
                rec(8, p);
                break;
            }
            case 3: rec(10, {x + rad, y, z, x, y, z, rad, 0, 0, 1, 0.01}); break;
            case 4: rec(11, {x + rad, y, z, x, y + rad, z, x, y, z, -rad, 0, 0, 1, 0.01}); break;
            default: rec(10011, {x + rad, y, x - rad, y, x, y, rad, 0.01}); break;
            }
        }
        return s;
    }();
    return s;
}

void BM_a8clenMixedCurves(benchmark::State& state)
{
    m_adinit();
    const Words& s = curves();
    double length = 0;
    for (auto _ : state) {
        a8clen(s.data(), static_cast<int32_t>(s.size()), &length);
        benchmark::DoNotOptimize(length);
    }
    state.counters["words"] = static_cast<double>(s.size());
    // An item is one word of the stream, headers included, so the reported rate is words per
    // second and not curves per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_a8clenMixedCurves)->Unit(benchmark::kMillisecond);

const Words& polyline()
{
    static const Words s = [] {
        Words s{kv::db::makeHeader(6, 300)};
        // Point 50 is about (50, 3.25, 25), roughly 0.25 in plan from the cursor (50.2, 3.1) that
        // both snap benchmarks use.
        for (int i = 0; i < 100; ++i) s.insert(s.end(), {double(i), std::sin(i * 0.3) * 5, 0.5 * i});
        return s;
    }();
    return s;
}

void BM_a8SnapVertexPerRecord(benchmark::State& state)
{
    m_adinit();
    const double cursor[2] = {50.2, 3.1};
    double out[3];
    for (auto _ : state) benchmark::DoNotOptimize(a8SnapVertex(cursor, 100, polyline().data(), 0, out));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_a8SnapVertexPerRecord);

void BM_a8SnapOnElementPerRecord(benchmark::State& state)
{
    m_adinit();
    const double cursor[2] = {50.2, 3.1};
    double out[3];
    for (auto _ : state) benchmark::DoNotOptimize(a8SnapOnElement(cursor, 10, polyline().data(), out));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_a8SnapOnElementPerRecord);

}  // namespace
