// A drawing the size of a real building at interactive speed: the segment
// grid (kvtest/segmentgrid.h) of 1k, 4k, 16k and 64k segments filed in a
// new drawing shown in a plan and an axonometric window (the program's own
// bindings, headless), and beside each item the peer on the same segments
// in the same run:
//  - a user's click of the edit command's select, its pick and highlight,
//    in the plan, the axonometric and a front elevation window;
// Each user command ends with what the user sees of the windows taken as
// the window system takes it (GridDrawing::look), swaps kept back made.
//  - one pick (a click of the edit command's pick, aqgpik with event 1) at
//    the middle of a segment (and the first one after a change, which
//    fills the window's box buffer and its index again), and one cursor move (aqgpik with event 10,
//    the snap search and its feedback) along a path over the grid; beside a
//    Boost.Geometry R-tree query of the pick square (and the nearest end
//    point for the move) on the segments' boxes;
//  - the area pick by box (b0bgetBox, a box over 1/64 of the grid) beside
//    the R-tree query of the same box with the figures it returns;
//  - the box split (b0cut2) of every segment, N/8 crossings (checked: the
//    figures after it are N + N/4, or N + 10,000 where the split's 20,000
//    new figures run out), beside CGAL's
//    compute_subcurves of the same segments, both after the split and
//    before any drawing is made (BoxSplitCgalPeerAlone: the peer is slower
//    in a process whose heap the drawing and the split have churned); two
//    splits taken back before the timed ones, as the peer's repeated runs
//    leave its warm-up out of its median;
//  - filing the N segments one by one, and select all, move all and undo
//    (with the time of each of the four as counters), also late in a long
//    session of such edits beside the drawing as first filed;
//  - the PDF of the plan window (ファイル|PDF出力), beside cairo writing the
//    same segments as a vector PDF and as a 300 dpi picture in a PDF; once
//    more with the CPU time of the whole process (ProcessCpu: the GL
//    driver's rasterizer threads and the band coder's thread too); and of
//    three times the window's sides (Sparse: the grid on the middle of the
//    page, most tiles blank paper);
// Items whose old form takes minutes are run once (Iterations(1)).
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#ifdef KV_BENCH_CAIRO
#include <cairo-pdf.h>
#include <cairo.h>
#endif
#ifdef KV_BENCH_CGAL
#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Surface_sweep_2_algorithms.h>
#endif

#include "db/coordsys.h"
#include "edit/outline.h"
#include "edit/selection.h"
#include "edit/windows.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/pick.h"
#include "input/snaprecord.h"
#include "input/snapsearch.h"
#include "kvbench/griddrawing.h"
#include "output/printjob.h"
#include "output/printsettings.h"
#include "shape/edits.h"
#include "shell/undo.h"
#include "view/boxcache.h"
#include "view/create.h"
#include "view/fitzoom.h"
#include "view/keyset.h"
#include "view/table.h"
#include "view/transform.h"

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using Point = bg::model::point<double, 2, bg::cs::cartesian>;
using Box = bg::model::box<Point>;
using Tree = bgi::rtree<std::pair<Box, int32_t>, bgi::quadratic<16>>;

constexpr int32_t kPoints = 64;

kvbench::GridDrawing* drawing(benchmark::State& state, int32_t n)
{
    kvbench::GridDrawing& d = kvbench::GridDrawing::of(n);
    if (!d.ready()) {
        state.SkipWithError("the drawing could not be made");
        return nullptr;
    }
    return &d;
}

int32_t windowOf(const benchmark::State& state)
{
    return state.range(1) == 0 ? kvbench::GridDrawing::kPlan : kvbench::GridDrawing::kAxonometric;
}

// A front elevation over the drawing beside the two windows for as long as
// it lives, fitted; closed again so that the other items draw in two.
class Elevation {
public:
    static constexpr int32_t kWindow = 3;
    Elevation()
    {
        const int32_t rect[4] = {0, 600, 800, 0};
        open_ = awCreateWinDefault(kWindow, 2, rect, 100) == 0 && B0SKHJ(kWindow) == 0;
        if (open_) awFitView(kWindow);
    }
    ~Elevation()
    {
        if (open_) awDeleteWin(kWindow);
    }
    Elevation(const Elevation&) = delete;
    Elevation& operator=(const Elevation&) = delete;
    bool open() const { return open_; }

private:
    bool open_ = false;
};

// The middle of segment i of the grid in window w's view.
std::array<double, 3> viewMiddle(const kvtest::SegmentGrid& g, size_t i, int32_t w)
{
    const kvtest::GridSegment& s = g.segments[i % g.segments.size()];
    const double model[3] = {(s.a[0] + s.b[0]) / 2, (s.a[1] + s.b[1]) / 2, 0};
    std::array<double, 3> view{};
    awModelToView(a7CurrentCoordSystem(), model, 1, w, view.data());
    return view;
}

