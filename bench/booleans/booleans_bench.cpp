// The face services of the solid Booleans beside CGAL on the same data:
//  - avvcpt of 100,000 seeded points against a closed mesh of 1,944 faces
//    (each side of a cube of side 10 cut into 18 x 18 squares), beside
//    CGAL's Side_of_triangle_mesh over the mesh triangulated (an AABB tree
//    built once); ours through the grid of the faces' boxes (built in each
//    iteration) and each point alone by the scan of every face;
//  - avpl00 of a square of side 100 by 100 and by 1,000 seeded chords (bottom
//    edge to top edge), beside CGAL's Arrangement_2 of the square's edges and
//    the chords; the counter "status" shows where the division refuses.
// Report ours / CGAL as the ratio of the CPU medians of a pair.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>

#include "booleans/faceset.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"

namespace {

using Words = std::vector<double>;
using P3 = std::array<double, 3>;
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<K::Point_3>;

constexpr int kCuts = 18;
constexpr double kSide = 10;

double header(int32_t code, int32_t count)
{
    double w;
    const int32_t v[2] = {code, count};
    std::memcpy(&w, v, 8);
    return w;
}

P3 sidePoint(int s, int i, int j, P3& normal)
{
    const double u = kSide * i / kCuts, v = kSide * j / kCuts;
    switch (s) {
    case 0: normal = {0, 0, -1}; return {v, u, 0};
    case 1: normal = {0, 0, 1}; return {u, v, kSide};
    case 2: normal = {0, -1, 0}; return {u, 0, v};
    case 3: normal = {0, 1, 0}; return {v, kSide, u};
    case 4: normal = {-1, 0, 0}; return {0, v, u};
    default: normal = {1, 0, 0}; return {kSide, u, v};
    }
}

// The cube's quads as a face set, and its triangles as a CGAL mesh.
struct Solid {
    Words stream;
    std::vector<const double*> faces;
    std::vector<double> boxStore, frameStore;
    std::vector<double*> boxes, frames;
    avFaceSet set{};
    Mesh mesh;
};

Solid& solid()
{
    static Solid s = [] {
        Solid s;
        std::vector<size_t> starts;
        std::map<std::array<long, 3>, Mesh::Vertex_index> index;
        auto vertex = [&](const P3& p) {
            const std::array<long, 3> key{std::lround(p[0] * 1000), std::lround(p[1] * 1000), std::lround(p[2] * 1000)};
            auto it = index.find(key);
            if (it == index.end()) it = index.emplace(key, s.mesh.add_vertex(K::Point_3(p[0], p[1], p[2]))).first;
            return it->second;
        };
        s.stream.push_back(0);
        for (int side = 0; side < 6; ++side)
            for (int i = 0; i < kCuts; ++i)
                for (int j = 0; j < kCuts; ++j) {
                    P3 n;
                    const P3 q[4] = {sidePoint(side, i, j, n), sidePoint(side, i + 1, j, n),
                                     sidePoint(side, i + 1, j + 1, n), sidePoint(side, i, j + 1, n)};
                    starts.push_back(s.stream.size());
                    s.stream.push_back(header(25, 16));
                    s.stream.push_back(header(8, 12));
                    for (const P3& p : q) s.stream.insert(s.stream.end(), p.begin(), p.end());
                    s.stream.insert(s.stream.end(), n.begin(), n.end());
                    s.mesh.add_face(vertex(q[0]), vertex(q[1]), vertex(q[2]));
                    s.mesh.add_face(vertex(q[0]), vertex(q[2]), vertex(q[3]));
                }
        s.stream[0] = header(39, static_cast<int32_t>(s.stream.size()) - 1);
        const size_t n = starts.size();
        s.boxStore.resize(6 * n);
        for (size_t f = 0; f < n; ++f) {
            const double* r = s.stream.data() + starts[f];
            s.faces.push_back(r);
            double* b = s.boxStore.data() + 6 * f;
            for (int k = 0; k < 3; ++k) b[k] = 1e300, b[k + 3] = -1e300;
            for (int p = 0; p < 4; ++p)
                for (int k = 0; k < 3; ++k) {
                    b[k] = std::min(b[k], r[2 + 3 * p + k]);
                    b[k + 3] = std::max(b[k + 3], r[2 + 3 * p + k]);
                }
            s.boxes.push_back(b);
        }
        s.frameStore.resize(12 * n);
        s.frames.assign(n, nullptr);
        s.set.expandedLength = static_cast<int32_t>(s.stream.size());
        s.set.faceCount = static_cast<int32_t>(n);
        s.set.frameStore = s.frameStore.data();
        return s;
    }();
    return s;
}

std::vector<P3> seededPoints()
{
    std::mt19937 rng(165);
    std::uniform_real_distribution<double> u(-2, 12);
    std::vector<P3> p(100000);
    for (P3& q : p) q = {u(rng), u(rng), u(rng)};
    return p;
}

int32_t pointsInside(Solid& s, const std::vector<P3>& points)
{
    int32_t inside = 0;
    for (const P3& p : points) {
        int32_t cls = 0;
        const double* on = nullptr;
        avvcpt(p.data(), &s.set, s.faces.data(), s.boxes.data(), s.frames.data(), &cls, &on);
        inside += cls == 1;
    }
    return inside;
}

// The points through the grid of the faces, built in every iteration (the
// AABB tree of CGAL is built once, outside the timing).
void BM_PointsInSolid_Ours(benchmark::State& state)
{
    m_adinit();
    m_a6z7es(0.001);
    Solid& s = solid();
    const std::vector<P3> points = seededPoints();
    int32_t inside = 0;
    for (auto _ : state) {
        avFaceGridOpen(&s.set, s.faces.data(), s.boxes.data());
        inside = pointsInside(s, points);
        avFaceGridClose();
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = inside;
}
BENCHMARK(BM_PointsInSolid_Ours)->Unit(benchmark::kMillisecond);

// Each point alone, every face scanned.
void BM_PointsInSolid_OursScanned(benchmark::State& state)
{
    m_adinit();
    m_a6z7es(0.001);
    Solid& s = solid();
    const std::vector<P3> points = seededPoints();
    int32_t inside = 0;
    for (auto _ : state) benchmark::DoNotOptimize(inside = pointsInside(s, points));
    state.counters["inside"] = inside;
}
BENCHMARK(BM_PointsInSolid_OursScanned)->Unit(benchmark::kMillisecond);

void BM_PointsInSolid_Cgal(benchmark::State& state)
{
    Solid& s = solid();
    const std::vector<P3> points = seededPoints();
    const CGAL::Side_of_triangle_mesh<Mesh, K> side(s.mesh);
    int32_t inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (const P3& p : points) inside += side(K::Point_3(p[0], p[1], p[2])) == CGAL::ON_BOUNDED_SIDE;
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = inside;
}
BENCHMARK(BM_PointsInSolid_Cgal)->Unit(benchmark::kMillisecond);

std::vector<std::array<double, 4>> seededSegments(int64_t n)
{
    std::mt19937 rng(1165);
    std::uniform_real_distribution<double> u(0, 100);
    std::vector<std::array<double, 4>> s(static_cast<size_t>(n));
    // Chords from the bottom edge to the top one, as the crossings of other
    // faces cut a face through.
    for (auto& q : s) q = {u(rng), 0, u(rng), 100};
    return s;
}

void BM_FaceBySegments_Ours(benchmark::State& state)
{
    m_adinit();
    m_a6z7es(0.001);
    const Words square{header(25, 16), header(8, 12), 0, 0, 0, 100, 0, 0, 100, 100, 0, 0, 100, 0, 0, 0, 1};
    double frame[12];
    m_a6tmlz(square.data() + 2, 4, square.data() + 14, frame);
    std::vector<double> segments;
    for (const auto& q : seededSegments(state.range(0)))
        segments.insert(segments.end(), {q[0], q[1], 0, q[2], q[3], 0});
    for (auto _ : state) {
        m_adowbn("bench");
        void** t = nullptr;
        m_adgwba(avPieceWords * 1000, &t);
        avPieceList list{};
        list.pieceCapacity = 1000;
        const int32_t st = avpl00(square.data(), square.data(), nullptr, frame, &list,
                                  static_cast<const double**>(static_cast<void*>(t)), segments.data(),
                                  static_cast<int32_t>(segments.size()));
        state.counters["status"] = st;
        state.counters["pieces"] = list.pieceCount;
        avPieceStoreFree(&list);
        m_adcwbn("bench");
    }
}
BENCHMARK(BM_FaceBySegments_Ours)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FaceBySegments_Cgal(benchmark::State& state)
{
    using EK = CGAL::Exact_predicates_exact_constructions_kernel;
    using Traits = CGAL::Arr_segment_traits_2<EK>;
    using Arrangement = CGAL::Arrangement_2<Traits>;
    std::vector<Traits::Curve_2> curves;
    const double corners[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (int i = 0; i < 4; ++i)
        curves.emplace_back(EK::Point_2(corners[i][0], corners[i][1]),
                            EK::Point_2(corners[(i + 1) % 4][0], corners[(i + 1) % 4][1]));
    for (const auto& q : seededSegments(state.range(0)))
        curves.emplace_back(EK::Point_2(q[0], q[1]), EK::Point_2(q[2], q[3]));
    for (auto _ : state) {
        Arrangement arr;
        CGAL::insert(arr, curves.begin(), curves.end());
        state.counters["pieces"] = static_cast<double>(arr.number_of_faces() - 1);
    }
}
BENCHMARK(BM_FaceBySegments_Cgal)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
