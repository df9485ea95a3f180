// Planar-loop routines beside independent libraries on the same data:
//  - a8g000 on 5,000 to 100,000 random points (its growth with n), CGAL's
//    Delaunay_triangulation_2 and the kernel's m_a6lg0Ex3 on the same points;
//    TerrainVsCgal runs a8g000 and CGAL side by side and gives their ratio;
//  - a8llop: the union of one square with 4,999 others, and Clipper's union
//    of the same 5,000 squares (integers: coordinates scaled by 1e6);
//  - a8lglp2 on 100,000 section segments (25,000 squares, each side given
//    backwards every other time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <random>
#include <vector>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <polyclipping/clipper.hpp>

#include "db/stream.h"
#include "hlwa6/delaunay.h"
#include "hlwad/stacks.h"
#include "solid/construct.h"
#include "solid/facebool.h"
#include "solid/terrain.h"

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;

// Times surface, union and section-face routines, with CGAL, Clipper or the kernel's own
// triangulation as yardsticks. Inputs and output buffers are made ahead of the timed loops, and
// the library calls run between m_adinit and m_adterm. The random inputs come from fixed seeds, so
// benchmarks that build their data separately still get the same points or squares; a smaller
// cloud is also the beginning of a larger one. TerrainVsCgal differs in timing itself: it runs
// both contenders in each iteration and hands their summed CPU time to the framework.
std::vector<double> cloud(int n)
{
    std::mt19937 rng(48);
    std::uniform_real_distribution<double> c(0, 1000), z(0, 50);
    std::vector<double> p;
    for (int i = 0; i < n; ++i) p.insert(p.end(), {c(rng), c(rng), z(rng)});
    return p;
}

void terrainSurface(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto p = cloud(n);
    // A planar triangulation of n points has fewer than 2n triangles, so this leaves 14 words for
    // each and 1,000 spare: 141,000 words for 5,000 points.
    std::vector<double> out(size_t(n) * 2 * 14 + 1000);
    m_adinit();
    for (auto _ : state) {
        int32_t w = 0;
        if (a8g000(p.data(), n, out.data(), int32_t(out.size()), &w) != 0) state.SkipWithError("a8g000 failed");
        benchmark::DoNotOptimize(w);
    }
    m_adterm();
}
BENCHMARK(terrainSurface)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

void cgalDelaunay(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto p = cloud(n);
    std::vector<K::Point_2> pts;
    for (int i = 0; i < n; ++i) pts.emplace_back(p[3 * i], p[3 * i + 1]);
    for (auto _ : state) {
        // Only x and y go in. The triangulation lives inside the loop body, so its destruction is
        // timed along with its construction.
        CGAL::Delaunay_triangulation_2<K> dt(pts.begin(), pts.end());
        benchmark::DoNotOptimize(dt.number_of_faces());
    }
}
BENCHMARK(cgalDelaunay)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Counts only the time this thread spends running, so waiting for the processor does not enter;
// work done on other threads would not be counted either.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Takes a copy so that sorting leaves the caller's order alone. An even count averages the middle
// two: 4, 1, 3, 2 gives 2.5. An empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// a8g000 and CGAL's Delaunay triangulation of the same points side by side:
// one of each per round, the order alternating, on the thread's CPU clock;
// the counters give the medians and their ratio (ours / CGAL). The sizes
// show the growth.
void TerrainVsCgal(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto p = cloud(n);
    std::vector<double> out(size_t(n) * 2 * 14 + 1000);
    std::vector<K::Point_2> pts;
    for (int i = 0; i < n; ++i) pts.emplace_back(p[3 * i], p[3 * i + 1]);
    m_adinit();
    std::vector<double> o, c;
    for (auto _ : state) {
        // Read once before the turns, because o grows within the round. Read afresh in round 0, it
        // would be 1 at turn 1, the sum would be even again, and a8g000 would run twice with no
        // CGAL time taken. Over 5 rounds a8g000 goes first in rounds 0, 2 and 4.
        const size_t round = o.size();
        for (size_t turn = 0; turn < 2; ++turn) {
            const double t0 = cpuSeconds();
            if ((turn + round) % 2 == 0) {
                int32_t w = 0;
                if (a8g000(p.data(), n, out.data(), int32_t(out.size()), &w) != 0) {
                    state.SkipWithError("a8g000 failed");
                    // This return bypasses the m_adterm at the end, so the call is needed here
                    // too.
                    m_adterm();
                    return;
                }
                o.push_back(cpuSeconds() - t0);
            } else {
                CGAL::Delaunay_triangulation_2<K> dt(pts.begin(), pts.end());
                benchmark::DoNotOptimize(dt.number_of_faces());
                // The clock is read while dt is still alive, so its destruction is left out of
                // this figure, unlike in cgalDelaunay.
                c.push_back(cpuSeconds() - t0);
            }
        }
        // UseManualTime needs a time set in each iteration. Both lists have gained an entry by
        // now, so back() is this round's pair.
        state.SetIterationTime(o.back() + c.back());
    }
    const double mo = median(o), mc = median(c);
    state.counters["ours_ms"] = 1e3 * mo;
    state.counters["cgal_ms"] = 1e3 * mc;
    // Above 1 means a8g000 took longer; the test avoids dividing by a zero median.
    state.counters["ratio"] = mc > 0 ? mo / mc : 0;
    m_adterm();
}
BENCHMARK(TerrainVsCgal)
    ->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void kernelDelaunay(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto p = cloud(n);
    // The same bound of 2n triangles, here with 9 words for each, the size of three corners.
    std::vector<double> tri(size_t(n) * 2 * 9 + 1000);
    m_adinit();
    for (auto _ : state) {
        int32_t count = 0;
        if (m_a6lg0Ex3(p.data(), n, tri.data(), int32_t(tri.size()), &count) != 0)
            state.SkipWithError("m_a6lg0Ex3 failed");
        benchmark::DoNotOptimize(count);
    }
    m_adterm();
}
BENCHMARK(kernelDelaunay)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 5,000 squares of side 3 at random in a 200 x 200 field.
std::vector<std::array<double, 2>> squareCorners()
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> c(0, 200);
    std::vector<std::array<double, 2>> s;
    for (int i = 0; i < 5000; ++i) s.push_back({c(rng), c(rng)});
    return s;
}
void faceUnion(benchmark::State& state)
{
    const auto sq = squareCorners();
    std::vector<double> faces;
    for (const auto& c : sq) {
        // The outer count is 1 + 12 + 3 = 16: the inner header, four corners and the normal. With
        // its own header a face takes 17 words.
        faces.push_back(kv::db::makeHeader(25, 16));
        faces.push_back(kv::db::makeHeader(8, 12));
        faces.insert(faces.end(), {c[0], c[1], 0, c[0] + 3, c[1], 0, c[0] + 3, c[1] + 3, 0, c[0], c[1] + 3, 0, 0, 0, 1});
    }
    std::vector<double> out(4000000);
    m_adinit();
    for (auto _ : state) {
        int32_t w = 0;
        // The offset 17 splits off the first square as one operand and leaves the other 4,999
        // faces, 84,983 words, as the second. It must follow the face layout above.
        if (a8llop(1, faces.data(), faces.data() + 17, int32_t(faces.size() - 17), out.data(), int32_t(out.size()),
                   &w) != 0)
            state.SkipWithError("a8llop failed");
        benchmark::DoNotOptimize(w);
    }
    m_adterm();
}
BENCHMARK(faceUnion)->Unit(benchmark::kMillisecond);

