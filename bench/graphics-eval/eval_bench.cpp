// Element evaluation for a view: the 2D projection and the 3D view expansion
// of a million-word primitive stream of lines, arcs and faces, in parallel
// and perspective views, with a depth range that cuts through it and one
// that holds it all; the nearest-element search over 100,000 elements; the
// point-against-element test of each element class. Rates are words (or
// elements, or tests) per second. BM_WalkAgainstPlainMatrix runs each walk
// and a plain 4 x 4 matrix loop over the same stream side by side in one
// process (see side_by_side.h) and reports ours over the loop's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "graphics/evalhooks.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/api.h"
#include "graphics/picking.h"
#include "graphics/pointtest.h"
#include "graphics/services.h"
#include "graphics/viewexpand.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "kvtest/elementtext.h"
#include "../graphics-render/side_by_side.h"

namespace {

using Words = std::vector<double>;
constexpr size_t kWords = 1000000;

int32_t strideOf(int32_t code, int32_t* dim, int32_t* stride)
{
    *dim = code > 10000 ? 2 : 3;
    const int32_t c = code > 10000 ? code - 10000 : code;
    if (c == 2 || c == 4 || c == 5 || c == 6 || c == 8) return *stride = *dim, 0;
    return 5;
}

// An arc as 17 points along its circle (normal along z).
int32_t arcPolyline(const double* e, int32_t, double* out, int32_t capacity, int32_t* len)
{
    constexpr int32_t n = 17;
    if (capacity < 3 * n + 1) return 1;
    const double *s = e + 1, *c = e + 7;
    const double r = std::hypot(s[0] - c[0], s[1] - c[1]);
    const double a0 = std::atan2(s[1] - c[1], s[0] - c[0]);
    out[0] = kv::db::makeHeader(6, 3 * n);
    for (int32_t i = 0; i < n; ++i) {
        const double a = a0 + (M_PI / 2) * i / (n - 1);
        out[1 + 3 * i] = c[0] + r * std::cos(a);
        out[2 + 3 * i] = c[1] + r * std::sin(a);
        out[3 + 3 * i] = c[2];
    }
    *len = 3 * n + 1;
    return 0;
}

// The same polylines made once per arc and then copied: the walks' own cost
// without the flattening's sines and cosines.
bool gArcsFlattenedOnce = false;
int32_t arcPolylineOnce(const double* e, int32_t k, double* out, int32_t capacity, int32_t* len)
{
    if (!gArcsFlattenedOnce) return arcPolyline(e, k, out, capacity, len);
    static std::unordered_map<const double*, Words> made;
    auto it = made.find(e);
    if (it == made.end()) {
        Words w(3 * 17 + 1);
        int32_t n = 0;
        if (const int32_t s = arcPolyline(e, k, w.data(), static_cast<int32_t>(w.size()), &n)) return s;
        w.resize(static_cast<size_t>(n));
        it = made.emplace(e, std::move(w)).first;
    }
    const Words& w = it->second;
    if (capacity < static_cast<int32_t>(w.size())) return 1;
    std::memcpy(out, w.data(), sizeof(double) * w.size());
    *len = static_cast<int32_t>(w.size());
    return 0;
}

bool ready()
{
    static const bool ok = [] {
        m_adinit();
        kv::graphics::GraphicsEvalHooks s{};
        s.a8StrideOf = strideOf;
        kv::setLateEntry(&GraphicsApi::agOutlineToPolyline, arcPolylineOnce);
        kv::graphics::setGraphicsEvalHooks(&s);
        return a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
    }();
    return ok;
}

// Segments, polylines, quarter arcs and square faces on a 100 × 100 grid,
// heights running from -50 to 50.
const Words& primitives()
{
    static const Words stream = [] {
        Words out;
        for (int32_t i = 0; out.size() < kWords; ++i) {
            const double x = i % 100, y = (i / 100) % 100, z = (i % 101) - 50.0;
            std::string e;
            switch (i % 4) {
            case 0: e = "( 5 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " " +
                        std::to_string(x + 0.8) + " " + std::to_string(y) + " " + std::to_string(z + 3) + " )"; break;
            case 1: e = "( 6"; for (int k = 0; k < 5; ++k) e += " " + std::to_string(x + 0.2 * k) + " " +
                        std::to_string(y + 0.1 * (k % 2)) + " " + std::to_string(z + k); e += " )"; break;
            case 2: e = "( 11 " + std::to_string(x + 0.5) + " " + std::to_string(y) + " " + std::to_string(z) + " " +
                        std::to_string(x) + " " + std::to_string(y + 0.5) + " " + std::to_string(z) + " " +
                        std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " 0.5 0 0 1 0.01 )"; break;
            default: e = "( 26 ( 8 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " " +
                         std::to_string(x + 0.9) + " " + std::to_string(y) + " " + std::to_string(z + 2) + " " +
                         std::to_string(x + 0.9) + " " + std::to_string(y + 0.9) + " " + std::to_string(z + 2) + " " +
                         std::to_string(x) + " " + std::to_string(y + 0.9) + " " + std::to_string(z) + " ) )"; break;
            }
            const Words w = kvtest::ElementText::parse(e);
            out.insert(out.end(), w.begin(), w.end());
        }
        return out;
    }();
    return stream;
}

// Looking down at the grid from above, tilted by 20 degrees, the eye 300
// away.
const double* viewFrame()
{
    static double f[12];
    const double b = M_PI / 9;
    const double frame[12] = {50, 50, 300, 1, 0, 0, 0, std::cos(b), std::sin(b), 0, -std::sin(b), std::cos(b)};
    std::memcpy(f, frame, sizeof f);
    return f;
}

void walk(benchmark::State& state, bool expand, int32_t projection, bool clipped)
{
    if (!ready()) {
        state.SkipWithError("no kind tables");
        return;
    }
    const Words& in = primitives();
    Words out(4 * kWords);
    const DepthRange range = clipped ? DepthRange{-290, -310} : DepthRange{1e6, -1e6};
    const ViewOptions options{projection, 0, 1, 0};
    auto f = expand ? ae3gmm : aegp;
    int32_t len = 0;
    for (auto _ : state) {
        const int32_t s = f(viewFrame(), 300, &range, &options, 1, in.data(), static_cast<int32_t>(in.size()),
                            out.data(), static_cast<int32_t>(out.size()), &len);
        if (s != 0) {
            state.SkipWithError("walk failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["words"] = benchmark::Counter(static_cast<double>(in.size()) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
    state.counters["out"] = len;
}

// The peer of the walks: every three words of the same stream taken as a
// point, through a plain 4 x 4 matrix of the same view, with the divide by
// depth in perspective (range 2).
void BM_PlainMatrix(benchmark::State& state)
{
    const Words& in = primitives();
    const double* f = viewFrame();
    // Rows: the frame's axes, then the translation to the eye.
    double m[16] = {};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m[4 * r + c] = f[3 + 3 * r + c];
        m[4 * r + 3] = -(f[3 + 3 * r] * f[0] + f[4 + 3 * r] * f[1] + f[5 + 3 * r] * f[2]);
    }
    m[15] = 1;
    const bool perspective = state.range(0) == 2;
    const size_t n = in.size() / 3;
    Words out(3 * n);
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) {
            const double* p = in.data() + 3 * i;
            double v[4];
            for (int r = 0; r < 4; ++r) v[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
            const double k = perspective ? 300 / (v[2] != 0 ? -v[2] : 1) : 1;
            out[3 * i] = v[0] * k / v[3];
            out[3 * i + 1] = v[1] * k / v[3];
            out[3 * i + 2] = v[2];
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["words"] = benchmark::Counter(static_cast<double>(in.size()) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainMatrix)->Arg(1)->Arg(2)->ArgNames({"perspective"})->Unit(benchmark::kMillisecond);

// The plain matrix loop of BM_PlainMatrix once over the stream.
void plainMatrix(const Words& in, bool perspective, Words& out)
{
    const double* f = viewFrame();
    double m[16] = {};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m[4 * r + c] = f[3 + 3 * r + c];
        m[4 * r + 3] = -(f[3 + 3 * r] * f[0] + f[4 + 3 * r] * f[1] + f[5 + 3 * r] * f[2]);
    }
    m[15] = 1;
    const size_t n = in.size() / 3;
    for (size_t i = 0; i < n; ++i) {
        const double* p = in.data() + 3 * i;
        double v[4];
        for (int r = 0; r < 4; ++r) v[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
        const double k = perspective ? 300 / (v[2] != 0 ? -v[2] : 1) : 1;
        out[3 * i] = v[0] * k / v[3];
        out[3 * i + 1] = v[1] * k / v[3];
        out[3 * i + 2] = v[2];
    }
    benchmark::DoNotOptimize(out.data());
}

// aegp (or ae3gmm) and the plain matrix loop in turn on the same stream in
// one process: "ratio" is ours over the loop's CPU time (medians). With
// "flattened once" the perspective arcs' polylines are made on the first
// round and copied after, leaving the walk's own cost.
void BM_WalkAgainstPlainMatrix(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    const bool expand = state.range(0) != 0;
    const int32_t projection = static_cast<int32_t>(state.range(1));
    const bool clipped = state.range(2) != 0;
    gArcsFlattenedOnce = state.range(3) != 0;
    const Words& in = primitives();
    Words out(4 * kWords), plain(in.size());
    const DepthRange range = clipped ? DepthRange{-290, -310} : DepthRange{1e6, -1e6};
    const ViewOptions options{projection, 0, 1, 0};
    auto f = expand ? ae3gmm : aegp;
    kvbench::SideBySide pair;
    int32_t status = 0;
    for (auto _ : state)
        pair.round(
            [&] {
                int32_t len = 0;
                status |= f(viewFrame(), 300, &range, &options, 1, in.data(), static_cast<int32_t>(in.size()),
                            out.data(), static_cast<int32_t>(out.size()), &len);
                benchmark::DoNotOptimize(out.data());
            },
            [&] { plainMatrix(in, projection == 2, plain); });
    gArcsFlattenedOnce = false;
    if (status != 0) return state.SkipWithError("walk failed");
    pair.report(state);
    state.SetLabel(std::string(expand ? "ae3gmm" : "aegp") + (projection == 2 ? " perspective" : " parallel") +
                   (clipped ? " clipped" : "") + (state.range(3) ? ", arcs flattened once" : ""));
}
BENCHMARK(BM_WalkAgainstPlainMatrix)
    ->ArgsProduct({{0, 1}, {1, 2}, {0, 1}, {0}})
    ->Args({0, 2, 0, 1})
    ->Args({0, 2, 1, 1})
    ->Args({1, 2, 0, 1})
    ->Args({1, 2, 1, 1})
    ->ArgNames({"expand", "perspective", "clipped", "flattenedOnce"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(41);

void BM_Project2d(benchmark::State& s) { walk(s, false, s.range(0), s.range(1) != 0); }
void BM_Expand3d(benchmark::State& s) { walk(s, true, s.range(0), s.range(1) != 0); }
BENCHMARK(BM_Project2d)->ArgsProduct({{1, 2}, {0, 1}})->ArgNames({"perspective", "clipped"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expand3d)->ArgsProduct({{1, 2}, {0, 1}})->ArgNames({"perspective", "clipped"})->Unit(benchmark::kMillisecond);

// A growable snap stream for the nearest-element search.
Words& snapWords()
{
    static Words w;
    return w;
}
SnapStream& snap()
{
    static SnapStream s;
    return s;
}

void BM_NearestElement(benchmark::State& state)
{
    if (!ready()) return;
    GraphicsServices services = graphicsServices();
    services.aqSnapStream = [] { return &snap(); };
    services.aqGrowSnapStream = [](int32_t n) {
        snapWords().resize(snapWords().size() + (n == 0 ? 20000 : n));
        snap().words = snapWords().data();
        snap().capacity = static_cast<int32_t>(snapWords().size());
        return 0;
    };
    setGraphicsServices(&services);
    // 100,000 2D elements: segments and faces on a grid.
    Words in;
    for (int32_t i = 0; i < 100000; ++i) {
        const double x = i % 300, y = i / 300;
        const Words e = kvtest::ElementText::parse(
            i % 2 ? "( 10005 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 0.5) + " " +
                        std::to_string(y + 0.5) + " )"
                  : "( 10026 ( 10008 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 0.4) +
                        " " + std::to_string(y) + " " + std::to_string(x + 0.4) + " " + std::to_string(y + 0.4) +
                        " ) )");
        in.insert(in.end(), e.begin(), e.end());
    }
    const double cursor[2] = {150.2, 160.1};
    for (auto _ : state) {
        snap().length = 0;
        int32_t kind = 0;
        double d2 = 0;
        aexnlx(cursor, 0.3, nullptr, in.data(), static_cast<int32_t>(in.size()), &kind, &d2);
        benchmark::DoNotOptimize(kind);
    }
    state.counters["elements"] = benchmark::Counter(100000.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NearestElement)->Unit(benchmark::kMillisecond);

// One element of each class, a pick that misses every handle.
void BM_PointOnElement(benchmark::State& state)
{
    static const char* const kElements[] = {
        "( 6 0 0 0 1 0 0 1 1 0 2 1 0 3 2 0 4 2 0 )",
        "( 11 2 0 0 0 2 0 0 0 0 2 0 0 1 0.01 )",
        "( 13 3 0 0 0 1.5 0 0 0 0 3 1.5 1 0 0 0 0 1 0.01 )",
        "( 1 0 0 0 1 0 0 0 1 0 0 0 1 )",
        "( 111 0 0 5 1 0 0 0 1 0 0 0 1 10 if:0:1 f:1:1 1 if:0:1 f:1:1 1 if:0:1 f:1:1 1 i:2:1 30 1 1 0 0 i:1:0 )",
        "( 140 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 1 2.5 if:196609:0 fi:0:2"
        " 0 0 0 1 0 0 0 1 0 2 -5 0 4 i:0:1 1000 5 1 0 2 -5 0 4 i:0:1 1000 5 1 0 )",
        "( 20 ( 5 1 0 0 2 0 0 ) 0 0 0 0 0 1 1.5707963267948966 0.01 )",
        "( 10 2 0 0 0 0 0 2 0 0 1 0.01 )",
        "( 124 2 0 0 0 0 0 2 0 0 1 6 )",
        "( 128 1 0 0 0 0 0 1 0 0 1 0.01 )",
        "( 83 i:0:0 2 3 0 0 0 1 0 0 0 1 0 0 0 1 )",
        "( 47 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 )",
    };
    if (!ready()) return;
    const Words e = kvtest::ElementText::parse(kElements[state.range(0)]);
    const double pick[3] = {7.5, 7.25, 0.125};
    for (auto _ : state) {
        int32_t word = 0, kind = 0;
        benchmark::DoNotOptimize(aeTestPointOnElement(pick, e.data(), &word, &kind));
    }
    state.SetLabel(kElements[state.range(0)] + 2);
    state.counters["tests"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PointOnElement)->DenseRange(0, 11);

}  // namespace