// Segments spread over the grid, the same in every run.
size_t spread(const kvtest::SegmentGrid& g, int32_t k) { return (size_t(k) * 7919u) % g.segments.size(); }

Tree treeOf(const kvtest::SegmentGrid& g)
{
    std::vector<std::pair<Box, int32_t>> values;
    for (size_t i = 0; i < g.segments.size(); ++i) {
        const auto& s = g.segments[i];
        values.emplace_back(Box(Point(std::min(s.a[0], s.b[0]), std::min(s.a[1], s.b[1])),
                                Point(std::max(s.a[0], s.b[0]), std::max(s.a[1], s.b[1]))),
                            static_cast<int32_t>(i));
    }
    return Tree(values.begin(), values.end());
}

void BM_Pick(benchmark::State& state)
{
    kvbench::GridDrawing* d = drawing(state, static_cast<int32_t>(state.range(0)));
    if (!d) return;
    const int32_t w = windowOf(state);
    int32_t keys[100], found = 0, k = 0, missed = 0;
    for (auto _ : state) {
        const auto p = viewMiddle(d->grid(), spread(d->grid(), k++ % kPoints), w);
        aqSnapBuffer()->length = 0;
        aqgpik(w, p.data(), 1, 100, keys, &found);
        if (found < 1) ++missed;
    }
    state.counters["found"] = found;
    state.counters["missed"] = missed;
}

// The first pick after an edit: the window's box buffer is dropped (as a
// change to its figures drops it) and filled again, with its index, by the
// pick.
void BM_PickAfterChange(benchmark::State& state)
{
    kvbench::GridDrawing* d = drawing(state, static_cast<int32_t>(state.range(0)));
    if (!d) return;
    const int32_t w = windowOf(state);
    int32_t keys[100], found = 0, k = 0;
    for (auto _ : state) {
        const auto p = viewMiddle(d->grid(), spread(d->grid(), k++ % kPoints), w);
        aoBoxCacheDrop(0);
        aqSnapBuffer()->length = 0;
        aqgpik(w, p.data(), 1, 100, keys, &found);
    }
    state.counters["found"] = found;
}

// The first pick after one edit of the drawing, as a user's next click
// finds it: a segment filed (the segments filed stay, as a user files one
// after another, and are deleted after the item), a figure deleted or a
// figure moved (range 2: 0, 1, 2); the pick alone is timed. A deletion or
// a move of the step before is taken back untimed, with a pick after it,
// so that only the one edit lies between the picks.
void BM_PickAfterEdit(benchmark::State& state)
{
    kvbench::GridDrawing* d = drawing(state, static_cast<int32_t>(state.range(0)));
    if (!d) return;
    const int32_t w = windowOf(state);
    const int64_t edit = state.range(2);
    int32_t keys[100], found = 0, k = 0, failed = 0;
    std::vector<int32_t> filed;  // the segments filed
    size_t edited = SIZE_MAX;    // the grid segment deleted or moved by the last step
    // At the middle of grid segment i.
    auto pick = [&](size_t i) {
        const auto p = viewMiddle(d->grid(), i, w);
        aqSnapBuffer()->length = 0;
        aqgpik(w, p.data(), 1, 100, keys, &found);
    };
    const double there[3] = {10, 0, 0}, back[3] = {-10, 0, 0};
    auto undo = [&] {
        if (edited == SIZE_MAX) return;
        if (edit == 1) failed += !d->fileAgain(edited);
        else failed += B0CEE4(&d->figures()[edited], 1, 1, back) != 0;
        edited = SIZE_MAX;
        pick(spread(d->grid(), k + 1));
    };
    for (auto _ : state) {
        state.PauseTiming();
        undo();
        // Filings go all over the grid, not one upon another.
        const size_t at = spread(d->grid(), edit == 0 ? k : k % kPoints);
        if (edit == 0) {
            filed.push_back(0);
            failed += d->fileSegment(d->grid().segments[at], &filed.back()) != 0;
        } else {
            failed += (edit == 1 ? B0CEE2(&d->figures()[at], 1) : B0CEE4(&d->figures()[at], 1, 1, there)) != 0;
            edited = at;
        }
        state.ResumeTiming();
        pick(at);
        ++k;
    }
    // The drawing as it was, for the next items.
    undo();
    if (!filed.empty()) failed += B0CEE2(filed.data(), static_cast<int32_t>(filed.size())) != 0;
    state.counters["found"] = found;
    state.counters["failed"] = failed;
}

