// The face-set Boolean of the loop kernel beside Clipper and the geometry
// kernel's loop Boolean on two star polygons of 5,000 edges, beside CGAL's
// circle-segment polygon sets on two discs, and the crossing split of
// 100,000 random segments. Inputs are built once, outside the timed loops.
// FaceBooleanVsClipper runs a8lp2da and Clipper on the stars side by side
// and gives the ratio of their CPU-time medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <list>
#include <random>
#include <string>
#include <vector>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/General_polygon_set_2.h>
#include <CGAL/Gps_circle_segment_traits_2.h>
#include <polyclipping/clipper.hpp>

#include "hlwa6/loopbool.h"
#include "hlwad/stacks.h"
#include "solid/planeloops.h"

namespace {

using Loop = std::vector<double>;
using Words = std::vector<double>;

// Packs two 32-bit integers into the eight bytes of one double. The bytes are copied because the
// word is a bit pattern; converting the numbers to double would store something else.
double headerWord(int32_t code, int32_t count)
{
    int32_t pair[2] = {code, count};
    double w;
    std::memcpy(&w, pair, sizeof w);
    return w;
}

// Vertex k lies at an angle between k and k + 0.9 steps, so the angles strictly increase and at
// least a tenth of a step separates neighbours. The outline therefore runs counterclockwise around
// its centre without crossing itself, however the radii between 9 and 10 fall. The first vertex is
// not repeated at the end.
Loop star(std::mt19937& rng, double cx, double cy, int n)
{
    const double step = 2 * M_PI / n;
    std::uniform_real_distribution<double> jitter(0, 0.9 * step), radius(9, 10);
    Loop p;
    for (int k = 0; k < n; ++k) {
        const double a = k * step + jitter(rng), r = radius(rng);
        p.push_back(cx + r * std::cos(a));
        p.push_back(cy + r * std::sin(a));
    }
    return p;
}

// The outer count is one larger than the inner one because it includes the inner header. A star of
// 5,000 vertices has 10,000 coordinates, so the counts are 10,001 and 10,000 and the record is
// 10,002 words long.
Words faceOf(const Loop& l)
{
    Words w{headerWord(10026, static_cast<int32_t>(l.size()) + 1), headerWord(10008, static_cast<int32_t>(l.size()))};
    w.insert(w.end(), l.begin(), l.end());
    return w;
}
// Six values follow the two headers: the point at angle 0, the centre, the radius and 0.01. The
// outer count of 7 again includes the inner header.
Words discFace(double cx, double cy, double r)
{
    return {headerWord(10026, 7), headerWord(10010, 6), cx + r, cy, cx, cy, r, 0.01};
}

struct Stars {
    Loop a, b;
};
const Stars& stars()
{
    static const Stars s = [] {
        std::mt19937 rng(11);
        Stars t;
        // Both stars draw from one generator, so b depends on a being drawn first. Their centres
        // are about 3.16 apart with radii of 9 to 10, so the outlines cross.
        t.a = star(rng, 0, 0, 5000);
        t.b = star(rng, 3, 1, 5000);
        return t;
    }();
    return s;
}

// Shared by the star and disc benchmarks; only the Boolean is timed, as the records and the result
// buffer are made before the loop.
void faceBoolean(benchmark::State& state, const Words& a, const Words& b, int32_t op)
{
    m_adinit();
    // The buffer is sized from the input plus a fixed reserve: two stars give 40 * 20,004 +
    // 100,000 = 900,160 words, two discs 100,640.
    const int32_t cap = static_cast<int32_t>(40 * (a.size() + b.size()) + 100000);
    Words out(static_cast<size_t>(cap));
    int32_t written = 0;
    for (auto _ : state) {
        const int32_t st = a8lp2da(op, 0, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                   static_cast<int32_t>(b.size()), out.data(), cap, &written);
        if (st != 0) {
            state.SkipWithError(("a8lp2da failed: " + std::to_string(st)).c_str());
            // SkipWithError only marks the run as failed, so the loop has to be left explicitly.
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_FaceBooleanStars(benchmark::State& state)
{
    faceBoolean(state, faceOf(stars().a), faceOf(stars().b), static_cast<int32_t>(state.range(0)));
}
BENCHMARK(BM_FaceBooleanStars)->Arg(avOpUnion)->Arg(avOpIntersection)->Unit(benchmark::kMillisecond);

void BM_KernelLoopBooleanStars(benchmark::State& state)
{
    m_adinit();
    const double* pa = stars().a.data();
    const double* pb = stars().b.data();
    // This routine is given vertex counts, not numbers of doubles, hence the halving: 10,000
    // coordinates are 5,000 vertices. Each side is passed as an array of loops, here with a single
    // entry.
    const int32_t ca = static_cast<int32_t>(stars().a.size() / 2), cb = static_cast<int32_t>(stars().b.size() / 2);
    const int32_t capacity = 40 * (ca + cb) + 100000;
    std::vector<uint64_t> out(static_cast<size_t>(capacity));
    int32_t words = 0;
    // The operation is translated into this routine's own numbers; anything but union becomes 3,
    // which fits because only union and intersection are registered.
    const int32_t op = state.range(0) == avOpUnion ? 1 : 3;
    for (auto _ : state) {
        const int32_t st = m_a6llop(op, &pa, &ca, 1, &pb, &cb, 1, out.data(), capacity, &words);
        if (st != 0) {
            state.SkipWithError(("m_a6llop failed: " + std::to_string(st)).c_str());
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_KernelLoopBooleanStars)->Arg(avOpUnion)->Arg(avOpIntersection)->Unit(benchmark::kMillisecond);

void BM_ClipperStars(benchmark::State& state)
{
    // Clipper works on integers, so coordinates are scaled by a million and rounded: 9.5 becomes
    // 9,500,000. Results are thus exact only to about six decimals, and the conversion stays
    // outside the timed loop.
    auto path = [](const Loop& l) {
        ClipperLib::Path p;
        for (size_t i = 0; i + 1 < l.size(); i += 2)
            p.emplace_back(static_cast<ClipperLib::cInt>(std::llround(l[i] * 1e6)),
                           static_cast<ClipperLib::cInt>(std::llround(l[i + 1] * 1e6)));
        return p;
    };
    const ClipperLib::Path a = path(stars().a), b = path(stars().b);
    const auto type = state.range(0) == avOpUnion ? ClipperLib::ctUnion : ClipperLib::ctIntersection;
    for (auto _ : state) {
        // A Clipper object keeps the paths added to it, so each iteration needs a new one; loading
        // the paths is therefore part of the measured time.
        ClipperLib::Clipper c;
        c.AddPath(a, ClipperLib::ptSubject, true);
        c.AddPath(b, ClipperLib::ptClip, true);
        ClipperLib::Paths result;
        c.Execute(type, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(result.data());
    }
}
BENCHMARK(BM_ClipperStars)->Arg(avOpUnion)->Arg(avOpIntersection)->Unit(benchmark::kMillisecond);

// CPU time of the calling thread alone: waiting does not count, nor does work done on other
// threads. Only differences between two readings are meaningful.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Takes a copy, so sorting leaves the caller's samples in order. Five samples give v[2], the
// middle one; an even number gives the upper of the two middle ones, and none gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The face-set Boolean and Clipper on the two stars: one of each per round,
// the order alternating, on the thread's CPU clock; the counters give the
// medians and their ratio (ours / Clipper).
void FaceBooleanVsClipper(benchmark::State& state)
{
    m_adinit();
    const int32_t op = static_cast<int32_t>(state.range(0));
    const Words a = faceOf(stars().a), b = faceOf(stars().b);
    const int32_t cap = static_cast<int32_t>(40 * (a.size() + b.size()) + 100000);
    Words out(static_cast<size_t>(cap));
    int32_t written = 0;
    auto ours = [&] {
        return a8lp2da(op, 0, a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()),
                       out.data(), cap, &written);
    };
    auto path = [](const Loop& l) {
        ClipperLib::Path p;
        for (size_t i = 0; i + 1 < l.size(); i += 2)
            p.emplace_back(static_cast<ClipperLib::cInt>(std::llround(l[i] * 1e6)),
                           static_cast<ClipperLib::cInt>(std::llround(l[i + 1] * 1e6)));
        return p;
    };
    const ClipperLib::Path pa = path(stars().a), pb = path(stars().b);
    const auto type = op == avOpUnion ? ClipperLib::ctUnion : ClipperLib::ctIntersection;
    auto theirs = [&] {
        ClipperLib::Clipper c;
        c.AddPath(pa, ClipperLib::ptSubject, true);
        c.AddPath(pb, ClipperLib::ptClip, true);
        ClipperLib::Paths result;
        c.Execute(type, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(result.data());
    };
    ours();  // untimed: the first call touches the work memory's pages
    std::vector<double> o, c;
    for (auto _ : state) {
        // Each round adds one sample to both lists, so the size of o is the round number. Round 0
        // runs ours first, since 0 + 0 is even; in round 1 the first turn gives 1 and Clipper goes
        // first.
        const size_t round = o.size();
        for (size_t turn = 0; turn < 2; ++turn) {
            const double t0 = cpuSeconds();
            if ((turn + round) % 2 == 0) {
                if (const int32_t st = ours(); st != 0) {
                    state.SkipWithError(("a8lp2da failed: " + std::to_string(st)).c_str());
                    // Leaving early skips the call at the end, so m_adinit is paired with m_adterm
                    // here.
                    m_adterm();
                    return;
                }
                o.push_back(cpuSeconds() - t0);
            } else {
                theirs();
                c.push_back(cpuSeconds() - t0);
            }
        }
        // Manual timing needs a time for every iteration; the reported figure is the sum of both
        // sides, while the separate medians are in the counters.
        state.SetIterationTime(o.back() + c.back());
    }
    const double mo = median(o), mc = median(c);
    state.counters["ours_ms"] = 1e3 * mo;
    state.counters["clipper_ms"] = 1e3 * mc;
    // Above 1 means the face-set Boolean took longer than Clipper; a zero median gives 0 instead
    // of a division by zero.
    state.counters["ratio"] = mc > 0 ? mo / mc : 0;
    m_adterm();
}
BENCHMARK(FaceBooleanVsClipper)
    ->Arg(avOpUnion)->Arg(avOpIntersection)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Two overlapping discs of radius 10, their centres 6 apart.
void BM_FaceBooleanDiscs(benchmark::State& state)
{
    faceBoolean(state, discFace(0, 0, 10), discFace(6, 0, 10), static_cast<int32_t>(state.range(0)));
}
BENCHMARK(BM_FaceBooleanDiscs)->Arg(avOpUnion)->Arg(avOpIntersection)->Unit(benchmark::kMicrosecond);

using CgalKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using CircleTraits = CGAL::Gps_circle_segment_traits_2<CgalKernel>;
using CirclePolygon = CircleTraits::General_polygon_2;
using CircleSet = CGAL::General_polygon_set_2<CircleTraits>;

// CGAL's circle constructor takes the squared radius, hence r * r, and orients the circle
// counterclockwise by default, as an outer boundary must be.
CirclePolygon discPolygon(double cx, double cy, double r)
{
    const CircleTraits::Curve_2 curve(CgalKernel::Circle_2(CgalKernel::Point_2(cx, cy), r * r));
    std::list<CGAL::Object> pieces;
    CircleTraits traits;
    // Polygon edges must be x-monotone, which a full circle is not, so it is split into an upper
    // and a lower arc. The pieces come as generic objects, and the assign below picks out the
    // arcs.
    traits.make_x_monotone_2_object()(curve, std::back_inserter(pieces));
    CirclePolygon polygon;
    for (const CGAL::Object& o : pieces) {
        CircleTraits::X_monotone_curve_2 arc;
        if (CGAL::assign(arc, o)) polygon.push_back(arc);
    }
    return polygon;
}

void BM_CgalDiscs(benchmark::State& state)
{
    const CirclePolygon a = discPolygon(0, 0, 10), b = discPolygon(6, 0, 10);
    for (auto _ : state) {
        // join and intersection change the set in place, so every iteration starts again from the
        // first disc.
        CircleSet s(a);
        if (state.range(0) == avOpUnion) s.join(b);
        else s.intersection(b);
        benchmark::DoNotOptimize(s.number_of_polygons_with_holes());
    }
}
BENCHMARK(BM_CgalDiscs)->Arg(avOpUnion)->Arg(avOpIntersection)->Unit(benchmark::kMicrosecond);

// 100,000 random segments of length up to 1 in a 300 x 300 field.
void BM_CrossingSplit(benchmark::State& state)
{
    m_adinit();
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> at(0, 300), step(-0.5, 0.5);
    Words in;
    for (int i = 0; i < 100000; ++i) {
        const double x = at(rng), y = at(rng);
        in.push_back(headerWord(10005, 4));
        // With its header a segment takes five words, so the input is 500,000 words long.
        in.insert(in.end(), {x, y, x + step(rng), y + step(rng)});
    }
    Words buf;
    int32_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The split works inside the buffer it is given, so the input is restored before each call
        // while the clock is stopped.
        buf = in;
        // The 400,000 extra words are room for the split to grow into. The call gets the full size
        // as capacity, 900,000, while count says how many words are in use and is set afresh each
        // time because it is passed by address.
        buf.resize(in.size() + 400000);
        int32_t count = static_cast<int32_t>(in.size());
        state.ResumeTiming();
        const int32_t st = a8lDC0(buf.data(), static_cast<int32_t>(buf.size()), &count, &found);
        if (st != 0) {
            state.SkipWithError(("a8lDC0 failed: " + std::to_string(st)).c_str());
            break;
        }
        benchmark::DoNotOptimize(buf.data());
    }
}
BENCHMARK(BM_CrossingSplit)->Unit(benchmark::kMillisecond);

}  // namespace
