// The planar-loop routines beside independent libraries on the same data:
//  - the region clip of 1,000 to 100,000 segments against a region of 1,000
//    vertices (a8lGZ2IL) and Clipper's intersection of the same open paths
//    with that polygon, up to 16,000 of them;
//  - the point test of 1,000,000 points (a8lcp2) and CGAL's bounded_side_2;
//  - the signed area of the region (a6lgs2) and Clipper's Area.
// The region is a star: radii uneven in 5..10 about the origin. Clipper works
// on integers: coordinates are scaled by 1e6.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2_algorithms.h>
#include <polyclipping/clipper.hpp>

#include "db/stream.h"
#include "hlwad/stacks.h"
#include "solid/clip.h"
#include "solid/measure.h"
#include "solid/region.h"

namespace {

using Words = std::vector<double>;
using K = CGAL::Exact_predicates_inexact_constructions_kernel;

constexpr double kScale = 1e6;

struct Data {
    std::vector<double> star;  // 1,000 points, counter-clockwise
    Words region;              // the star as one closed polyline record
    double box[4];
    Words segments;            // 100,000 segment records
    std::vector<double> points;  // 1,000,000 points
};

const Data& data()
{
    static const Data d = [] {
        Data d;
        std::mt19937 rng(23);
        std::uniform_real_distribution<double> radius(5, 10), coord(-11, 11);
        const int n = 1000;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * 3.141592653589793 * i / n, r = radius(rng);
            d.star.push_back(r * std::cos(a));
            d.star.push_back(r * std::sin(a));
        }
        d.region.push_back(kv::db::makeHeader(10008, 2 * n));
        d.region.insert(d.region.end(), d.star.begin(), d.star.end());
        d.box[0] = d.box[1] = -10, d.box[2] = d.box[3] = 10;
        for (int i = 0; i < 100000; ++i) {
            d.segments.push_back(kv::db::makeHeader(10005, 4));
            const double x = coord(rng), y = coord(rng);
            std::uniform_real_distribution<double> step(-2, 2);
            d.segments.insert(d.segments.end(), {x, y, x + step(rng), y + step(rng)});
        }
        for (int i = 0; i < 1000000; ++i) d.points.insert(d.points.end(), {coord(rng), coord(rng)});
        return d;
    }();
    return d;
}

ClipperLib::IntPoint scaled(double x, double y)
{
    return {static_cast<ClipperLib::cInt>(std::llround(x * kScale)), static_cast<ClipperLib::cInt>(std::llround(y * kScale))};
}

ClipperLib::Path clipperStar()
{
    const Data& d = data();
    ClipperLib::Path p;
    for (size_t k = 0; k < d.star.size(); k += 2) p.push_back(scaled(d.star[k], d.star[k + 1]));
    return p;
}

// The first n of the segments, n the benchmark's argument (all of them when
// it is 0).
size_t segmentWords(const benchmark::State& state)
{
    const size_t all = data().segments.size();
    return state.range(0) > 0 ? std::min(all, 5 * static_cast<size_t>(state.range(0))) : all;
}

void regionClip(benchmark::State& state)
{
    const Data& d = data();
    m_adinit();
    const size_t words = segmentWords(state);
    // The star's spikes cut many segments several times: room for 8 words a
    // segment (about 2 pieces each).
    const int32_t capacity = static_cast<int32_t>(8 * words);
    Words out(static_cast<size_t>(capacity));
    int32_t written = 0;
    for (auto _ : state) {
        const int32_t status = a8lGZ2IL(d.segments.data(), static_cast<int32_t>(words), d.region.data(),
                                        static_cast<int32_t>(d.region.size()), d.box, out.data(), capacity, &written);
        if (status != 0) {
            state.SkipWithError(("a8lGZ2IL failed with " + std::to_string(status)).c_str());
            break;
        }
        benchmark::DoNotOptimize(written);
    }
    state.counters["pieces"] = written / 5.0;
}
BENCHMARK(regionClip)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(0)->Unit(benchmark::kMillisecond);

// Clipper clips the open paths together and so also meets every crossing
// of two segments, whose number grows with n squared: with all 100,000 a
// run does not end within minutes. It gets the same first n segments as
// regionClip's runs of the same argument, at the sizes where it ends.
void clipperOpenPaths(benchmark::State& state)
{
    const Data& d = data();
    const size_t words = segmentWords(state);
    ClipperLib::Paths open;
    for (size_t k = 0; k < words; k += 5)
        open.push_back({scaled(d.segments[k + 1], d.segments[k + 2]), scaled(d.segments[k + 3], d.segments[k + 4])});
    const ClipperLib::Path star = clipperStar();
    size_t pieces = 0;
    for (auto _ : state) {
        ClipperLib::Clipper c;
        c.AddPaths(open, ClipperLib::ptSubject, false);
        c.AddPath(star, ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree;
        c.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        ClipperLib::Paths result;
        ClipperLib::OpenPathsFromPolyTree(tree, result);
        pieces = result.size();
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(clipperOpenPaths)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void pointInRegion(benchmark::State& state)
{
    const Data& d = data();
    m_adinit();
    // Points within the tolerance of the boundary count as on it (2), which
    // CGAL's exact test splits between inside and outside.
    int64_t inside = 0, boundary = 0;
    for (auto _ : state) {
        inside = boundary = 0;
        for (size_t k = 0; k < d.points.size(); k += 2) {
            int32_t result = 0;
            a8lcp2(&d.points[k], d.region.data(), static_cast<int32_t>(d.region.size()), d.box, &result);
            inside += result == -1;
            boundary += result == 2;
        }
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = static_cast<double>(inside);
    state.counters["boundary"] = static_cast<double>(boundary);
}
BENCHMARK(pointInRegion)->Unit(benchmark::kMillisecond);

void cgalBoundedSide(benchmark::State& state)
{
    const Data& d = data();
    std::vector<K::Point_2> polygon;
    for (size_t k = 0; k < d.star.size(); k += 2) polygon.emplace_back(d.star[k], d.star[k + 1]);
    int64_t inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (size_t k = 0; k < d.points.size(); k += 2)
            inside += CGAL::bounded_side_2(polygon.begin(), polygon.end(), K::Point_2(d.points[k], d.points[k + 1]),
                                           K()) == CGAL::ON_BOUNDED_SIDE;
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = static_cast<double>(inside);
}
BENCHMARK(cgalBoundedSide)->Unit(benchmark::kMillisecond);

void outlineArea(benchmark::State& state)
{
    const Data& d = data();
    m_adinit();
    double area = 0;
    for (auto _ : state) {
        a6lgs2(d.region.data(), static_cast<int32_t>(d.region.size()), &area);
        benchmark::DoNotOptimize(area);
    }
    state.counters["area"] = area;
}
BENCHMARK(outlineArea)->Unit(benchmark::kMicrosecond);

void clipperArea(benchmark::State& state)
{
    const ClipperLib::Path star = clipperStar();
    double area = 0;
    for (auto _ : state) {
        area = ClipperLib::Area(star);
        benchmark::DoNotOptimize(area);
    }
    state.counters["area"] = area / (kScale * kScale);
}
BENCHMARK(clipperArea)->Unit(benchmark::kMicrosecond);

}  // namespace