// The first pick after a change that leaves the window's boxes as they
// are (range 2): 0 a key set of no window made and released, 1 another
// window opened over the drawing and closed (its index and sets released).
// The change is untimed; refills counts the fills it caused.
void BM_PickAfterRelease(benchmark::State& state)
{
    kvbench::GridDrawing* d = drawing(state, static_cast<int32_t>(state.range(0)));
    if (!d) return;
    const int32_t w = windowOf(state);
    int32_t keys[100], found = 0, k = 0, failed = 0;
    auto pick = [&](size_t i) {
        const auto p = viewMiddle(d->grid(), i, w);
        aqSnapBuffer()->length = 0;
        aqgpik(w, p.data(), 1, 100, keys, &found);
    };
    const int32_t fills = kvview::boxCacheReads();
    for (auto _ : state) {
        state.PauseTiming();
        if (state.range(2) == 0) {
            pick(spread(d->grid(), k + 1));
            KeySetNo set = 0;
            failed += alkga(&set) != 0 || aoIdxCreate(set, 2) != 0;
            aoIdxRelease(set);
        } else {
            constexpr int32_t kOther = 3;
            const int32_t rect[4] = {0, 300, 400, 0};
            failed += awCreateWinDefault(kOther, 1, rect, 100) != 0 || B0SKHJ(kOther) != 0;
            pick(spread(d->grid(), k + 1));
            failed += awDeleteWin(kOther) != 0;
        }
        state.ResumeTiming();
        pick(spread(d->grid(), k++ % kPoints));
    }
    state.counters["refills"] = kvview::boxCacheReads() - fills;
    state.counters["found"] = found;
    state.counters["failed"] = failed;
}

