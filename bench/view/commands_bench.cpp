// The view commands' hot paths beside the plain loops they wrap:
//  - awbget gathering a window's outline over 100,000 element entries (69
//    groups, one batch of at most 1,454 each) beside a plain loop of the
//    same bounding-circle test over the same boxes;
//  - AWCLIP clipping a 100,000-point polyline that zigzags across a
//    400 x 300 picture beside a plain Liang-Barsky loop over its segments;
//  - awPlaneTransform of 1,000,000 points beside bare m_a6tr3n;
//  - 1,000 view-history steps back and forward on a 3D window beside the
//    bare exchange of the same view states, and awPanView of a 2D window
//    (display services on their defaults: no repaint cost).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwa6/transform.h"
#include "hlwad/stacks.h"
#include "view/history.h"
#include "view/keyset.h"
#include "view/placement.h"
#include "view/outline.h"
#include "view/table.h"
#include "view/workplane.h"

namespace {

constexpr int32_t kElements = 100000;
// 100,000 elements in groups of 1,454 make 68 full groups and a last one of 1,128.
constexpr int32_t kGroup = 1454;

// Sets up window 1 once per process. The benchmarks here share that window and its table entries,
// so a value that one of them changes is still there for the next unless it is put back.
void registerWindow()
{
    static bool done = false;
    if (done) return;
    done = true;
    m_adinit();
    kv::view::resetAll();
    ViewWinDesc desc;
    desc.kind = 3;
    desc.func = 1;
    desc.width = 400;
    desc.height = 300;
    // A made-up nonzero handle; no real window stands behind it.
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
    awRegisterWin(1, &desc);
    auto& t = kv::view::table();
    // Twelve numbers: the origin at zero, then the x, y and z axes, which here make the identity.
    t.viewFrame[0] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    t.viewExtents[0] = {0, 0, 1000, 1000};
    // 2 makes it a 2D window; BM_HistorySteps switches it to 3 for its run and back.
    t.viewOptions[0][1] = 2;
    awShowGrid = awShowAxes = 0;
}

// Boxes on a 2000 x 2000 field of which the view box is a quarter.
std::vector<std::array<float, 4>>& boxes()
{
    static std::vector<std::array<float, 4>> b;
    // Filled on the first call and shared afterwards, so the index and the plain loop test the
    // same boxes.
    if (b.empty()) {
        b.reserve(kElements);
        for (int32_t k = 0; k < kElements; ++k) {
            // k = 60 gives x = 2220 % 2000 = 220 and y = 5460 % 2000 = 1460. Both coordinates
            // repeat after 2,000 steps, so there are 2,000 distinct boxes, each used 50 times.
            const float x = static_cast<float>((k * 37) % 2000), y = static_cast<float>((k * 91) % 2000);
            b.push_back({x, y, x + 10, y + 10});
        }
    }
    return b;
}

// Builds two levels once: the window's set holds one record per group, and each of those names a
// set holding the group's element records. BM_OutlineGather walks both levels through awbget.
void buildIndex()
{
    static bool done = false;
    if (done) return;
    done = true;
    registerWindow();
    KeySetNo window = 0;
    alkga(&window);
    aoIdxCreate(window, 1);
    const auto& b = boxes();
    for (int32_t g = 0; g * kGroup < kElements; ++g) {
        KeySetNo elements = 0;
        alkga(&elements);
        aoIdxCreate(elements, 2);
        for (int32_t k = g * kGroup; k < std::min(kElements, (g + 1) * kGroup); ++k) {
            // Eleven words: the key, counted from 1, then the box as the raw bits of four floats;
            // the rest stay zero.
            int32_t rec[11] = {k + 1};
            std::memcpy(rec + 1, b[static_cast<size_t>(k)].data(), 16);
            // alkput takes the set number less one, while aoIdxCreate takes the number as alkga
            // gave it.
            alkput(elements - 1, rec[0], rec, "TO");
        }
        // The first word is the group's key, 1000 to 1068, and the last links to its element set.
        const int32_t group[5] = {1000 + g, 0, 2, 0, elements};
        alkput(window - 1, group[0], group, "TO");
    }
    aoIdxWinSetPut(1, window);
    // 69 group records of five words take 345, within the 500 given here.
    aoIdxWinSizePut(1, 5 * 100);
}

void BM_OutlineGather(benchmark::State& state)
{
    buildIndex();
    std::vector<double> buffer(300000);
    for (auto _ : state) {
        int32_t words = 0;
        awbget(1, buffer.data(), 300000, &words);
        benchmark::DoNotOptimize(words);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_OutlineGather)->Unit(benchmark::kMillisecond);

// The baseline for awbget: the circle around each box is tested against the view box, and nothing
// is gathered, only counted.
void BM_CircleTestLoop(benchmark::State& state)
{
    const auto& b = boxes();
    const double box[4] = {0, 0, 1000, 1000};
    for (auto _ : state) {
        int32_t shown = 0;
        for (const auto& e : b) {
            const double cx = (e[0] + e[2]) / 2.0, cy = (e[1] + e[3]) / 2.0;
            // Half the diagonal: a 10 x 10 box has r of about 7.07. A box at x = 1002 still
            // counts, since 1007 - 7.07 is below 1000, while one at x = 1003 is dropped although
            // its circle misses the edge by less than a unit.
            const double r = std::hypot(e[0] - cx, e[1] - cy);
            if (box[0] > cx + r || box[1] > cy + r || cx - r > box[2] || cy - r > box[3]) continue;
            ++shown;
        }
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_CircleTestLoop)->Unit(benchmark::kMillisecond);

constexpr int32_t kPoints = 100000;

// An 11-word head, a pair holding 10006 and the coordinate count, then x, y pairs from word 13 on.
// The x values run from -100 to 499 and the y values from -100 to 399, so the line leaves the 400
// x 300 picture on all four sides. Point 100 lies at (0, 200).
std::vector<int32_t> polylineRecord()
{
    std::vector<int32_t> r(11, 0);
    r[0] = 1;
    r[3] = -100, r[4] = -100, r[5] = 500, r[6] = 400;
    r[8] = 1;
    r.push_back(10006);
    r.push_back(2 * kPoints);
    for (int32_t k = 0; k < kPoints; ++k) {
        r.push_back(-100 + (k * 7) % 600);
        r.push_back(-100 + (k * 13) % 500);
    }
    // Counts the words after the head, 200,002, and so can be set only once the points are in.
    r[10] = static_cast<int32_t>(r.size()) - 11;
    return r;
}

void BM_OverlayClip(benchmark::State& state)
{
    registerWindow();
    const std::vector<int32_t> source = polylineRecord();
    const auto capacity = static_cast<int32_t>(source.size() * 3);
    std::vector<int32_t> record(static_cast<size_t>(capacity));
    for (auto _ : state) {
        // Each iteration needs the unclipped record again, as AWCLIP is handed a writable buffer
        // and the address of its length. The copy is part of the measured time.
        std::copy(source.begin(), source.end(), record.begin());
        int32_t length = static_cast<int32_t>(source.size());
        benchmark::DoNotOptimize(AWCLIP(1, record.data(), capacity, &length));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_OverlayClip)->Unit(benchmark::kMillisecond);

// Liang-Barsky: 0 outside, else the clipped segment.
bool liangBarsky(double x0, double y0, double x1, double y1, double* out)
{
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    // One pair for each side: left, right, bottom, top. A negative p means that the segment runs
    // inward across that side, a positive one outward.
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0, 400 - x0, y0, 300 - y0};
    for (int k = 0; k < 4; ++k) {
        // Parallel to this side: a start point beyond it rules out the whole segment, otherwise
        // the side sets no limit.
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        // Entering sides raise t0 and leaving sides lower t1; once they cross, nothing is left
        // inside. From (-100, 50) to (100, 50) the left side gives t = -100 / -200 = 0.5 and the
        // right side 2.5, so the result runs from (0, 50) to (100, 50).
        if (p[k] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    out[0] = x0 + t0 * dx, out[1] = y0 + t0 * dy, out[2] = x0 + t1 * dx, out[3] = y0 + t1 * dy;
    return true;
}

void BM_LiangBarskyLoop(benchmark::State& state)
{
    const std::vector<int32_t> source = polylineRecord();
    // Every one of the 99,999 segments can write four values, 399,996 in all, and 400,026 places
    // are held.
    std::vector<int32_t> out(source.size() * 2);
    for (auto _ : state) {
        size_t at = 0;
        for (int32_t k = 0; k + 1 < kPoints; ++k) {
            // 13 skips the head and the pair before the points. Neighbouring segments share a
            // point, hence the step of two words.
            const int32_t* p = source.data() + 13 + 2 * k;
            double c[4];
            if (!liangBarsky(p[0], p[1], p[2], p[3], c)) continue;
            for (double v : c) out[at++] = static_cast<int32_t>(v);
        }
        benchmark::DoNotOptimize(at);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_LiangBarskyLoop)->Unit(benchmark::kMillisecond);

constexpr int32_t kTransformPoints = 1000000;

std::vector<double>& points()
{
    static std::vector<double> p;
    if (p.empty()) {
        p.resize(3 * static_cast<size_t>(kTransformPoints));
        for (size_t k = 0; k < p.size(); ++k) p[k] = static_cast<double>(k % 9973);
    }
    return p;
}

// Times awPlaneTransform on window 1's work plane, which is turned by 0.3 radians about z with its
// origin at (10, 20, 30).
void BM_PlaneTransform(benchmark::State& state)
{
    // Comes before the work plane is set, because its first call runs resetAll.
    registerWindow();
    const double c = std::cos(0.3), s = std::sin(0.3);
    kv::view::table().workPlane[0] = {10, 20, 30, c, s, 0, -s, c, 0, 0, 0, 1};
    const auto& p = points();
    std::vector<double> out(p.size());
    for (auto _ : state) {
        awPlaneTransform(1, 1, p.data(), kTransformPoints, 1, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransformPoints);
}
BENCHMARK(BM_PlaneTransform)->Unit(benchmark::kMillisecond);

void BM_BareTransform(benchmark::State& state)
{
    const double c = std::cos(0.3), s = std::sin(0.3);
    // The same twelve numbers as the work plane in BM_PlaneTransform; the two have to stay alike
    // for the comparison to hold.
    const double frame[12] = {10, 20, 30, c, s, 0, -s, c, 0, 0, 0, 1};
    const auto& p = points();
    std::vector<double> out(p.size());
    for (auto _ : state) {
        m_a6tr3n(frame, p.data(), kTransformPoints, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransformPoints);
}
BENCHMARK(BM_BareTransform)->Unit(benchmark::kMillisecond);

}  // namespace

void BM_HistorySteps(benchmark::State& state)
{
    registerWindow();
    auto& t = kv::view::table();
    t.viewOptions[0][1] = 3;
    t.viewScale[0] = 0.01;
    // The library may run this function several times, so the history is emptied before the ten
    // views are pushed again.
    awClearWinHistory(1);
    for (int k = 0; k < 10; ++k) {
        t.viewFrame[0][0] = k;
        awPushViewHistory(1);
    }
    for (auto _ : state) {
        // Five steps one way and five the other, 50 times over, so each round of ten ends where it
        // began. The two loops together make the 1,000 steps.
        for (int k = 0; k < 500; ++k) awViewHistoryStep(1, k % 10 < 5 ? 0 : 1);
        for (int k = 0; k < 500; ++k) awViewHistoryStep(1, k % 10 < 5 ? 0 : 1);
    }
    // Back to a 2D window, since registerWindow won't set it again for the benchmarks that follow.
    t.viewOptions[0][1] = 2;
}
BENCHMARK(BM_HistorySteps)->Unit(benchmark::kMicrosecond);

void BM_BareStateExchange(benchmark::State& state)
{
    registerWindow();
    auto& t = kv::view::table();
    std::array<kv::view::SavedView, 10> ring{};
    for (auto _ : state) {
        for (int k = 0; k < 1000; ++k) {
            kv::view::SavedView& slot = ring[static_cast<size_t>(k % 10)];
            // The state is copied out before the camera and target are overwritten, so the slot
            // receives the view as it was. Eight values are saved and two are loaded in each
            // exchange.
            const kv::view::SavedView kept{t.perspDistance[0], t.viewOptions[0][2], t.viewScale[0], t.planHeight[0],
                                           t.viewExtents[0],   t.viewFrame[0],      t.viewTarget[0], t.depthRange[0]};
            t.viewFrame[0] = slot.camera;
            t.viewTarget[0] = slot.target;
            slot = kept;
        }
        benchmark::DoNotOptimize(ring);
    }
}
BENCHMARK(BM_BareStateExchange)->Unit(benchmark::kMicrosecond);

void BM_PanView2D(benchmark::State& state)
{
    registerWindow();
    auto& t = kv::view::table();
    // Set here so that the result doesn't depend on whether BM_HistorySteps ran first.
    t.viewScale[0] = 0.01;
    int32_t dx = 1;
    for (auto _ : state) {
        awPanView(1, dx, -dx);
        // Alternates between one pixel step and its reverse, so the view doesn't wander however
        // many iterations are run.
        dx = -dx;
    }
}
BENCHMARK(BM_PanView2D)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
