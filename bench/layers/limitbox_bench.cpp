// Display-limit boxes of one sheet view: 1000 user boxes added one by one
// to its view record (cwsbox: the record read whole, the automatic box
// looked for, the box block rebuilt and written back, each time) and the
// 1000 boxes read back (cwgboxRead), beside a plain vector append and copy
// of the same 7-word entries.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "db/modelinit.h"
#include "db/services.h"
#include "db/sheetunits.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"
#include "layers/limitbox.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/sheet.h"
#include "layers/sheetview.h"
#include "layers/viewrecord.h"

namespace {

constexpr int32_t kBoxes = 1000;

// Builds one sheet with one view, whose id is all the benchmarks need. The services, including the
// function for the kind roots, are set before B0INIT, and the group for the sheet is made after
// it.
struct Sheet {
    int32_t view = 0;
    Sheet()
    {
        m_adinit();
        kvbench::openDb(kvbench::root() + "/limitboxes");
        FigureServices f = kv::db::figureServices();
        f.newGroup = [](int32_t kind, const char* name, int32_t length, const double* values, int32_t* record) {
            return b0NewGroup(kind, 1, name, length, values, record);
        };
        f.newLayer = [](int32_t kind, const char* name, int32_t length, int32_t* record) {
            return b0NewLayer(kind, 1, name, length, record);
        };
        f.initKindRoots = [] {
            B0INITTwin();
            b0InitSheetSets();
        };
        f.currentKind = b0CurKind;
        kv::db::setFigureServices(&f);
        B0INIT();
        SheetUnitMode = 0;
        const double none[2] = {0, 0};
        int32_t sheet = 0;
        b0NewGroup(1, 0, "SHEET1", -1, none, &sheet);
        const double rect[4] = {0, 0, 100, 50};
        // cwcslyr fills in the view id that cwsysav then takes by value, so these two calls cannot
        // change places.
        cwcslyr(sheet, rect, 4, &view);
        cwsysav(sheet, rect, 1, 0.01, view);
    }
    // Only adds boxes and clears nothing. Both callers run cwcbox first, so that they start from
    // an emptied view and end with kBoxes boxes.
    void fill() const
    {
        for (int32_t k = 0; k < kBoxes; ++k) {
            // Three lower coordinates, then three upper ones. Box k is a unit cube from x = k to k
            // + 1, so box 2 runs from (2, 0, 0) to (3, 1, 1) and no two boxes are equal.
            const float box[6] = {float(k), 0, 0, float(k + 1), 1, 1};
            cwsbox(view, 1, box);
        }
    }
};

Sheet& sheet()
{
    static Sheet s;
    return s;
}

std::vector<int32_t> entry(int32_t k)
{
    // Seven 32-bit words: a leading 1, then the bit patterns of the six floats, copied rather than
    // converted to integers.
    std::vector<int32_t> e(7, 1);
    const float box[6] = {float(k), 0, 0, float(k + 1), 1, 1};
    std::memcpy(&e[1], box, sizeof box);
    return e;
}

void BM_cwsbox1000(benchmark::State& state)
{
    Sheet& s = sheet();
    for (auto _ : state) {
        state.PauseTiming();
        // The boxes of the previous iteration are taken out with the clock stopped; otherwise each
        // iteration would add to a longer record than the last.
        cwcbox(s.view);
        state.ResumeTiming();
        s.fill();
    }
    int32_t out[7], n = 0;
    // fill() ignores what cwsbox returns, so this read is the check that boxes arrived. The buffer
    // has room for one entry of seven words, hence the limit of 1.
    if (cwgboxRead(1, s.view, out, 1, &n) != 1) state.SkipWithError("boxes not added");
}
BENCHMARK(BM_cwsbox1000)->Unit(benchmark::kMillisecond);

void BM_VectorAppend1000(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<int32_t> boxes;
        for (int32_t k = 0; k < kBoxes; ++k) {
            // The small vector made for each entry is part of the measured time, as is the growth
            // of boxes, which reserves nothing.
            const std::vector<int32_t> e = entry(k);
            boxes.insert(boxes.end(), e.begin(), e.end());
        }
        benchmark::DoNotOptimize(boxes.data());
    }
}
BENCHMARK(BM_VectorAppend1000)->Unit(benchmark::kMillisecond);

void BM_cwgboxRead1000(benchmark::State& state)
{
    Sheet& s = sheet();
    cwcbox(s.view);
    s.fill();
    // Seven words for each of the 1000 boxes, 7000 in all, matching the limit of kBoxes given to
    // the read.
    std::vector<int32_t> out(7 * kBoxes);
    for (auto _ : state) {
        int32_t n = 0;
        cwgboxRead(1, s.view, out.data(), kBoxes, &n);
        if (n != kBoxes) state.SkipWithError("boxes not read");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_cwgboxRead1000)->Unit(benchmark::kMicrosecond);

void BM_VectorCopy1000(benchmark::State& state)
{
    std::vector<int32_t> boxes;
    for (int32_t k = 0; k < kBoxes; ++k) {
        const std::vector<int32_t> e = entry(k);
        boxes.insert(boxes.end(), e.begin(), e.end());
    }
    std::vector<int32_t> out(boxes.size());
    for (auto _ : state) {
        // 7000 words of four bytes, so 28,000 bytes are copied in each iteration.
        std::memcpy(out.data(), boxes.data(), 4 * boxes.size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_VectorCopy1000)->Unit(benchmark::kMicrosecond);

}  // namespace