// Picks after a long run of filings with no refill between them: a pick
// fills the window's box buffer, then range 2 segments (1,000 or 16,000)
// are filed one by one over the grid, untimed, and each pick after them is
// timed (the first one, which copies the buffer for the pick, as the
// counter first_ms; refills counts the fills, 0 when the buffer was kept).
// The segments filed are deleted after the item.
void BM_PickAfterFilings(benchmark::State& state)
{
    kvbench::GridDrawing* d = drawing(state, static_cast<int32_t>(state.range(0)));
    if (!d) return;
    const int32_t w = windowOf(state);
    int32_t keys[100], found = 0, k = 0, failed = 0;
    auto pick = [&](size_t i) {
        const auto p = viewMiddle(d->grid(), i, w);
        aqSnapBuffer()->length = 0;
        aqgpik(w, p.data(), 1, 100, keys, &found);
    };
    pick(spread(d->grid(), 0));
    const int32_t fills = kvview::boxCacheReads();
    std::vector<int32_t> filed(static_cast<size_t>(state.range(2)));
    for (size_t i = 0; i < filed.size(); ++i)
        failed += d->fileSegment(d->grid().segments[spread(d->grid(), static_cast<int32_t>(i))], &filed[i]) != 0;
    const auto t = std::chrono::steady_clock::now();
    pick(spread(d->grid(), 1));
    state.counters["first_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    for (auto _ : state) pick(spread(d->grid(), k++ % kPoints));
    state.counters["refills"] = kvview::boxCacheReads() - fills;
    failed += B0CEE2(filed.data(), static_cast<int32_t>(filed.size())) != 0;
    state.counters["found"] = found;
    state.counters["failed"] = failed;
}

void BM_PickRtreePeer(benchmark::State& state)
{
    const kvtest::SegmentGrid g = kvtest::segmentGrid(static_cast<int32_t>(state.range(0)));
    const Tree tree = treeOf(g);
    const double a = std::min(g.cellWidth, g.cellHeight) / 50;
    std::vector<std::pair<Box, int32_t>> out;
    int32_t k = 0;
    for (auto _ : state) {
        const auto& s = g.segments[spread(g, k++ % kPoints)];
        const double x = (s.a[0] + s.b[0]) / 2, y = (s.a[1] + s.b[1]) / 2;
        out.clear();
        tree.query(bgi::intersects(Box(Point(x - a, y - a), Point(x + a, y + a))), std::back_inserter(out));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = static_cast<double>(out.size());
}

// A user's click of the edit command's select (編集|選択) on one figure
// after another: the pick, the last selection's highlight taken off (its
// damage repainted in every window) and the new one's drawn, presented
// as the command presents them. Range 1: 0 the plan, 1 the axonometric,
// 2 a front elevation window opened for the item. Range 2 (elevation
// only): 1 the clicks go over figures clicked before (each point clicked
// once untimed first), whose measured shapes the pick kept.
void BM_Click(benchmark::State& state)
{
    kvbench::GridDrawing* d = drawing(state, static_cast<int32_t>(state.range(0)));
    if (!d) return;
    std::optional<Elevation> elevation;
    if (state.range(1) == 2) {
        elevation.emplace();
        if (!elevation->open()) return state.SkipWithError("no elevation window");
    }
    const int32_t w = state.range(1) == 2 ? Elevation::kWindow : windowOf(state);
    int32_t keys[100], found = 0, k = 0, missed = 0;
    // The time of each step, summed over the timed clicks.
    using Clock = std::chrono::steady_clock;
    std::array<Clock::duration, 4> steps{};
    const auto click = [&] {
        const auto p = viewMiddle(d->grid(), spread(d->grid(), k++ % kPoints), w);
        const auto t0 = Clock::now();
        aqSnapBuffer()->length = 0;
        aqgpik(w, p.data(), 1, 100, keys, &found);
        if (found < 1) ++missed;
        const auto t1 = Clock::now();
        b0SelClear();
        const auto t2 = Clock::now();
        b0SelAddKeys(keys, std::min(found, 1));
        const auto t3 = Clock::now();
        kvbench::GridDrawing::look();
        const auto t4 = Clock::now();
        steps[0] += t1 - t0;
        steps[1] += t2 - t1;
        steps[2] += t3 - t2;
        steps[3] += t4 - t3;
    };
    // The first click after the filing fills the buffers and indexes the
    // later ones read (PickAfterChange times that fill); untimed.
    click();
    // What one pick writes grows with the figures under the point (an
    // elevation seen edge-on has them all on one line): its records.
    int32_t records = 0;
    {
        const SnapStream* b = aqSnapBuffer();
        SnapRecordView r;
        for (int32_t at = 0; at < b->length; at += 1 + std::max(snapHigh(b->words[at]), 0))
            records += aqReadSnapRecord(b->words, b->length, at, &r) == 0;
    }
    if (state.range(2) == 1)
        for (int32_t i = 1; i < kPoints; ++i) click();
    missed = 0;
    steps = {};
    for (auto _ : state) click();
    b0SelClear();
    state.counters["missed"] = missed;
    state.counters["records"] = records;
    // The share of timed clicks that were the first on their point, whose
    // pick read the figures under it afresh (the rest measured the shapes
    // kept from then): it grows as the clicks slow, so a size's pick_us
    // mixes the two in its own proportion.
    const double timed = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["first_share"] =
        state.range(2) == 1 ? 0.0 : std::min<double>(static_cast<double>(kPoints - 1), timed) / timed;
    const char* names[4] = {"pick_us", "clear_us", "add_us", "look_us"};
    for (size_t i = 0; i < steps.size(); ++i)
        state.counters[names[i]] = std::chrono::duration<double, std::micro>(steps[i]).count() /
                                   static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// The cursor moves along the grid's diagonal in small steps.
void BM_CursorMove(benchmark::State& state)
{
    kvbench::GridDrawing* d = drawing(state, static_cast<int32_t>(state.range(0)));
    if (!d) return;
    const int32_t w = windowOf(state);
    const int32_t cs = a7CurrentCoordSystem();
    int32_t keys[100], found = 0, id = 0, code = 0, k = 0, snapped = 0;
    for (auto _ : state) {
        const double t = (k++ % 512) / 512.0;
        const double model[3] = {-3900 + 7800 * t, -2900 + 5800 * t, 0};
        double view[3], point[3];
        awModelToView(cs, model, 1, w, view);
        // The input loop's resets of every cycle: without them the trace
        // would gather every segment snapped so far and draw them all.
        aqSnapBuffer()->length = 0;
        SnapSettings[9] = 0;
        SnapReportIds[0] = SnapReportIds[1] = 0;
        aqgpik(w, view, 10, 100, keys, &found);
        aqSnapSearch(0, 0, w, nullptr, model, point, &id, &code);
        if (code != 0) {
            aqSnapFeedback(w, code, point);
            ++snapped;
        } else {
            aqFeedbackClear();
        }
        benchmark::DoNotOptimize(point);
    }
    state.counters["snapped"] = snapped;
}

void BM_CursorMoveRtreePeer(benchmark::State& state)
{
    const kvtest::SegmentGrid g = kvtest::segmentGrid(static_cast<int32_t>(state.range(0)));
    using Value = std::pair<Point, int32_t>;
    std::vector<Value> ends;
    for (size_t i = 0; i < g.segments.size(); ++i) {
        ends.emplace_back(Point(g.segments[i].a[0], g.segments[i].a[1]), static_cast<int32_t>(i));
        ends.emplace_back(Point(g.segments[i].b[0], g.segments[i].b[1]), static_cast<int32_t>(i));
    }
    const bgi::rtree<Value, bgi::quadratic<16>> tree(ends.begin(), ends.end());
    std::vector<Value> out;
    int32_t k = 0;
    for (auto _ : state) {
        const double t = (k++ % 512) / 512.0;
        out.clear();
        tree.query(bgi::nearest(Point(-3900 + 7800 * t, -2900 + 5800 * t), 1), std::back_inserter(out));
        benchmark::DoNotOptimize(out.data());
    }
}

// A box over 1/64 of the grid, off the origin.
constexpr double kAreaBox[6] = {-2000, -1500, 0, -1000, -750, 0};

void BM_AreaPick(benchmark::State& state)
{
    kvbench::GridDrawing* d = drawing(state, static_cast<int32_t>(state.range(0)));
    if (!d) return;
    const int32_t w = windowOf(state);
    std::vector<int32_t> numbers(d->figures().size());
    int32_t count = 0;
    for (auto _ : state) {
        b0bgetBox(2, w, kAreaBox, numbers.data(), static_cast<int32_t>(numbers.size()), &count);
        benchmark::DoNotOptimize(numbers.data());
    }
    state.counters["figures"] = count;
}

void BM_AreaPickRtreePeer(benchmark::State& state)
{
    const kvtest::SegmentGrid g = kvtest::segmentGrid(static_cast<int32_t>(state.range(0)));
    const Tree tree = treeOf(g);
    std::vector<int32_t> numbers;
    for (auto _ : state) {
        numbers.clear();
        tree.query(bgi::intersects(Box(Point(kAreaBox[0], kAreaBox[1]), Point(kAreaBox[3], kAreaBox[4]))),
                   boost::make_function_output_iterator(
                       [&](const std::pair<Box, int32_t>& v) { numbers.push_back(v.second); }));
        benchmark::DoNotOptimize(numbers.data());
    }
    state.counters["figures"] = static_cast<double>(numbers.size());
}

// Every figure split at its crossings inside a box over the whole plan
// view, as one undo step taken back (untimed) for the next run.
void BM_BoxSplit(benchmark::State& state)
{
    kvbench::GridDrawing* d = drawing(state, static_cast<int32_t>(state.range(0)));
    if (!d) return;
    const int32_t w = kvbench::GridDrawing::kPlan;
    const double corners[6] = {-4500, -3500, 0, 4500, 3500, 0};
    double view[6];
    awModelToView(a7CurrentCoordSystem(), corners, 2, w, view);
    const double box[6] = {std::min(view[0], view[3]), std::min(view[1], view[4]), std::min(view[2], view[5]),
                           std::max(view[0], view[3]), std::max(view[1], view[4]), std::max(view[2], view[5])};
    std::vector<int32_t> figures = d->figures();
    // Each crossing splits its two segments in two; one split makes at most
    // 20,000 figures, so it stops after 10,000 segments (at 64k).
    const size_t expected = figures.size() + std::min<size_t>(2 * d->grid().crossings.size(), 10000);
    std::vector<int32_t> after(2 * expected);
    int32_t made = 0;
    // The parts of the command as counters (ms): the undo step's opening,
    // the split, its closing, and the look at both windows (their swaps and
    // what the driver still draws).
    std::array<double, 4> parts{};
    using Clock = std::chrono::steady_clock;
    auto lap = [](Clock::time_point& t) {
        const Clock::time_point now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - t).count();
        t = now;
        return ms;
    };
    // The first two splits of a process are slower (the memory of their
    // pieces and displays still to be taken; the first look ~2 ms more);
    // the peer's repeated runs leave its own warm-up out of its median, so
    // these are left out too, once for each drawing size.
    static std::set<int32_t> warmed;
    if (warmed.insert(d->size()).second)
        for (int k = 0; k < 2; ++k) {
            undo_begin("split");
            const int32_t r = b0cut2(w, box, figures.data(), static_cast<int32_t>(figures.size()));
            undo_end_plain();
            kvbench::GridDrawing::look();
            undo_back(1);
            if (r != 0) return state.SkipWithError("the split failed");
        }
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        undo_begin("split");
        parts[0] += lap(t);
        const int32_t r = b0cut2(w, box, figures.data(), static_cast<int32_t>(figures.size()));
        parts[1] += lap(t);
        undo_end_plain();
        parts[2] += lap(t);
        kvbench::GridDrawing::look();
        parts[3] += lap(t);
        state.PauseTiming();
        b0bgetBox(2, w, corners, after.data(), static_cast<int32_t>(after.size()), &made);
        undo_back(1);
        state.ResumeTiming();
        if (r != 0) {
            state.SkipWithError("the split failed");
            break;
        }
        if (static_cast<size_t>(made) != expected) {
            state.SkipWithError(
                ("the split made " + std::to_string(made) + " figures, not " + std::to_string(expected)).c_str());
            break;
        }
    }
    state.counters["crossings"] = static_cast<double>(d->grid().crossings.size());
    state.counters["figures"] = made;
    const char* names[4] = {"begin_ms", "split_ms", "end_ms", "look_ms"};
    for (size_t i = 0; i < parts.size(); ++i)
        state.counters[names[i]] =
            benchmark::Counter(parts[i] / static_cast<double>(std::max<int64_t>(1, state.iterations())));
}

#ifdef KV_BENCH_CGAL
void BM_BoxSplitCgalPeer(benchmark::State& state)
{
    using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
    using Traits = CGAL::Arr_segment_traits_2<Kernel>;
    const kvtest::SegmentGrid g = kvtest::segmentGrid(static_cast<int32_t>(state.range(0)));
    std::vector<Traits::Curve_2> curves;
    for (const auto& s : g.segments)
        curves.emplace_back(Kernel::Point_2(s.a[0], s.a[1]), Kernel::Point_2(s.b[0], s.b[1]));
    std::vector<Traits::X_monotone_curve_2> pieces;
    for (auto _ : state) {
        pieces.clear();
        CGAL::compute_subcurves(curves.begin(), curves.end(), std::back_inserter(pieces));
        benchmark::DoNotOptimize(pieces.data());
    }
    state.counters["pieces"] = static_cast<double>(pieces.size());
}
#endif

// The PDF of the whole plan window as ファイル|PDF出力 writes it at the print
// panel's defaults (A3 landscape, 300 dpi: twelve JPEG bands), into the
// drawing's folder.
// Range 1: the rectangle printed, 1 the window, 3 three times its sides
// about its centre (the grid on the middle ninth of the page, two thirds of
// the tiles blank paper).
void BM_PdfOfView(benchmark::State& state)
{
    kvbench::GridDrawing* d = drawing(state, static_cast<int32_t>(state.range(0)));
    if (!d) return;
    const int32_t w = kvbench::GridDrawing::kPlan;
    brReloadPrintSettings();
    const std::string path = d->folder() + "/view.pdf";
    brSetPdfPath(path.c_str());
    const int32_t cw = kv::view::clientWidth(w), ch = kv::view::clientHeight(w);
    const auto k = static_cast<int32_t>(state.range(1));
    const int32_t rect[4] = {-(k - 1) * cw / 2, -(k - 1) * ch / 2, k * cw, k * ch};
    for (auto _ : state) {
        if (brPrintArea(w, nullptr, rect) != 0) {
            state.SkipWithError("the PDF job failed");
            break;
        }
    }
    brSetPdfPath("");
    std::error_code e;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, e));
    state.counters["blankTiles"] = kv::output::lastPrintJob().blankTiles;
    // KV_BENCH_KEEP_PDF=FOLDER keeps the page ("view-<n>[-<k>].pdf") to
    // compare the pictures of two builds.
    if (const char* keep = std::getenv("KV_BENCH_KEEP_PDF"); keep && *keep)
        std::filesystem::copy_file(path,
                                   std::string(keep) + "/view-" + std::to_string(state.range(0)) +
                                       (k == 1 ? "" : "-" + std::to_string(k)) + ".pdf",
                                   std::filesystem::copy_options::overwrite_existing, e);
}

