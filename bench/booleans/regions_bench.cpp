// The engines of the 2D form and of curves through avBooleanOp, each beside
// a peer on the same data:
//  - the union of two 2D figures of 1,000 and 10,000 squares each (a grid of unit
//    squares two apart, the second figure shifted by half a square) beside
//    Clipper's union of the same 2,000 squares;
//  - a polyline of 10,000 points zig-zagging through a prism of 500 faces,
//    its difference, beside a plain loop of avslin over every face and
//    segment (what a cut costs without the boxes and the sweep).
// The inputs are built outside the timing. Report ours / peer as the ratio
// of the CPU medians of a pair (--benchmark_repetitions=3).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "booleans/driver.h"
#include "booleans/faceset.h"
#include "booleans/start.h"
#include "db/attrstack.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "graphics/shapes.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "solid/services.h"

namespace {

using Words = std::vector<double>;

double header(int32_t code, int32_t count)
{
    double w;
    const int32_t v[2] = {code, count};
    std::memcpy(&w, v, 8);
    return w;
}

void installServices()
{
    static const bool done = [] {
        m_adinit();
        m_a6z7es(0.001);
        a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1);
        a7AttrReset();
        agResetEngine();
        agStartSolidGenerators();
        AgGenerators g = agGenerators();
        g.agOutlineToPointElement = agOutlineToPointElement;
        kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
        agSetGenerators(&g);
        kv::booleans::start();
        kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
        kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
        kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
        return true;
    }();
    (void)done;
}

// n unit squares two apart in rows of 25, shifted by (d, d): one polyface
// 10038, and the same as Clipper's paths.
Words squares(double d, ClipperLib::Paths& paths, int64_t n)
{
    constexpr double kScale = 1e6;
    Words w{0};
    for (int i = 0; i < n / 25; ++i)
        for (int j = 0; j < 25; ++j) {
            const double x = 2 * i + d, y = 2 * j + d;
            const double p[8] = {x, y, x + 1, y, x + 1, y + 1, x, y + 1};
            w.push_back(header(10026, 9));
            w.push_back(header(10008, 8));
            w.insert(w.end(), p, p + 8);
            ClipperLib::Path path;
            for (int k = 0; k < 4; ++k)
                path.emplace_back(ClipperLib::cInt(std::llround(p[2 * k] * kScale)),
                                  ClipperLib::cInt(std::llround(p[2 * k + 1] * kScale)));
            paths.push_back(path);
        }
    w[0] = header(10038, static_cast<int32_t>(w.size()) - 1);
    return w;
}

void BM_SquaresUnion_Ours(benchmark::State& state)
{
    installServices();
    ClipperLib::Paths pa, pb;
    const Words a = squares(0, pa, state.range(0)), b = squares(0.5, pb, state.range(0));
    std::vector<double> out(size_t(state.range(0)) * 40 + 1000);
    int32_t status = 0, written = 0;
    for (auto _ : state) {
        status = avBooleanOp(1, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), out.data(),
                             int32_t(out.size()), &written);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["status"] = status;
    state.counters["words"] = written;
}

void BM_SquaresUnion_Clipper(benchmark::State& state)
{
    ClipperLib::Paths pa, pb;
    squares(0, pa, state.range(0));
    squares(0.5, pb, state.range(0));
    size_t pieces = 0;
    for (auto _ : state) {
        ClipperLib::Clipper c;
        c.AddPaths(pa, ClipperLib::ptSubject, true);
        c.AddPaths(pb, ClipperLib::ptClip, true);
        ClipperLib::Paths result;
        c.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        pieces = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["paths"] = double(pieces);
}

// A prism of 498 sides (500 faces) about z, radius 100, height 0 to 50, and
// a polyline of 10,000 points zig-zagging across it at mid-height.
struct Curve {
    Words prism, polyline;
    std::vector<Words> faces;
    Curve()
    {
        constexpr int n = 498;
        const auto at = [](int i, double z) {
            const double t = 2 * std::numbers::pi * i / n;
            return std::array<double, 3>{100 * std::cos(t), 100 * std::sin(t), z};
        };
        const auto face = [&](const std::vector<std::array<double, 3>>& q, std::array<double, 3> normal) {
            Words f{header(25, int32_t(3 * q.size() + 4)), header(8, int32_t(3 * q.size()))};
            for (const auto& p : q) f.insert(f.end(), p.begin(), p.end());
            f.insert(f.end(), normal.begin(), normal.end());
            faces.push_back(f);
        };
        std::vector<std::array<double, 3>> bottom, top;
        for (int i = 0; i < n; ++i) top.push_back(at(i, 50)), bottom.push_back(at(n - 1 - i, 0));
        face(bottom, {0, 0, -1});
        face(top, {0, 0, 1});
        for (int i = 0; i < n; ++i) {
            const double t = 2 * std::numbers::pi * (i + 0.5) / n;
            face({at(i, 0), at(i + 1, 0), at(i + 1, 50), at(i, 50)}, {std::cos(t), std::sin(t), 0});
        }
        prism = {0};
        for (const Words& f : faces) prism.insert(prism.end(), f.begin(), f.end());
        prism[0] = header(39, int32_t(prism.size()) - 1);
        polyline = {header(6, 3 * 10000)};
        for (int i = 0; i < 10000; ++i) {
            const double x = -150 + 300.0 * i / 9999;
            polyline.insert(polyline.end(), {x, i % 2 ? 150.0 : -150.0, 25.0});
        }
    }
};

void BM_PolylineThroughPrism_Ours(benchmark::State& state)
{
    installServices();
    const Curve c;
    std::vector<double> out(4000000);
    int32_t status = 0, written = 0;
    for (auto _ : state) {
        status = avBooleanOp(2, c.polyline.data(), int32_t(c.polyline.size()), c.prism.data(), int32_t(c.prism.size()),
                             out.data(), int32_t(out.size()), &written);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["status"] = status;
    state.counters["words"] = written;
}

void BM_PolylineThroughPrism_PlainLoop(benchmark::State& state)
{
    installServices();
    const Curve c;
    std::vector<std::array<double, 12>> frames(c.faces.size());
    for (size_t f = 0; f < c.faces.size(); ++f) {
        const Words& w = c.faces[f];
        const int32_t values = int32_t(w.size()) - 5;
        m_a6tmlz(w.data() + 2, values / 3, w.data() + 2 + values, frames[f].data());
    }
    double out[64];
    int64_t parts = 0;
    for (auto _ : state) {
        parts = 0;
        for (int i = 0; i + 1 < 10000; ++i) {
            const double* p = c.polyline.data() + 1 + 3 * i;
            for (size_t f = 0; f < c.faces.size(); ++f) {
                int32_t count = 0;
                avslin(c.faces[f].data(), frames[f].data(), p, out, 64, &count);
                parts += count;
            }
        }
        benchmark::DoNotOptimize(parts);
    }
    state.counters["points"] = double(parts);
}

}  // namespace

BENCHMARK(BM_SquaresUnion_Ours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SquaresUnion_Clipper)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolylineThroughPrism_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolylineThroughPrism_PlainLoop)->Unit(benchmark::kMillisecond);
