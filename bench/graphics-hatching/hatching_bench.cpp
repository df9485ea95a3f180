// Hatching of the solid generators beside an independent library:
//  - ajdhat: one family of 100,000 solid lines over a star of 1,000
//    vertices (radii uneven in 500..1000), and Clipper's intersection of
//    the same lines, as open paths, with that polygon;
//  - agdhatu: a 2D user hatching of 1,000 x 1,000 cells of one segment,
//    whole cells copied (hatch mode 1);
//  - ajdhat over a square of 2,000 with N square holes (1k to 100k) in a
//    grid, four lines a row of holes, and Clipper's intersection of the
//    same lines with the square and its holes (even-odd).
// Clipper works on integers: coordinates are scaled by 1e3.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/hatching.h"
#include "graphics/outlines.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "solid/services.h"

namespace {

using Words = std::vector<double>;

constexpr int kLines = 100000;
constexpr double kScale = 1e3;

double header(int32_t code, int32_t count) { return kv::db::makeHeader(code, count); }

// Starts the engine once per process, then ties the listed GraphicsApi entries to the functions
// linked into this program. Benchmarks that call the hatching code run it first; the Clipper ones
// don't need it.
void setUp()
{
    static const bool done = [] {
        m_adinit();
        agResetEngine();
        m_a6z7es(0.001);
        kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
        kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
        kv::setLateEntry(&GraphicsApi::agOutlineToPolyline, agOutlineToPolyline);
        kv::setLateEntry(&GraphicsApi::agOutlineToPolyline2d, agOutlineToPolyline2d);
        kv::setLateEntry(&GraphicsApi::agstol2d, agstol2d);
        kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
        return true;
    }();
    (void)done;
}

struct Data {
    std::vector<double> star;  // 1,000 points, counter-clockwise, closed
    Words hatch;               // 10130 around the star, one family
    // Distance between lines: 2,000 / 100,000 = 0.02.
    double db = 0;
};

const Data& data()
{
    static const Data d = [] {
        Data d;
        // The fixed seed gives the same star on each run, and the static Data gives the same star
        // to both libraries.
        std::mt19937 rng(23);
        std::uniform_real_distribution<double> radius(500, 1000);
        const int n = 1000;
        for (int i = 0; i < n; ++i) {
            // The angle grows steadily while the radius stays positive, so the outline runs
            // counter-clockwise and can't cross itself, however uneven the radii.
            const double a = 2 * 3.141592653589793 * i / n, r = radius(rng);
            d.star.push_back(r * std::cos(a));
            d.star.push_back(r * std::sin(a));
        }
        // Repeating the first point closes the outline: 1,001 points, 2,002 values. The 10008
        // header counts these, and the 10026 header counts 2,003 because it includes the inner
        // header.
        d.star.push_back(d.star[0]);
        d.star.push_back(d.star[1]);
        d.db = 2000.0 / kLines;
        Words w{kv::db::intPair(1, 0), header(10026, static_cast<int32_t>(d.star.size() + 1)),
                header(10008, static_cast<int32_t>(d.star.size()))};
        w.insert(w.end(), d.star.begin(), d.star.end());
        w.insert(w.end(), {0, 0, 1, 0});
        // Two floats share one 8-byte word, so they are copied in as bytes; assigning them as
        // numbers would give a different bit pattern. The width word below is made in the same
        // way.
        double scales = 0;
        const float one[2] = {1, 1};
        std::memcpy(&scales, one, 8);
        w.push_back(scales);
        double width = 0;
        const float wd[2] = {1, 0};
        std::memcpy(&width, wd, 8);
        w.insert(w.end(), {0, 0, -1000 + d.db / 2, 0, d.db, width, kv::db::intPair(0, 0)});
        // The header counts the finished body, so it can be made only after w is complete.
        d.hatch.push_back(header(10130, static_cast<int32_t>(w.size())));
        d.hatch.insert(d.hatch.end(), w.begin(), w.end());
        return d;
    }();
    return d;
}

void hatchLines(benchmark::State& state)
{
    setUp();
    const Data& d = data();
    // A global setting, so each hatching benchmark sets it for itself and doesn't depend on which
    // ran before.
    agHatchMode = 1;
    const int32_t capacity = 16000000;  // about 2.7 million pieces of 5 words
    Words out(static_cast<size_t>(capacity));
    int32_t written = 0;
    for (auto _ : state) {
        const int32_t status = ajdhat(d.hatch.data(), out.data(), capacity, &written);
        if (status != 0) {
            state.SkipWithError(("ajdhat failed with " + std::to_string(status)).c_str());
            break;
        }
        benchmark::DoNotOptimize(written);
    }
    // Takes off 6 leading words and divides by the 5 words of a piece. The roughly 2.7 million
    // pieces need about 13.5 million words, within the capacity of 16 million.
    state.counters["pieces"] = (written - 6) / 5.0;
}
BENCHMARK(hatchLines)->Unit(benchmark::kMillisecond);

// Rounds to the nearest integer unit of 0.001: y = -999.99 becomes -999990, and the line spacing
// of 0.02 becomes 20 units, so neighbouring lines stay distinct.
ClipperLib::IntPoint scaled(double x, double y)
{
    return {static_cast<ClipperLib::cInt>(std::llround(x * kScale)),
            static_cast<ClipperLib::cInt>(std::llround(y * kScale))};
}

void clipperOpenLines(benchmark::State& state)
{
    const Data& d = data();
    ClipperLib::Path star;
    // Stops before the last point, which repeats the first: Clipper closes polygons itself. Of
    // 2,002 values the loop takes 1,000 points.
    for (size_t k = 0; k + 2 < d.star.size(); k += 2) star.push_back(scaled(d.star[k], d.star[k + 1]));
    ClipperLib::Paths open;
    for (int i = 0; i < kLines; ++i) {
        // The same lines as in data(). They run from -1000 to 1000 in x, and no star radius goes
        // beyond 1,000, so their ends don't shorten a piece.
        const double y = -1000 + d.db / 2 + i * d.db;
        open.push_back({scaled(-1000, y), scaled(1000, y)});
    }
    size_t pieces = 0;
    for (auto _ : state) {
        // Made anew in each iteration because the added paths stay in the object; adding them is
        // therefore part of the measured time.
        ClipperLib::Clipper c;
        // false marks the paths as open. Clipper accepts open paths as subject only, so the lines
        // are the subject and the star is the clip.
        c.AddPaths(open, ClipperLib::ptSubject, false);
        c.AddPath(star, ClipperLib::ptClip, true);
        // Clipper returns open paths through a PolyTree; executing into plain Paths isn't allowed
        // when the input has open paths.
        ClipperLib::PolyTree tree;
        c.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        ClipperLib::Paths result;
        ClipperLib::OpenPathsFromPolyTree(tree, result);
        pieces = result.size();
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(clipperOpenLines)->Unit(benchmark::kMillisecond);

void userHatching(benchmark::State& state)
{
    setUp();
    // Inset by 0.5 from 0 and 2000. The outer cells are cut, but the diagonal of each still
    // crosses the square, so no cell is lost.
    const Words square = {0.5, 0.5, 1999.5, 0.5, 1999.5, 1999.5, 0.5, 1999.5, 0.5, 0.5};
    Words e{header(10134, 0), kv::db::intPair(1, 0), header(10026, 11), header(10008, 10)};
    e.insert(e.end(), square.begin(), square.end());
    // A cell is 2 x 2 with one diagonal from (0, 0) to (2, 2), so 2,000 / 2 gives 1,000 cells a
    // side. The leading header is a placeholder until the next statement knows the size.
    e.insert(e.end(), {0, 0, 1, 0, 1, 2, 2, header(10005, 4), 0, 0, 2, 2});
    e[0] = header(10134, static_cast<int32_t>(e.size() - 1));
    agHatchMode = 1;
    // A million cells of one 5-word segment need 5,000,000 words, which leaves a million spare.
    const int32_t capacity = 6000000;
    Words out(static_cast<size_t>(capacity));
    int32_t written = 0, cell = 0;
    for (auto _ : state) {
        // Cleared before each call, because a value left nonzero counts as a failure just as a
        // nonzero status does.
        cell = 0;
        const int32_t status = agdhatu(e.data(), out.data(), capacity, &written, &cell);
        if (status != 0 || cell != 0) {
            state.SkipWithError(("agdhatu failed with " + std::to_string(status)).c_str());
            break;
        }
        benchmark::DoNotOptimize(written);
    }
    state.counters["cells"] = written / 5.0;
}
BENCHMARK(userHatching)->Unit(benchmark::kMillisecond);

// The square with n holes: g x g cells of 2000 / g, each hole the middle
// half of its cell, lines at a quarter of a cell (two of four cross a row
// of holes, none runs along a side).
struct Holes {
    // Cells a side, the square root of n rounded up. For 1,000 holes g is 32, a cell is 62.5 and
    // the line spacing 15.625; 24 of the 1,024 cells stay without a hole.
    int32_t g = 0;
    double cell = 0, db = 0;
    std::vector<std::vector<double>> loops;  // closed, the outline first
    Words hatch;
};

const Holes& holes(int32_t n)
{
    // Keeps one Holes per n, so both hole benchmarks use the same geometry and build it once.
    // References into a std::map stay valid when later sizes are inserted, so callers may hold
    // them.
    static std::map<int32_t, Holes> made;
    if (auto it = made.find(n); it != made.end()) return it->second;
    Holes h;
    h.g = static_cast<int32_t>(std::ceil(std::sqrt(double(n))));
    h.cell = 2000.0 / h.g;
    h.db = h.cell / 4;
    h.loops.push_back({0, 0, 2000, 0, 2000, 2000, 0, 2000, 0, 0});
    for (int32_t k = 0; k < n; ++k) {
        // With cells of 62.5 a hole covers 15.625 to 46.875 in its cell. The lines there are at
        // 7.8125, 23.4375, 39.0625 and 54.6875, so the middle two cross it and none touches its
        // sides.
        const double x = (k % h.g) * h.cell + h.cell / 4, y = (k / h.g) * h.cell + h.cell / 4, s = h.cell / 2;
        h.loops.push_back({x, y, x, y + s, x + s, y + s, x + s, y, x, y});  // clockwise
    }
    Words loops;
    for (const auto& l : h.loops) {
        loops.push_back(header(10008, static_cast<int32_t>(l.size())));
        loops.insert(loops.end(), l.begin(), l.end());
    }
    // Three nested counts: 10008 covers the 10 values of a loop, 10023 all loops with their
    // headers, 10026 one word more. For 1,000 holes, 1,001 loops of 11 words give 11,011 and
    // 11,012.
    Words w{kv::db::intPair(1, 0), header(10026, static_cast<int32_t>(loops.size() + 1)),
            header(10023, static_cast<int32_t>(loops.size()))};
    w.insert(w.end(), loops.begin(), loops.end());
    w.insert(w.end(), {0, 0, 1, 0});
    double scales = 0;
    const float one[2] = {1, 1};
    std::memcpy(&scales, one, 8);
    w.push_back(scales);
    double width = 0;
    const float wd[2] = {1, 0};
    std::memcpy(&width, wd, 8);
    w.insert(w.end(), {0, 0, h.db / 2, 0, h.db, width, kv::db::intPair(0, 0)});
    h.hatch.push_back(header(10130, static_cast<int32_t>(w.size())));
    h.hatch.insert(h.hatch.end(), w.begin(), w.end());
    // h is moved into the map, and the reference returned is to the stored copy, not to the local.
    return made.emplace(n, std::move(h)).first->second;
}

void hatchHoles(benchmark::State& state)
{
    setUp();
    const Holes& h = holes(static_cast<int32_t>(state.range(0)));
    agHatchMode = 1;
    // Ample at the largest size: with g = 317, 634 lines cross at most 317 holes each and 634
    // cross none, at most 202,246 pieces or about a million words.
    const int32_t capacity = 16000000;
    Words out(static_cast<size_t>(capacity));
    int32_t written = 0;
    for (auto _ : state) {
        const int32_t status = ajdhat(h.hatch.data(), out.data(), capacity, &written);
        if (status != 0) {
            state.SkipWithError(("ajdhat failed with " + std::to_string(status)).c_str());
            break;
        }
        benchmark::DoNotOptimize(written);
    }
    state.counters["pieces"] = (written - 6) / 5.0;
}
BENCHMARK(hatchHoles)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Arg(100000)->Unit(benchmark::kMillisecond);

void clipperHoles(benchmark::State& state)
{
    const Holes& h = holes(static_cast<int32_t>(state.range(0)));
    ClipperLib::Paths region;
    for (const auto& l : h.loops) {
        ClipperLib::Path p;
        for (size_t k = 0; k + 2 < l.size(); k += 2) p.push_back(scaled(l[k], l[k + 1]));
        region.push_back(p);
    }
    ClipperLib::Paths open;
    // Repeats the hatch's line positions and stops below the top side, which gives 4 * g lines:
    // 128 for 1,000 holes.
    for (int32_t i = 0; h.db / 2 + i * h.db < 2000; ++i) {
        const double y = h.db / 2 + i * h.db;
        // The lines stick out by 1 on both sides, so their ends aren't on the square's edges.
        open.push_back({scaled(-1, y), scaled(2001, y)});
    }
    size_t pieces = 0;
    for (auto _ : state) {
        ClipperLib::Clipper c;
        c.AddPaths(open, ClipperLib::ptSubject, false);
        c.AddPaths(region, ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree;
        // Under even-odd a point in a hole lies inside two loops, the outline and the hole, and so
        // counts as outside; the direction of the loops doesn't matter.
        c.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        ClipperLib::Paths result;
        ClipperLib::OpenPathsFromPolyTree(tree, result);
        pieces = result.size();
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(clipperHoles)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