#ifdef KV_BENCH_CAIRO
// The same segments on an A3 landscape page as cairo writes them into a PDF
// file: range 1 0 as vector strokes, 1 drawn into a 300 dpi picture placed
// on the page (as the bands are). The grid is fitted to the page as the
// window fits it.
void BM_PdfCairoPeer(benchmark::State& state)
{
    const kvtest::SegmentGrid g = kvtest::segmentGrid(static_cast<int32_t>(state.range(0)));
    const bool raster = state.range(1) == 1;
    constexpr double kPageW = 420 / 25.4 * 72, kPageH = 297 / 25.4 * 72;  // points
    const double scale =
        std::min(kPageW / (kvtest::SegmentGrid::kWidth * 1.1), kPageH / (kvtest::SegmentGrid::kHeight * 1.1));
    const std::string path = kvbench::GridDrawing::of(static_cast<int32_t>(state.range(0))).folder() + "/cairo.pdf";
    auto strokes = [&](cairo_t* cr, double unit) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 0.25 / 25.4 * 72 * unit);
        for (const kvtest::GridSegment& sg : g.segments) {
            cairo_move_to(cr, (kPageW / 2 + sg.a[0] * scale) * unit, (kPageH / 2 - sg.a[1] * scale) * unit);
            cairo_line_to(cr, (kPageW / 2 + sg.b[0] * scale) * unit, (kPageH / 2 - sg.b[1] * scale) * unit);
            cairo_stroke(cr);
        }
    };
    for (auto _ : state) {
        cairo_surface_t* pdf = cairo_pdf_surface_create(path.c_str(), kPageW, kPageH);
        cairo_t* cr = cairo_create(pdf);
        if (raster) {
            const double unit = 300.0 / 72;
            cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kPageW * unit),
                                                                static_cast<int>(kPageH * unit));
            cairo_t* ci = cairo_create(image);
            cairo_set_source_rgb(ci, 1, 1, 1);
            cairo_paint(ci);
            strokes(ci, unit);
            cairo_destroy(ci);
            cairo_scale(cr, 1 / unit, 1 / unit);
            cairo_set_source_surface(cr, image, 0, 0);
            cairo_paint(cr);
            cairo_surface_destroy(image);
        } else {
            strokes(cr, 1);
        }
        cairo_show_page(cr);
        cairo_destroy(cr);
        cairo_surface_finish(pdf);
        const bool ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(pdf);
        if (!ok) {
            state.SkipWithError("cairo failed");
            break;
        }
    }
    std::error_code e;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, e));
}
#endif

