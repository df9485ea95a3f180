// A move notice of 10,000 segments shown in a headless plan window (the
// start-up bindings, a GL canvas of the headless backend): the record move,
// the redraw of every moved element's display list in the window and the
// reference upkeep, one undo step a move; beside the same notice while no
// window shows the cell.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cmdlang/programs.h"
#include "db/kindtables.h"
#include "edit/notice.h"
#include "edit/windows.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvui/gdi_window.h"
#include "kvui/headless.h"
#include "layers/lists.h"
#include "services.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/undo.h"
#include "view/table.h"
#include "window/frames.h"
#include "window/glformat.h"
#include "window/glservices.h"

namespace {

constexpr int32_t kElements = 10000;

double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}

// A plan window with a GL canvas in an MDI child of the main frame.
bool openPlan(int32_t n)
{
    static kvui::Hwnd main = nullptr;
    if (!main) {
        if (myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr) != 1) return false;
        myCreateFrame(&main, 0, 0, 900, 700, -1, 1, 1, 1, 1, 0, 0);
        if (!main) return false;
        kvui::showWindow(main, kvui::SW_SHOWNORMAL);
    }
    kvui::Hwnd child = nullptr;
    myCreateFrame(&child, 10, 10, 240, 180, kKindMdi, 1, 1, 1, 1, 0, 0);
    if (!child) return false;
    kvui::showWindow(child, kvui::SW_SHOWNORMAL);
    mySetCanvasNoBackBuffer(1);
    kvui::Hwnd canvas = nullptr;
    myCreateCanvas(child, &canvas, 0, 0, 200, 120, 1, 0, 0);
    if (!canvas) return false;
    kvui::showWindow(canvas, kvui::SW_SHOWNORMAL);
    kvui::HDC dc = kvui::GetDC(canvas);
    if (!dc || ajwPixelFormatNew(dc) != 0) return false;
    ViewWinDesc desc;
    desc.kind = 3;
    desc.func = 1;
    desc.width = 200;
    desc.height = 120;
    ajwCreateContext(dc, &desc.context);
    if (!desc.context) return false;
    desc.frame = child;
    desc.canvas = canvas;
    desc.dc = dc;
    if (awRegisterWin(n, &desc) != 0) return false;
    auto& t = kv::view::table();
    t.viewOptions[n - 1] = {1, 2, 3, 2, 1, 0, 0, 0, 0};
    t.viewFrame[n - 1] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    t.depthRange[n - 1] = {1e6, -1e6};
    t.viewExtents[n - 1] = {-100, -60, 100, 60};
    t.viewScale[n - 1] = 1;
    return true;
}

struct Drawing {
    bool ready = false, shown = false;
    std::vector<int32_t> keys;
};

// A new drawing with kElements segments in its current cell; shown asks for
// window 1 to register it (once: the window stays for the later runs).
Drawing& drawing(bool shown)
{
    static Drawing d;
    static const bool made = [] {
        m_adinit();
        klvstart::start();
        const std::string root = std::filesystem::temp_directory_path().string() + "/kv_register_bench";
        std::filesystem::create_directories(root + "/TMP");
        std::filesystem::create_directories(root + "/docs");
        const std::string temp = root + "/TMP/", docs = root + "/docs/";
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        b1SetConfigValue("DBSERVER", 8, docs.data(), static_cast<int32_t>(docs.size()));
        if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0 || acLoadProgramStore(KV_CMDLANG_STORE, -1) != 0)
            return false;
        if (b1NewDrawing() != 0) return false;
        for (int32_t i = 0; i < kElements; ++i) {
            const double y = -50 + (i % 100);
            std::vector<double> segment{ints(5, 6), -80.0 + (i / 100), y, 0, 80.0, y, 0};
            int32_t figure = 0;
            if (b0AddCurCellFigure(segment.data(), 7, &figure) != 0) return false;
            d.keys.push_back(m_a4gokk(figure));
        }
        return true;
    }();
    d.ready = made;
    if (made && shown && !d.shown) {
        d.shown = true;
        d.ready = openPlan(1);
        awCurWin = 1;
        b0SetLayerDispScope(0);
        if (d.ready) d.ready = B0SKHJ(1) == 0;
    }
    return d;
}

void moveNotice(benchmark::State& state, bool shown)
{
    Drawing& d = drawing(shown);
    if (!d.ready) {
        state.SkipWithError("the drawing could not be made");
        return;
    }
    const double step[3] = {0.001, 0, 0};
    for (auto _ : state) {
        undo_begin("移動");
        const int32_t r = b0ceMoved(d.keys.data(), kElements, 1, step);
        undo_end_plain();
        if (r != 0) {
            state.SkipWithError("the move notice failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_MoveNoticeShownInAWindow(benchmark::State& state) { moveNotice(state, true); }
void BM_MoveNoticeShownNowhere(benchmark::State& state) { moveNotice(state, false); }

BENCHMARK(BM_MoveNoticeShownNowhere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveNoticeShownInAWindow)->Unit(benchmark::kMillisecond);

}  // namespace
