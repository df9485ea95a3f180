// Arc/arc and ellipse/segment crossings per second, and the Delaunay
// triangulation of random point sets beside CGAL's Delaunay_triangulation_2.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "hlwa6/arc.h"
#include "hlwa6/delaunay.h"
#include "hlwa6/ellipse.h"
#include "hlwad/stacks.h"

#ifdef KV_BENCH_CGAL
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#endif

namespace {

// Times crossings on 1,024 prepared pairs of curves and triangulations of random points. All input
// comes from generators with fixed seeds and is made before the timed loops, so runs on the same
// build see the same data. The benchmarks that hold a WorkStacks keep the work stacks up for their
// whole length. The CGAL benchmark is built only when KV_BENCH_CGAL is defined.
constexpr int kPairs = 1024;
const double kPi = std::acos(-1.0);

// Ties m_adinit and m_adterm to a scope, so the stacks are released on every way out of the
// benchmark.
struct WorkStacks {
    WorkStacks() { m_adinit(); }
    ~WorkStacks() { m_adterm(); }
};

// Seven doubles an arc: start point, end point, centre, and a radius whose sign is drawn at
// random. With centre (1, 2), radius 2 and angles 0 and 90 degrees, the ends are (3, 2) and (1,
// 4).
std::vector<double> randomArcs(std::mt19937& rng, int n)
{
    std::uniform_real_distribution<double> u(-3, 3), rad(0.5, 3), ang(0, 2 * kPi);
    std::vector<double> arcs(7 * n);
    for (int i = 0; i < n; ++i) {
        double* a = arcs.data() + 7 * i;
        a[4] = u(rng);
        a[5] = u(rng);
        // Both ends use this one radius, so they lie on the same circle about the centre. The
        // order of the draws decides the data, so changing it changes what is measured.
        const double r = rad(rng), a0 = ang(rng), a1 = ang(rng);
        a[0] = a[4] + r * std::cos(a0);
        a[1] = a[5] + r * std::sin(a0);
        a[2] = a[4] + r * std::cos(a1);
        a[3] = a[5] + r * std::sin(a1);
        a[6] = rng() % 2 ? r : -r;
    }
    return arcs;
}

void ArcArcCrossings(benchmark::State& state)
{
    WorkStacks stacks;
    std::mt19937 rng(1);
    // Both sets draw from one generator in turn, so the arcs of a pair differ.
    const auto a = randomArcs(rng, kPairs), b = randomArcs(rng, kPairs);
    double pts[8];
    int32_t n = 0, kind = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            m_a6acra(a.data() + 7 * i, b.data() + 7 * i, pts, &n, &kind);
            benchmark::DoNotOptimize(n);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(ArcArcCrossings);

void EllipseSegmentCrossings(benchmark::State& state)
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(-3, 3), rad(0.5, 3), ang(0, 2 * kPi);
    std::vector<double> arcs(10 * kPairs), segs(4 * kPairs);
    for (int i = 0; i < kPairs; ++i) {
        double* e = arcs.data() + 10 * i;
        const double t = ang(rng);
        // Ten doubles an ellipse: two end points, the centre, the two half axes, and the cosine
        // and sine of its turn. Dividing by 3 keeps the centre within 1 of the origin on each
        // axis, while segment ends range up to 3, which makes crossings more likely.
        e[4] = u(rng) / 3;
        e[5] = u(rng) / 3;
        e[6] = rad(rng);
        e[7] = rad(rng);
        e[8] = std::cos(t);
        e[9] = std::sin(t);
        for (int k = 0; k < 2; ++k) {
            // Takes a point on the unturned ellipse, then turns and shifts it. With half axes 2
            // and 1, a turn of 90 degrees and s = 0, the point (2, 0) becomes (0, 2) from the
            // centre.
            const double s = ang(rng), x = e[6] * std::cos(s), y = e[7] * std::sin(s);
            e[2 * k] = e[4] + x * e[8] - y * e[9];
            e[2 * k + 1] = e[5] + x * e[9] + y * e[8];
        }
        for (int k = 0; k < 4; ++k) segs[4 * i + k] = u(rng);
    }
    double pts[4];
    int32_t n = 0, kind = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPairs; ++i) {
            m_a6ocr3(arcs.data() + 10 * i, segs.data() + 4 * i, pts, &n, &kind);
            benchmark::DoNotOptimize(n);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(EllipseSegmentCrossings);

std::vector<double> randomPoints(int n)
{
    // The seed is the point count, so both triangulations get identical points for the same n.
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_real_distribution<double> u(0, 10000);
    std::vector<double> p(2 * n);
    for (double& v : p) v = u(rng);
    return p;
}

void KernelDelaunay(benchmark::State& state)
{
    WorkStacks stacks;
    const int n = static_cast<int>(state.range(0));
    const auto pts = randomPoints(n);
    // A triangulation of n points has fewer than 2n triangles, and each takes 6 doubles here. For
    // 10,000 points that gives room for 120,006 doubles.
    std::vector<double> out(6 * 2 * n + 6);
    int32_t count = 0;
    for (auto _ : state) {
        m_a6lg0Ex(pts.data(), n, out.data(), static_cast<int32_t>(out.size()), &count);
        benchmark::DoNotOptimize(count);
    }
    // The count is in doubles, six a triangle, so 600 would mean 100 triangles.
    state.counters["triangles"] = count / 6.0;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(KernelDelaunay)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

#ifdef KV_BENCH_CGAL
void CgalDelaunay(benchmark::State& state)
{
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Dt = CGAL::Delaunay_triangulation_2<K>;
    const int n = static_cast<int>(state.range(0));
    const auto raw = randomPoints(n);
    std::vector<K::Point_2> pts;
    pts.reserve(n);
    // Converted before the loop, so the timing covers building and destroying the triangulation
    // but not making its points.
    for (int i = 0; i < n; ++i) pts.emplace_back(raw[2 * i], raw[2 * i + 1]);
    size_t faces = 0;
    for (auto _ : state) {
        Dt dt(pts.begin(), pts.end());
        faces = dt.number_of_faces();
        benchmark::DoNotOptimize(faces);
    }
    // Counts the finite faces, so it can be held against the triangle counter of KernelDelaunay.
    state.counters["triangles"] = static_cast<double>(faces);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(CgalDelaunay)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
