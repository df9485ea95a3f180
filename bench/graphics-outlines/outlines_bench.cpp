// agstol0 over 100,000 mixed outlines (quarter arcs, cubic Bezier curves,
// ten-point polylines), beside cairo flattening the same outlines with
// cairo_copy_path_flat at the same tolerance; agrdPath per element on
// composites, polygons and faces; agpmvj per pitch member (ten copies of a
// point along a segment). Rates are outlines (elements) a second.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/evalhooks.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/outlines.h"
#include "graphics/paths.h"
#include "graphics/repeat.h"
#include "graphics/services.h"
#include "hlwad/stacks.h"
#include "kvtest/streambuilder.h"

namespace {

using Words = std::vector<double>;
using SB = kvtest::StreamBuilder;
constexpr int kOutlines = 100000;
constexpr double kTolerance = 0.5;

// A neutral description from which both the element stream and the cairo path are made. For the
// curves r sets the size: the radius of the arc, or a third of the Bezier curve's width. The
// polyline doesn't use it.
struct Outline {
    int kind;  // 0 arc, 1 Bezier, 2 polyline
    double x, y, r;
};

const std::vector<Outline>& outlines()
{
    static const std::vector<Outline> all = [] {
        std::vector<Outline> v;
        // Kinds alternate with i, so neighbouring outlines differ in kind. Positions and sizes
        // follow from i alone, which gives both libraries the same input on each run.
        for (int i = 0; i < kOutlines; ++i)
            v.push_back({i % 3, double(i % 317) * 10, double(i % 211) * 10, double(100 + i % 900)});
        return v;
    }();
    return all;
}

// The outlines as element streams, one after the other, with their offsets.
struct Streams {
    // One contiguous buffer; an element is found through its entry in at, not through a pointer,
    // since the vector moves while it grows.
    Words words;
    std::vector<std::pair<int32_t, int32_t>> at;  // offset, length
};

const Streams& streams()
{
    static const Streams s = [] {
        Streams out;
        for (const Outline& o : outlines()) {
            SB b;
            if (o.kind == 0) {
                // A quarter circle about (x, y) from (x + r, y) to (x, y + r), the same as
                // cairo_arc from 0 to M_PI / 2 below. The Bezier points and the zigzag of ten
                // points are likewise repeated there, so a change to one side needs the same
                // change to the other.
                b.arc({o.x + o.r, o.y, 0}, {o.x, o.y + o.r, 0}, {o.x, o.y, 0}, o.r, {0, 0, 1}, 1.0);
            } else if (o.kind == 1) {
                b.bez(16, {o.x, o.y, 0, o.x + o.r, o.y + o.r, 0, o.x + 2 * o.r, o.y - o.r, 0, o.x + 3 * o.r, o.y, 0},
                      1.0);
            } else {
                std::vector<double> pts;
                for (int k = 0; k < 10; ++k) pts.insert(pts.end(), {o.x + k * 10, o.y + (k % 2) * 10, 0});
                b.poly(6, pts);
            }
            const Words w = b.build();
            // The offset is the size before the words are appended, so this line must come before
            // the insert.
            out.at.push_back({static_cast<int32_t>(out.words.size()), static_cast<int32_t>(w.size())});
            out.words.insert(out.words.end(), w.begin(), w.end());
        }
        return out;
    }();
    return s;
}

// Runs in full on each call, without a static guard, so every benchmark here starts from a reset
// engine. The options are set after agResetEngine, and to the value given to cairo.
void setTolerance()
{
    m_adinit();
    agResetEngine();
    agSetRealOption(101, kTolerance);
    agSetRealOption(100, kTolerance);
}

void BM_agstol0(benchmark::State& state)
{
    setTolerance();
    const Streams& s = streams();
    // One buffer reused for all outlines, so the loop measures no allocation for the output.
    std::vector<double> out(20000);
    int64_t points = 0;
    for (auto _ : state) {
        for (const auto& [offset, length] : s.at) {
            int32_t width = 0, written = 0;
            agstol0(s.words.data() + offset, length, &width, out.data(), static_cast<int32_t>(out.size()), &written);
            // A point takes three values, x y z. The sum runs over all iterations, which is why
            // the counter below divides by iterations times outlines.
            points += written / 3;
        }
    }
    state.SetItemsProcessed(state.iterations() * kOutlines);
    state.counters["points/outline"] = double(points) / double(state.iterations() * kOutlines);
}
BENCHMARK(BM_agstol0)->Unit(benchmark::kMillisecond);

void BM_cairoCopyPathFlat(benchmark::State& state)
{
    // A recording surface without extents has no pixels; nothing is drawn on it, so the time is
    // that of building and flattening paths.
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(surface);
    cairo_set_tolerance(cr, kTolerance);
    int64_t points = 0;
    for (auto _ : state) {
        for (const Outline& o : outlines()) {
            // Drops the path of the outline before. Without it the paths would pile up, and
            // cairo_arc would first draw a line from the old current point.
            cairo_new_path(cr);
            if (o.kind == 0) {
                cairo_arc(cr, o.x, o.y, o.r, 0, M_PI / 2);
            } else if (o.kind == 1) {
                cairo_move_to(cr, o.x, o.y);
                cairo_curve_to(cr, o.x + o.r, o.y + o.r, o.x + 2 * o.r, o.y - o.r, o.x + 3 * o.r, o.y);
            } else {
                cairo_move_to(cr, o.x, o.y);
                for (int k = 1; k < 10; ++k) cairo_line_to(cr, o.x + k * 10, o.y + (k % 2) * 10);
            }
            // cairo allocates the copy and the caller owns it, so it is destroyed in the same
            // pass; both are part of the measured time.
            cairo_path_t* path = cairo_copy_path_flat(cr);
            // A move or a line takes two entries, a header and a point, so the ten-point polyline
            // has 20 entries and counts as 10.
            points += path->num_data / 2;
            cairo_path_destroy(path);
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * kOutlines);
    state.counters["points/outline"] = double(points) / double(state.iterations() * kOutlines);
}
BENCHMARK(BM_cairoCopyPathFlat)->Unit(benchmark::kMillisecond);

// agrdPath per element: a composite of a segment and an arc, a 12-sided
// polygon, a face of 8 vertices.
void BM_agrdPath(benchmark::State& state)
{
    setTolerance();
    // The arc starts at (100, 0, 0), where the segment ends, so the two parts form one connected
    // path.
    const Words composite = SB()
                                .group(22,
                                       [](SB& b) {
                                           b.seg({0, 0, 0}, {100, 0, 0});
                                           b.arc({100, 0, 0}, {0, 100, 0}, {0, 0, 0}, 100, {0, 0, 1});
                                       })
                                .build();
    const Words polygon = SB().poly(124, {10, 0, 0, 0, 0, 0, 10, 0, 0, 1, 12}).build();
    std::vector<double> ring;
    // 0.785 is close to a quarter of pi, so the eight points are almost evenly spread on the unit
    // circle. The first isn't repeated at the end.
    for (int k = 0; k < 8; ++k) ring.insert(ring.end(), {std::cos(k * 0.785), std::sin(k * 0.785), 0});
    const Words face = SB().group(26, [&](SB& b) { b.poly(8, ring); }).build();
    const Words* shapes[] = {&composite, &polygon, &face};
    std::vector<double> out(1000);
    for (auto _ : state) {
        for (const Words* s : shapes) {
            int32_t written = 0;
            agrdPath(s->data(), out.data(), static_cast<int32_t>(out.size()), &written);
            benchmark::DoNotOptimize(written);
        }
    }
    // An iteration handles three shapes, so the rate is per element, averaged over the composite,
    // the polygon and the face.
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_agrdPath);

void BM_agpmvj(benchmark::State& state)
{
    setTolerance();
    // Starts from a copy of the hooks in place, so replacing a8clen leaves the others as they
    // were.
    kv::graphics::GraphicsEvalHooks services = kv::graphics::graphicsEvalHooks();
    // Answers 10,000 for whatever curve it is asked about, the true length of the one segment used
    // here, so no curve evaluation is measured.
    services.a8clen = [](const double*, int32_t, double* length) {
        *length = 10000;
        return 0;
    };
    kv::graphics::setGraphicsEvalHooks(&services);
    // Four one-byte switches travel as one 32-bit integer, copied byte by byte so that their order
    // in memory is kept.
    int32_t switches = 0;
    const int8_t bytes[4] = {1, 1, 0, 0};
    std::memcpy(&switches, bytes, 4);
    const Words body = SB().poly(2, {0, 0, 0}).seg({0, 0, 0}, {10000, 0, 0}).build();
    // Reserves the first two words. The header is written last, when the size is known, and its
    // count leaves out the header itself.
    Words record(2, 0.0);
    record[1] = kv::db::intPair(2, switches);
    record.insert(record.end(), body.begin(), body.end());
    // A pitch of 1,000 along the segment of 10,000 gives the ten copies.
    record.insert(record.end(), {1000.0, 0.0, 0.0});
    record[0] = kv::db::makeHeader(132, static_cast<int32_t>(record.size() - 1));
    std::vector<double> out(100);
    for (auto _ : state) {
        int32_t written = 0;
        agpmvj(0, record.data(), out.data(), static_cast<int32_t>(out.size()), &written);
        benchmark::DoNotOptimize(written);
    }
    // One item is a whole pitch member, not one of its copies.
    state.SetItemsProcessed(state.iterations());
    setGraphicsServices(nullptr);
}
BENCHMARK(BM_agpmvj);

}  // namespace
