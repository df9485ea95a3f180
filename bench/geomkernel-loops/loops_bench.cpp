// Loop Booleans of the kernel beside Clipper on the same input in the same
// run, and the tracing of a large segment set into loops. Inputs: 10,000
// unit squares, the walls of 100 buildings, two stars of radii 9 to 10, two
// stars of radii 9.9 to 10, and two random stars of radii 5 to 10 at uneven
// angles (2,000 and 5,000 corners).
//
// Clipper works on integers: coordinates are scaled by 1e6. Each pair of
// benchmarks builds its input once, outside the timed loop.
// UnionSquaresVsClipper runs both on 5,000 to 100,000 squares in one
// benchmark and gives the ratio of their CPU-time medians; the *BesideClipper
// benchmarks do the same for the squares, the walls and the stars.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "hlwa6/loop.h"
#include "hlwa6/loopbool.h"
#include "hlwad/stacks.h"
#include "shapes.h"

namespace {

using Loop = std::vector<double>;

struct Sets {
    std::vector<Loop> a, b;
};

Loop rectangle(double x0, double y0, double x1, double y1)
{
    return {x0, y0, x1, y0, x1, y1, x0, y1};
}

// 10,000 unit squares at random in a 60 x 60 field, alternately in A and B.
Sets overlappingSquares()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(0, 60);
    Sets s;
    for (int i = 0; i < 10000; ++i) {
        const double x = at(rng), y = at(rng);
        (i % 2 ? s.b : s.a).push_back(rectangle(x, y, x + 1, y + 1));
    }
    return s;
}

// n unit squares at the density of the 10,000 above (the field grows with
// n), for the growth of the union with the input.
Sets squaresAtDensity(int n)
{
    std::mt19937 rng(17);
    const double side = 60 * std::sqrt(n / 10000.0);
    std::uniform_real_distribution<double> at(0, side);
    Sets s;
    for (int i = 0; i < n; ++i) {
        const double x = at(rng), y = at(rng);
        (i % 2 ? s.b : s.a).push_back(rectangle(x, y, x + 1, y + 1));
    }
    return s;
}

// 100 buildings of 10 x 10 rooms, walls 0.2 thick: 20,000 strips, the
// horizontal ones in A, the vertical ones in B.
Sets wallStrips()
{
    Sets s;
    const double t = 0.1;
    for (int bx = 0; bx < 10; ++bx)
        for (int by = 0; by < 10; ++by) {
            const double ox = bx * 12.0, oy = by * 12.0;
            for (int line = 0; line < 10; ++line)
                for (int cell = 0; cell < 10; ++cell) {
                    s.a.push_back(rectangle(ox + cell - t, oy + line - t, ox + cell + 1 + t, oy + line + t));
                    s.b.push_back(rectangle(ox + line - t, oy + cell - t, ox + line + t, oy + cell + 1 + t));
                }
        }
    return s;
}

// A star-shaped polygon of n corners about (cx, cy), counter-clockwise,
// at jittered even steps of angle, with radii from r0 to r1.
Loop star(std::mt19937& rng, double cx, double cy, int n, double r0 = 9, double r1 = 10)
{
    const double step = 2 * M_PI / n;
    std::uniform_real_distribution<double> jitter(0, 0.9 * step), radius(r0, r1);
    Loop p;
    for (int k = 0; k < n; ++k) {
        const double a = k * step + jitter(rng), r = radius(rng);
        p.push_back(cx + r * std::cos(a));
        p.push_back(cy + r * std::sin(a));
    }
    return p;
}

Sets twoStars()
{
    std::mt19937 rng(11);
    Sets s;
    s.a.push_back(star(rng, 0, 0, 5000));
    s.b.push_back(star(rng, 3, 1, 5000));
    return s;
}

// Two stars of 5,000 corners and radii 9.9 to 10, nearly on one circle.
Sets thinStars()
{
    std::mt19937 rng(12);
    Sets s;
    s.a.push_back(star(rng, 0, 0, 5000, 9.9, 10));
    s.b.push_back(star(rng, 1, 0.5, 5000, 9.9, 10));
    return s;
}

// Two random stars of n corners at uneven angles and radii 5 to 10.
Sets randomStars(int n)
{
    std::mt19937 rng(13);
    Sets s;
    s.a.push_back(a6test::randomStar(rng, n, 0, 0, 5, 10));
    s.b.push_back(a6test::randomStar(rng, n, 1, 0.5, 5, 10));
    return s;
}