void BM_FileOneByOne(benchmark::State& state)
{
    kvbench::GridDrawing* d = drawing(state, static_cast<int32_t>(state.range(0)));
    if (!d) return;
    for (auto _ : state) {
        state.PauseTiming();
        d->deleteAll();
        state.ResumeTiming();
        if (!d->fileAll()) {
            state.SkipWithError("a segment was refused");
            break;
        }
        kvbench::GridDrawing::look();
    }
    // The time of one filing (s): about the same on every row while each
    // filing costs O(log n); four times as much a row up is a filing that
    // moves the whole buffer.
    state.counters["per_figure"] =
        benchmark::Counter(static_cast<double>(d->figures().size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A long session's costs beside a fresh one's: select all, move all and
// undo, and the area pick, timed on the thread's CPU clock in the drawing
// as filed, then again after range 1 rounds of deleting every figure and
// filing them again, each round with a move of everything undone (as a
// session of edits leaves the drawing's files). Counters: the first and
// the last round's times.
void BM_LongSession(benchmark::State& state)
{
    kvbench::GridDrawing* d = drawing(state, static_cast<int32_t>(state.range(0)));
    if (!d) return;
    const auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return 1e3 * double(t.tv_sec) + 1e-6 * double(t.tv_nsec);
    };
    const double step[3] = {10, 0, 0};
    // Select all, move all, clear, undo: its time (ms); the area pick's (us).
    const auto selectMoveUndo = [&] {
        std::vector<int32_t> figures = d->figures();
        const double t = cpuMs();
        b0SelAddKeys(figures.data(), static_cast<int32_t>(figures.size()));
        undo_begin("move");
        B0CEE4(figures.data(), static_cast<int32_t>(figures.size()), 1, step);
        undo_end_plain();
        b0SelClear();
        undo_back(1);
        kvbench::GridDrawing::look();
        return cpuMs() - t;
    };
    const auto areaPick = [&] {
        std::vector<int32_t> numbers(d->figures().size());
        int32_t count = 0;
        const double t = cpuMs();
        for (int k = 0; k < 1000; ++k)
            b0bgetBox(2, kvbench::GridDrawing::kPlan, kAreaBox, numbers.data(), static_cast<int32_t>(numbers.size()),
                      &count);
        return cpuMs() - t;  // 1000 picks: us a pick
    };
    for (auto _ : state) {
        state.counters["fresh_smu_ms"] = selectMoveUndo();
        state.counters["fresh_area_us"] = areaPick();
        double smu = 0, area = 0;
        for (int64_t round = 0; round < state.range(1); ++round) {
            d->deleteAll();
            if (!d->fileAll()) return state.SkipWithError("a segment was refused");
            smu = selectMoveUndo();
            area = areaPick();
        }
        state.counters["late_smu_ms"] = smu;
        state.counters["late_area_us"] = area;
    }
}

void BM_SelectMoveUndo(benchmark::State& state)
{
    kvbench::GridDrawing* d = drawing(state, static_cast<int32_t>(state.range(0)));
    if (!d) return;
    std::vector<int32_t> figures = d->figures();
    const double step[3] = {10, 0, 0};
    // The parts of a step as counters (ms): select, move, clear, undo.
    std::array<double, 4> parts{};
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        b0SelAddKeys(figures.data(), static_cast<int32_t>(figures.size()));
        kvbench::GridDrawing::look();
        parts[0] += since(t);
        t = Clock::now();
        undo_begin("move");
        const int32_t r = B0CEE4(figures.data(), static_cast<int32_t>(figures.size()), 1, step);
        undo_end_plain();
        kvbench::GridDrawing::look();
        parts[1] += since(t);
        t = Clock::now();
        b0SelClear();
        kvbench::GridDrawing::look();
        parts[2] += since(t);
        t = Clock::now();
        undo_back(1);
        kvbench::GridDrawing::look();
        parts[3] += since(t);
        if (r != 0) {
            state.SkipWithError("the move failed");
            break;
        }
    }
    const char* names[4] = {"select_ms", "move_ms", "clear_ms", "undo_ms"};
    for (size_t i = 0; i < parts.size(); ++i)
        state.counters[names[i]] =
            benchmark::Counter(parts[i] / static_cast<double>(std::max<int64_t>(1, state.iterations())));
}

}  // namespace