void clipperUnion(benchmark::State& state)
{
    const auto sq = squareCorners();
    ClipperLib::Paths paths;
    // The cast drops the fraction instead of rounding; the coordinates are not negative, so a
    // point moves down by less than one unit of 1e-6.
    const auto at = [](double v) { return ClipperLib::cInt(v * 1e6); };
    for (const auto& c : sq)
        paths.push_back({{at(c[0]), at(c[1])}, {at(c[0] + 3), at(c[1])}, {at(c[0] + 3), at(c[1] + 3)},
                         {at(c[0]), at(c[1] + 3)}});
    for (auto _ : state) {
        ClipperLib::Clipper clip;
        clip.AddPaths(paths, ClipperLib::ptSubject, true);
        ClipperLib::Paths result;
        // All squares turn the same way, so overlaps have winding numbers of 2 or more and stay
        // filled under the nonzero rule; an even-odd rule would cut holes where two squares
        // overlap.
        clip.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(result.size());
    }
}
BENCHMARK(clipperUnion)->Unit(benchmark::kMillisecond);

void sectionFaces(benchmark::State& state)
{
    std::vector<double> s;
    for (int i = 0; i < 25000; ++i) {
        // Squares of side 2 stand 3 apart in 100 rows of 250, so neighbours never touch. Square
        // 251 starts at (3, 3).
        const double x = 3.0 * (i % 250), y = 3.0 * (i / 250);
        // A segment is four numbers, start then end. Even squares run head to tail; odd ones have
        // each side reversed, so square 1 begins (5, 0) to (3, 0), then (5, 2) to (5, 0), and its
        // sides join only if direction is ignored.
        if (i % 2 == 0)
            s.insert(s.end(), {x, y, x + 2, y, x + 2, y, x + 2, y + 2, x + 2, y + 2, x, y + 2, x, y + 2, x, y});
        else
            s.insert(s.end(), {x + 2, y, x, y, x + 2, y + 2, x + 2, y, x, y + 2, x + 2, y + 2, x, y, x, y + 2});
    }
    std::vector<double> out(4000000);
    m_adinit();
    for (auto _ : state) {
        int32_t w = 0;
        // The second argument counts segments, not words: 25,000 squares x 4 sides. It must change
        // with the loop above.
        if (a8lglp2(s.data(), 100000, out.data(), int32_t(out.size()), &w) != 0) state.SkipWithError("a8lglp2 failed");
        benchmark::DoNotOptimize(w);
    }
    m_adterm();
}
BENCHMARK(sectionFaces)->Unit(benchmark::kMillisecond);

}  // namespace