void kernelOperation(benchmark::State& state, const Sets& s, int32_t op)
{
    m_adinit();
    std::vector<const double*> pa, pb;
    std::vector<int32_t> ca, cb;
    int64_t points = 0;
    for (const auto& l : s.a) pa.push_back(l.data()), ca.push_back(static_cast<int32_t>(l.size() / 2)), points += ca.back();
    for (const auto& l : s.b) pb.push_back(l.data()), cb.push_back(static_cast<int32_t>(l.size() / 2)), points += cb.back();
    const int32_t capacity = static_cast<int32_t>(points * 40 + 100000);
    std::vector<uint64_t> out(capacity);
    int32_t words = 0;
    // Once untimed: the first call touches the work memory's pages.
    m_a6llop(op, pa.data(), ca.data(), static_cast<int32_t>(pa.size()), pb.data(), cb.data(),
             static_cast<int32_t>(pb.size()), out.data(), capacity, &words);
    for (auto _ : state) {
        const int32_t status = m_a6llop(op, pa.data(), ca.data(), static_cast<int32_t>(pa.size()),
                                        pb.data(), cb.data(), static_cast<int32_t>(pb.size()),
                                        out.data(), capacity, &words);
        if (status != 0) {
            state.SkipWithError(("m_a6llop failed: " + std::to_string(status)).c_str());
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    // The area of the result, to set beside Clipper's.
    double area = 0;
    for (int32_t w = 0; w < words;) {
        const int32_t c = static_cast<int32_t>(out[w] >> 32) / 2;
        const double* p = reinterpret_cast<const double*>(out.data() + w + 1);
        for (int32_t k = 0; k < c; ++k) {
            const int32_t j = (k + 1) % c;
            area += (p[2 * k] * p[2 * j + 1] - p[2 * j] * p[2 * k + 1]) / 2;
        }
        w += 1 + 2 * c;
    }
    state.counters["area"] = area;
    m_adterm();
}

ClipperLib::Paths toClipper(const std::vector<Loop>& loops)
{
    ClipperLib::Paths paths;
    for (const auto& l : loops) {
        ClipperLib::Path p;
        for (size_t k = 0; k < l.size(); k += 2)
            p.emplace_back(static_cast<ClipperLib::cInt>(std::llround(l[k] * 1e6)),
                           static_cast<ClipperLib::cInt>(std::llround(l[k + 1] * 1e6)));
        paths.push_back(std::move(p));
    }
    return paths;
}

void clipperOperation(benchmark::State& state, const Sets& s, ClipperLib::ClipType type)
{
    const ClipperLib::Paths a = toClipper(s.a), b = toClipper(s.b);
    size_t loops = 0;
    for (auto _ : state) {
        ClipperLib::Clipper c;
        c.AddPaths(a, ClipperLib::ptSubject, true);
        c.AddPaths(b, ClipperLib::ptClip, true);
        ClipperLib::Paths result;
        c.Execute(type, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        loops = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["loops"] = static_cast<double>(loops);
    ClipperLib::Clipper c;
    c.AddPaths(a, ClipperLib::ptSubject, true);
    c.AddPaths(b, ClipperLib::ptClip, true);
    ClipperLib::Paths result;
    c.Execute(type, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0;
    for (const auto& p : result) area += ClipperLib::Area(p) / 1e12;
    state.counters["area"] = area;
}

// Each input is built once, on first use.
template <Sets (*make)()>
const Sets& once()
{
    static const Sets s = make();
    return s;
}
Sets randomStars2000() { return randomStars(2000); }
Sets randomStars5000() { return randomStars(5000); }
constexpr auto squares = once<overlappingSquares>;
constexpr auto walls = once<wallStrips>;
constexpr auto stars = once<twoStars>;
constexpr auto thin = once<thinStars>;
constexpr auto random2000 = once<randomStars2000>;
constexpr auto random5000 = once<randomStars5000>;

// The kernel and Clipper on one input and operation, one after the other.
#define KV_BOOLEAN_PAIR(name, sets, op, type)                                                  \
    void kernel##name(benchmark::State& st) { kernelOperation(st, sets(), op); }                \
    void clipper##name(benchmark::State& st) { clipperOperation(st, sets(), ClipperLib::type); } \
    BENCHMARK(kernel##name)->Unit(benchmark::kMillisecond);                                     \
    BENCHMARK(clipper##name)->Unit(benchmark::kMillisecond)

KV_BOOLEAN_PAIR(UnionSquares, squares, 1, ctUnion);
KV_BOOLEAN_PAIR(UnionWalls, walls, 1, ctUnion);
KV_BOOLEAN_PAIR(IntersectStars, stars, 3, ctIntersection);
#define KV_BOOLEAN_THREE(name, sets)                                \
    KV_BOOLEAN_PAIR(Union##name, sets, 1, ctUnion);                   \
    KV_BOOLEAN_PAIR(Difference##name, sets, 2, ctDifference);         \
    KV_BOOLEAN_PAIR(Intersect##name, sets, 3, ctIntersection)

KV_BOOLEAN_THREE(ThinStars, thin);
KV_BOOLEAN_THREE(RandomStars2000, random2000);
KV_BOOLEAN_THREE(RandomStars5000, random5000);

// Union of n squares, kernel and Clipper: 5,000 to 100,000 squares.
void kernelUnionSquaresGrowth(benchmark::State& st)
{
    kernelOperation(st, squaresAtDensity(static_cast<int>(st.range(0))), 1);
}
void clipperUnionSquaresGrowth(benchmark::State& st)
{
    clipperOperation(st, squaresAtDensity(static_cast<int>(st.range(0))), ClipperLib::ctUnion);
}
BENCHMARK(kernelUnionSquaresGrowth)->Arg(5000)->Arg(20000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(clipperUnionSquaresGrowth)->Arg(5000)->Arg(20000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// The kernel and Clipper on one input side by side: one of each per round,
// the order alternating, on the thread's CPU clock; the counters give the
// medians and their ratio (ours / Clipper).
void besideClipper(benchmark::State& state, const Sets& s, int32_t op, ClipperLib::ClipType type)
{
    m_adinit();
    std::vector<const double*> pa, pb;
    std::vector<int32_t> ca, cb;
    int64_t points = 0;
    for (const auto& l : s.a) pa.push_back(l.data()), ca.push_back(static_cast<int32_t>(l.size() / 2)), points += ca.back();
    for (const auto& l : s.b) pb.push_back(l.data()), cb.push_back(static_cast<int32_t>(l.size() / 2)), points += cb.back();
    const int32_t capacity = static_cast<int32_t>(points * 40 + 100000);
    std::vector<uint64_t> out(capacity);
    int32_t words = 0;
    auto ours = [&] {
        return m_a6llop(op, pa.data(), ca.data(), static_cast<int32_t>(pa.size()), pb.data(), cb.data(),
                        static_cast<int32_t>(pb.size()), out.data(), capacity, &words);
    };
    const ClipperLib::Paths a = toClipper(s.a), b = toClipper(s.b);
    auto theirs = [&] {
        ClipperLib::Clipper c;
        c.AddPaths(a, ClipperLib::ptSubject, true);
        c.AddPaths(b, ClipperLib::ptClip, true);
        ClipperLib::Paths result;
        c.Execute(type, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(result.data());
    };
    ours();   // untimed: the first call touches the work memory's pages
    std::vector<double> o, c;
    for (auto _ : state) {
        const size_t round = o.size();
        for (size_t turn = 0; turn < 2; ++turn) {
            const double t0 = cpuSeconds();
            if ((turn + round) % 2 == 0) {
                if (const int32_t st = ours(); st != 0) {
                    state.SkipWithError(("m_a6llop failed: " + std::to_string(st)).c_str());
                    m_adterm();
                    return;
                }
                o.push_back(cpuSeconds() - t0);
            } else {
                theirs();
                c.push_back(cpuSeconds() - t0);
            }
        }
        state.SetIterationTime(o.back() + c.back());
    }
    const double mo = median(o), mc = median(c);
    state.counters["ours_ms"] = 1e3 * mo;
    state.counters["clipper_ms"] = 1e3 * mc;
    state.counters["ratio"] = mc > 0 ? mo / mc : 0;
    m_adterm();
}

// The union of n squares, side by side.
void UnionSquaresVsClipper(benchmark::State& state)
{
    besideClipper(state, squaresAtDensity(static_cast<int>(state.range(0))), 1, ClipperLib::ctUnion);
}
BENCHMARK(UnionSquaresVsClipper)
    ->Arg(5000)->Arg(20000)->Arg(40000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The three inputs of the pairs above, side by side.
void UnionSquaresBesideClipper(benchmark::State& st) { besideClipper(st, squares(), 1, ClipperLib::ctUnion); }
void UnionWallsBesideClipper(benchmark::State& st) { besideClipper(st, walls(), 1, ClipperLib::ctUnion); }
void IntersectStarsBesideClipper(benchmark::State& st)
{
    besideClipper(st, stars(), 3, ClipperLib::ctIntersection);
}
BENCHMARK(UnionSquaresBesideClipper)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(UnionWallsBesideClipper)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(IntersectStarsBesideClipper)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The edges of a grid of 224 x 224 cells: 100,800 segments meeting four
// at a point, traced into 50,176 cells and one outside loop.
void traceGrid(benchmark::State& state)
{
    m_adinit();
    const int cells = 224;
    std::vector<double> segments;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j < cells; ++j) {
            segments.insert(segments.end(), {double(j), double(i), double(j + 1), double(i)});
            segments.insert(segments.end(), {double(i), double(j), double(i), double(j + 1)});
        }
    const int32_t n = static_cast<int32_t>(segments.size() / 4);
    const int32_t pointCapacity = 3 * n + 1000, loopCapacity = n;
    std::vector<double> points(2 * static_cast<size_t>(pointCapacity));
    std::vector<int32_t> counts(loopCapacity);
    int32_t loops = 0, total = 0;
    for (auto _ : state) {
        if (m_a6lstr(segments.data(), n, points.data(), counts.data(), &loops, pointCapacity,
                     loopCapacity, &total) != 0) {
            state.SkipWithError("m_a6lstr failed");
            break;
        }
    }
    state.counters["segments"] = n;
    state.counters["loops"] = loops;
    m_adterm();
}
BENCHMARK(traceGrid)->Unit(benchmark::kMillisecond);

}  // namespace