// Registered size by size, so that each drawing is filed once.
int main(int argc, char** argv)
{
    using benchmark::RegisterBenchmark;
#ifdef KV_BENCH_CGAL
    // Run first, in a process no drawing has touched yet.
    for (const int64_t n : {1000, 4000, 16000, 64000})
        RegisterBenchmark(("BoxSplitCgalPeerAlone/" + std::to_string(n)).c_str(), BM_BoxSplitCgalPeer)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
#endif
    for (const int64_t n : {1000, 4000, 16000, 64000}) {
        const std::string s = "/" + std::to_string(n);
        for (const int64_t w : {0, 1}) {
            const std::string sw = s + (w == 0 ? "/plan" : "/axonometric");
            // Each a median of many steps, whatever the command line's time:
            // a single one would time the first query's fill of the buffer.
            RegisterBenchmark(("Pick" + sw).c_str(), BM_Pick)
                ->Args({n, w})
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.2);
            RegisterBenchmark(("Click" + sw).c_str(), BM_Click)
                ->Args({n, w, 0})
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.2);
            RegisterBenchmark(("CursorMove" + sw).c_str(), BM_CursorMove)
                ->Args({n, w})
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.2);
            RegisterBenchmark(("AreaPick" + sw).c_str(), BM_AreaPick)
                ->Args({n, w})
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.2);
            RegisterBenchmark(("PickAfterChange" + sw).c_str(), BM_PickAfterChange)
                ->Args({n, w})
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.2);
            for (const int64_t edit : {0, 1, 2})
                RegisterBenchmark(("PickAfterEdit" + sw +
                                   (edit == 0   ? "/file"
                                    : edit == 1 ? "/delete"
                                                : "/move"))
                                      .c_str(),
                                  BM_PickAfterEdit)
                    ->Args({n, w, edit})
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(0.2);
            for (const int64_t change : {0, 1})
                RegisterBenchmark(("PickAfterRelease" + sw + (change == 0 ? "/set" : "/window")).c_str(),
                                  BM_PickAfterRelease)
                    ->Args({n, w, change})
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(change == 0 ? 200 : 5);
            for (const int64_t filings : {1000, 16000})
                RegisterBenchmark(("PickAfterEdit" + sw + "/filed" + std::to_string(filings)).c_str(),
                                  BM_PickAfterFilings)
                    ->Args({n, w, filings})
                    ->Unit(benchmark::kMicrosecond)
                    ->MinTime(0.2);
        }
        RegisterBenchmark(("Click" + s + "/elevation").c_str(), BM_Click)
            ->Args({n, 2, 0})
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        RegisterBenchmark(("Click" + s + "/elevation/again").c_str(), BM_Click)
            ->Args({n, 2, 1})
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        RegisterBenchmark(("PickRtreePeer" + s).c_str(), BM_PickRtreePeer)->Arg(n)->Unit(benchmark::kMicrosecond);
        RegisterBenchmark(("CursorMoveRtreePeer" + s).c_str(), BM_CursorMoveRtreePeer)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
        RegisterBenchmark(("AreaPickRtreePeer" + s).c_str(), BM_AreaPickRtreePeer)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
        // Filing first: deleting every figure after the undos of repeated
        // splits and moves of everything stops the program on a misuse of
        // the key lists' cell pool ("a0getn 1"), before these changes as
        // after them.
        RegisterBenchmark(("FileOneByOne" + s).c_str(), BM_FileOneByOne)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        RegisterBenchmark(("LongSession" + s).c_str(), BM_LongSession)
            ->Args({n, 6})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        RegisterBenchmark(("SelectMoveUndo" + s).c_str(), BM_SelectMoveUndo)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        RegisterBenchmark(("BoxSplit" + s).c_str(), BM_BoxSplit)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(1);
        RegisterBenchmark(("PdfOfView" + s).c_str(), BM_PdfOfView)->Args({n, 1})->Unit(benchmark::kMillisecond);
        RegisterBenchmark(("PdfOfViewProcessCpu" + s).c_str(), BM_PdfOfView)
            ->Args({n, 1})
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime();
        RegisterBenchmark(("PdfOfViewSparse" + s).c_str(), BM_PdfOfView)->Args({n, 3})->Unit(benchmark::kMillisecond);
        RegisterBenchmark(("PdfOfViewSparseProcessCpu" + s).c_str(), BM_PdfOfView)
            ->Args({n, 3})
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime();
#ifdef KV_BENCH_CAIRO
        RegisterBenchmark(("PdfCairoVectorPeer" + s).c_str(), BM_PdfCairoPeer)
            ->Args({n, 0})
            ->Unit(benchmark::kMillisecond);
        RegisterBenchmark(("PdfCairoRasterPeer" + s).c_str(), BM_PdfCairoPeer)
            ->Args({n, 1})
            ->Unit(benchmark::kMillisecond);
#endif
#ifdef KV_BENCH_CGAL
        RegisterBenchmark(("BoxSplitCgalPeer" + s).c_str(), BM_BoxSplitCgalPeer)->Arg(n)->Unit(benchmark::kMillisecond);
#endif
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
