// One click of the closed-loop trace on a floor plan of 1,984 wall segments
// and 16 door arcs (a 31 x 31 grid of rooms 3000 wide), the elements found
// by the box scan over the window's box buffer; beside the kernel's arrangement tracer over the
// same segments already split at their meetings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "edit/edithooks.h"
#include "figgen/hooks.h"
#include "figgen/loops.h"
#include "figgen/services.h"
#include "hlwa6/loop.h"
#include "hlwad/stacks.h"
#include "view/boxquery.h"

namespace {

using kv::db::makeHeader;

// Rooms along each side; the walls then lie on 32 lines in each direction and the plan is 93000
// wide.
constexpr int kCells = 31;
constexpr double kRoom = 3000;

// The four box values of elements[i] start at boxes[4 * i], so the two vectors must grow together.
// The segments vector holds the walls alone, four doubles each, for the kernel tracer.
struct Plan {
    std::vector<std::vector<double>> elements;
    std::vector<double> boxes;  // x0, y0, x1, y1
    std::vector<double> segments;
};
Plan gPlan;

// Starts from an empty Plan so that the second benchmark does not add to the first one's walls.
// Walls are cut at the grid crossings: 32 lines times 31 pieces times 2 directions gives 1984
// segments.
void makePlan()
{
    gPlan = Plan{};
    // Appends an element together with its box, which keeps the indices in step. The min and max
    // order the corners whichever way the element was drawn.
    auto add = [](std::vector<double> e, double x0, double y0, double x1, double y1) {
        gPlan.elements.push_back(std::move(e));
        gPlan.boxes.insert(gPlan.boxes.end(), {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
    };
    for (int i = 0; i <= kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            // For i = 0 and j = 0 this adds the walls (0, 0) to (3000, 0) and (0, 0) to (0, 3000).
            const double a = j * kRoom, b = (j + 1) * kRoom, c = i * kRoom;
            add({makeHeader(10005, 4), a, c, b, c}, a, c, b, c);
            add({makeHeader(10005, 4), c, a, c, b}, c, a, c, b);
            gPlan.segments.insert(gPlan.segments.end(), {a, c, b, c, c, a, c, b});
        }
    // Door swings inside some rooms, clear of the walls.
    for (int k = 0; k < 16; ++k) {
        // For k = 0 the centre is (2000, 1000) and the box spans 1200 to 2800 by 200 to 1800,
        // inside the first room. The box takes in the whole circle of radius 800, more than the
        // arc between the two end points needs.
        const double cx = (2 * k + 0.5) * kRoom / 1.0 + 500, cy = 1000 + (k % 4) * kRoom;
        add({makeHeader(10011, 8), cx + 800, cy, cx, cy + 800, cx, cy, 800, 0.5}, cx - 800, cy - 800, cx + 800,
            cy + 800);
    }
}

// Window 1's box buffer shows every element of the plan.
void show()
{
    std::vector<int32_t> records;
    for (size_t i = 0; i < gPlan.elements.size(); ++i) {
        // Eleven 32-bit words: the element number counted from 1, six floats and four zeros. The
        // floats are copied in as raw bits with memcpy, since a plain assignment would convert
        // them to integers.
        int32_t r[11] = {int32_t(i) + 1};
        const double* b = &gPlan.boxes[4 * i];
        const float box[6] = {float(b[0]), float(b[1]), 0, float(b[2]), float(b[3]), 0};
        std::memcpy(r + 1, box, sizeof box);
        records.insert(records.end(), r, r + 11);
    }
    // The last argument counts records, not words, hence the number of elements rather than
    // records.size().
    kvview::boxBufferLoad(1, 2, records.data(), int32_t(gPlan.elements.size()));
}

// Turns the number stored by show() back into an index by subtracting 1. It returns 1 when the
// element does not fit, leaving words unset.
int32_t expand(int32_t, int32_t number, double* buffer, int32_t capacity, int32_t* words, int32_t* state)
{
    const std::vector<double>& e = gPlan.elements[size_t(number) - 1];
    *state = 0;
    if (int32_t(e.size()) > capacity) return 1;
    std::copy(e.begin(), e.end(), buffer);
    *words = int32_t(e.size());
    return 0;
}

// Model, view and work plane coordinates are made identical, so the transforms are plain copies of
// 3 * n doubles and add little to the timing.
void install()
{
    kv::figgen::Hooks h{};
    h.windowKind = [](int32_t) { return int32_t{0}; };
    h.modelToView = [](int32_t, const double* p, int32_t n, double* out) {
        std::copy(p, p + 3 * n, out);
        return int32_t{0};
    };
    h.viewToModel = [](int32_t, const double* p, int32_t n, double* out) { std::copy(p, p + 3 * n, out); };
    h.workPlanePoint = [](int32_t, const double* p, int32_t n, double* out) {
        std::copy(p, p + 3 * n, out);
        return int32_t{0};
    };
    h.workPlane = [](int32_t, double* out) {
        const double w[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(w, w + 12, out);
    };
    kv::figgen::setHooks(&h);
    // Starts from the table now in force and replaces one entry, so the other box hooks keep their
    // behaviour.
    kv::edit::EditBoxHooks e = kv::edit::editBoxHooks();
    e.aozdpxSame = expand;
    kv::edit::setEditBoxHooks(&e);
}

// The order of the set-up matters: show() reads the boxes that makePlan() fills, and both the plan
// and the hooks must be in place before the first bgpol call.
void BM_LoopAroundAClick(benchmark::State& state)
{
    m_adinit();
    a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1);
    makePlan();
    install();
    show();
    std::vector<double> out(4000);
    // The centre of the room in column 15 and row 15, (46500, 46500), whose walls lie at 45000 and
    // 48000. The arcs are in the four lowest rows, so none lies in this room.
    const double p[3] = {15.5 * kRoom, 15.5 * kRoom, 0};
    for (auto _ : state) {
        int32_t words = 0;
        if (bgpol(1, p, out.data(), int32_t(out.size()), &words) != 0 || words == 0) {
            // SkipWithError does not leave a ranged for by itself, so the break is what stops the
            // run.
            state.SkipWithError("no loop");
            break;
        }
        benchmark::DoNotOptimize(words);
    }
    state.counters["elements"] = double(gPlan.elements.size());
    kv::figgen::setHooks(nullptr);
    apSetFigGenServices(nullptr);
    kv::edit::setEditBoxHooks(nullptr);
    m_adterm();
}
BENCHMARK(BM_LoopAroundAClick)->Unit(benchmark::kMicrosecond);

// Takes the walls without the arcs and has no click to start from, so it traces the loops of the
// whole grid where bgpol is asked for one.
void BM_KernelTracesEveryFaceOfTheSameSegments(benchmark::State& state)
{
    m_adinit();
    makePlan();
    const int32_t n = int32_t(gPlan.segments.size() / 4);
    // With n = 1984 there is room for 6952 points and 1984 loops. Points are stored as x, y pairs,
    // which is why the vector below is twice as long.
    const int32_t pointCapacity = 3 * n + 1000, loopCapacity = n;
    std::vector<double> points(2 * size_t(pointCapacity));
    std::vector<int32_t> counts(static_cast<size_t>(loopCapacity));
    int32_t loops = 0, total = 0;
    for (auto _ : state) {
        if (m_a6lstr(gPlan.segments.data(), n, points.data(), counts.data(), &loops, pointCapacity, loopCapacity,
                     &total) != 0) {
            state.SkipWithError("m_a6lstr failed");
            break;
        }
    }
    state.counters["segments"] = n;
    state.counters["loops"] = loops;
    m_adterm();
}
BENCHMARK(BM_KernelTracesEveryFaceOfTheSameSegments)->Unit(benchmark::kMicrosecond);

}  // namespace
