// The hidden-line pass driver on a plan window of prisms in ten rows (170,
// 1,670 and 16,670 prisms: 1k, 10k and 100k faces), beside the same rows'
// expansion alone (aozdpxSame per element, as the pass expands them), to
// show the pass's own cost: the whole pass, the rows made into the clone's
// index without the kernel, the expansion alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "drawgen_bench.h"
#include "db/figurewrite.h"
#include "db/relations.h"
#include "drawgen/driver.h"
#include "drawgen/pass.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/coordsys.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "graphics/services.h"
#include "graphics/shapes.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwad/stacks.h"
#include "kvtest/streambuilder.h"
#include "kvui/gdi_window.h"
#include "kvui/headless.h"
#include "solid/kinds.h"
#include "solid/services.h"
#include "view/boxcache.h"
#include "view/clones.h"
#include "view/elembox.h"
#include "view/hooks.h"
#include "view/hooks.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/repaint.h"
#include "view/services.h"
#include "view/table.h"
#include "view/viewgeom.h"
#include "window/frames.h"
#include "window/glformat.h"
#include "window/glservices.h"

namespace {

using namespace drawgenbench;

constexpr int32_t kRows = 10;
constexpr int32_t kSource = 1, kClone = 7;

int32_t bits(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// The pass's row arguments for the scene's cells: one cell a row, hidden,
// nothing kept in 3D, blank names.
struct Rows {
    std::vector<int32_t> counts = std::vector<int32_t>(kRows, 1), hidden = std::vector<int32_t>(kRows, 1),
                         keep = std::vector<int32_t>(kRows, 0), records = std::vector<int32_t>(kRows, 0);
    std::vector<char> names = std::vector<char>(40 * kRows, ' ');

    int32_t pass(const std::vector<int32_t>& cells, int32_t work)
    {
        return bzczdpr(kSource, 0, cells.data(), counts.data(), hidden.data(), keep.data(), names.data(), 40, kRows,
                       kClone, work, records.data());
    }
};

class Scene {
public:
    // The scene of n prisms (a multiple of kRows); the one of another size
    // is dropped first.
    static Scene& get(int32_t n)
    {
        static Scene s;
        if (s.started_ && s.prisms_ != n) s.build(n);
        return s;
    }
    bool ready() const { return ready_; }
    int32_t prisms() const { return prisms_; }
    const std::vector<int32_t>& cells() const { return cells_; }
    // A fresh work database for the next pass.
    int32_t freshWork()
    {
        if (work_ != 0) closeDb(work_);
        const std::string stem = dir_ + "/w" + std::to_string(++works_);
        std::filesystem::remove(stem + ".mst");
        std::filesystem::remove(stem + ".wrk");
        work_ = openDb(stem);
        int32_t previous = 0;
        m_a2xvcb(drawing_, &previous);
        return work_;
    }
    ~Scene()
    {
        std::error_code e;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, e);
    }

private:
    Scene()
    {
        m_adinit();
        ajwSetGlServices(nullptr);
        // The pass draws in an offscreen clone, whose frame the window
        // layer makes: the shell's screen toolkit is not set up here.
        kv::view::setFrameHooks(&kv::view::windowLayerFrames());
        if (!openWindow(kSource, 3, 1, 0)) return;
        if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return;
        bindEngine();
        dir_ = (std::filesystem::temp_directory_path() / ("kv_driver_bench." + std::to_string(getpid()))).string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        m_a1SetSlotCount(200);
        started_ = true;
    }

    // Rows of n / kRows prisms on a square grid, heights changing so that
    // they overlap their neighbours' tops.
    void build(int32_t n)
    {
        ready_ = false;
        prisms_ = n;
        cells_.clear();
        if (drawing_ != 0) {
            awClearWinDisplays(kSource);
            if (work_ != 0) closeDb(work_);
            closeDb(drawing_);
            work_ = drawing_ = 0;
        }
        drawing_ = openDb(dir_ + "/d" + std::to_string(n));
        if (drawing_ == 0) return;
        a7SetSkipCheck(1);
        const int32_t columns = static_cast<int32_t>(std::ceil(std::sqrt(double(n))));
        window(80.0 * columns + 100, 80.0 * ((n + columns - 1) / columns) + 100);
        for (int32_t r = 0; r < kRows; ++r) {
            int32_t cell = 0;
            m_a4ck(&cell);
            int32_t entry[5] = {cell, 4, 3, bits(0.65f), 0};
            if (alect3(kSource, entry, 1) != 0) return;
            for (int32_t k = 0; k < n / kRows; ++k) {
                const int32_t i = r * (n / kRows) + k;
                const double x = 80.0 * (i % columns), y = 80.0 * (i / columns), h = 100.0 + 37.0 * (i % 7);
                const int32_t figure = prism(cell, x, y, x + 100, y + 100, h);
                if (figure == 0) return;
                int32_t rec[11] = {figure};
                const float box[6] = {float(x), float(y), 0, float(x + 100), float(y + 100), float(h)};
                for (int j = 0; j < 6; ++j) rec[1 + j] = bits(box[j]);
                if (aoIdxPutOver(entry[4], rec, 1) != 0) return;
            }
            cells_.push_back(cell);
        }
        // One pass first, so that every benchmark meets the heap grown to the
        // buffers of an expansion (the expansion takes and zeroes two of
        // 200,000 words a call, whose cost otherwise follows the allocator).
        Rows rows;
        if (rows.pass(cells_, freshWork()) != 0) return;
        ready_ = true;
    }

    static void bindEngine()
    {
        ViewServices v = drawgenbench::bindEngine();
        v.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        awSetViewServices(&v);
    }

    // The plan window over the scene's extents (x1, y1 from -100, -100).
    static void window(double x1, double y1)
    {
        const size_t i = kSource - 1;
        auto& t = kv::view::table();
        t.viewOptions[i] = {1, 3, 3, 2, 1, 0, 0, 0, 0};
        t.viewFrame[i] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        t.depthRange[i] = {1e5, -1e5};
        t.viewExtents[i] = {-100, -100, x1, y1};
        t.viewScale[i] = 1;
        t.drawScale[i] = 1;
    }

    static int32_t prism(int32_t cell, double x0, double y0, double x1, double y1, double h)
    {
        using SB = kvtest::StreamBuilder;
        const std::vector<double> w0 = SB().set([&](SB& b) {
                                               b.faceN(25, 8, {x0, y0, h, x1, y0, h, x1, y1, h, x0, y1, h}, {0, 0, 1});
                                               b.faceN(25, 8, {x0, y0, 0, x0, y1, 0, x1, y1, 0, x1, y0, 0}, {0, 0, -1});
                                               b.faceN(25, 8, {x0, y0, 0, x1, y0, 0, x1, y0, h, x0, y0, h}, {0, -1, 0});
                                               b.faceN(25, 8, {x1, y0, 0, x1, y1, 0, x1, y1, h, x1, y0, h}, {1, 0, 0});
                                               b.faceN(25, 8, {x1, y1, 0, x0, y1, 0, x0, y1, h, x1, y1, h}, {0, 1, 0});
                                               b.faceN(25, 8, {x0, y1, 0, x0, y0, 0, x0, y0, h, x0, y1, h}, {-1, 0, 0});
                                           })
                                           .build();
        std::vector<double> w(w0.begin(), w0.end());
        int32_t figure = 0, owner = 0, position = 0;
        if (a7WriteFigure(&figure, w.data(), static_cast<int32_t>(w.size()), &position) != 0) return 0;
        if (m_a4ck(&owner) != 0) return 0;
        m_a4l(owner, 5, figure, 0);
        m_a4lh(cell, 4, owner, 1);
        return figure;
    }

    bool started_ = false, ready_ = false;
    int32_t prisms_ = 0;
    std::string dir_;
    int32_t drawing_ = 0, work_ = 0;
    int32_t works_ = 0;
    std::vector<int32_t> cells_;
};

// The scene of the state's size, or null with the error given.
Scene* sceneOf(benchmark::State& state)
{
    Scene& s = Scene::get(static_cast<int32_t>(state.range(0)));
    if (!s.ready()) {
        state.SkipWithError("no scene");
        return nullptr;
    }
    return &s;
}

void counters(benchmark::State& state, const Scene& s)
{
    state.counters["prisms"] = s.prisms();
    state.counters["faces"] = 6 * s.prisms();
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (const int64_t n : {170, 1670, 16670}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

void BM_HiddenLinePass(benchmark::State& state)
{
    Scene* s = sceneOf(state);
    if (!s) return;
    Rows rows;
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t work = s->freshWork();
        state.ResumeTiming();
        if (rows.pass(s->cells(), work) != 0) return state.SkipWithError("the pass failed");
    }
    state.counters["skipped"] = bzSkippedFigures;
    counters(state, *s);
}
BENCHMARK(BM_HiddenLinePass)->Apply(sizes);

// The rows made into a clone's index as the pass makes them, no kernel.
void BM_RowsOnly(benchmark::State& state)
{
    Scene* s = sceneOf(state);
    if (!s) return;
    const int32_t rect[4] = {0, 300, 400, 0};
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t work = s->freshWork();
        if (awCloneWin(kSource, kClone, rect) != 0 || aoGetDispBox(kSource, 3, nullptr) != 0)
            return state.SkipWithError("no clone");
        state.ResumeTiming();
        for (int32_t cell : s->cells()) {
            int32_t row = 0;
            if (bzzct2(kSource, &cell, 1, 1, 0, "R", 1, kClone, work, &row) != 0)
                return state.SkipWithError("a row failed");
        }
        state.PauseTiming();
        awReleaseClone(kClone);
        state.ResumeTiming();
    }
    counters(state, *s);
}
BENCHMARK(BM_RowsOnly)->Apply(sizes);

// Each element of the rows expanded for the window, nothing stored.
void BM_ExpansionAlone(benchmark::State& state)
{
    Scene* s = sceneOf(state);
    if (!s) return;
    if (aoGetDispBox(kSource, 3, nullptr) != 0) return state.SkipWithError("no fill");
    std::vector<double> out(225000);
    const int32_t saved = aoGetEvalForm();
    aoSetEvalForm(1);
    for (auto _ : state) {
        int64_t words = 0;
        for (int32_t cell : s->cells()) {
            int32_t ids[1000], n = 0, cursor = 0;
            do {
                aoCellElements(cell, ids, 1000, &n, &cursor);
                for (int32_t i = 0; i < n; ++i) {
                    int32_t more = 0;
                    do {
                        int32_t w = 0;
                        if (aozdpxSame(kSource, ids[i], out.data(), 225000, &w, &more) != 0)
                            return state.SkipWithError("an expansion failed");
                        words += w;
                    } while (more != 0);
                }
            } while (cursor != 0);
        }
        benchmark::DoNotOptimize(words);
    }
    aoSetEvalForm(saved);
    counters(state, *s);
}
BENCHMARK(BM_ExpansionAlone)->Apply(sizes);

}  // namespace
