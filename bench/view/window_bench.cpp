// View window creation and the window journal: creating and deleting a 3D
// view window (frame, canvas, device context, pixel format, its context and
// the drawing's two shared ones) beside the bare context pair
// ajwCreateContext / ajwDeleteContext on one canvas; replaying a window
// journal of 1,000 records each way.
#include <benchmark/benchmark.h>

#include <vector>

#include "hlwad/stacks.h"
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "view/create.h"
#include "view/fitzoom.h"
#include "view/journal.h"
#include "view/services.h"
#include "view/table.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/glformat.h"
#include "window/glstate.h"
#include "window/tables.h"

namespace {

kvui::Hwnd gMain = nullptr;

// A fresh headless main frame and an empty window table.
void start()
{
    kvui::headless::reset();
    kvui::gl::testing::reset();
    myResetTables();
    myResetEventState();
    myResetMainRefs();
    m_adinit();
    ajwResetPixelFormats();
    ajwResetGlState();
    kv::view::resetAll();
    gMain = nullptr;
    if (myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr) == 1)
        myCreateFrame(&gMain, 0, 0, 900, 700, -1, 1, 1, 1, 1, 0, 0);
    ViewServices s{};
    s.slotRootWindow = [](int32_t which) { return which == 0 ? 99 : 100; };
    awSetViewServices(&s);
}

void BM_CreateDelete3dWindow(benchmark::State& state)
{
    start();
    const int32_t rect[4] = {10, 10 + 300 + 18, 10 + 400, 10};
    for (auto _ : state) {
        if (awCreateWinDefault(1, 1, rect, 100) != 0) {
            state.SkipWithError("window not made");
            break;
        }
        awDeleteWin(1);
    }
    kv::view::resetAll();
}
BENCHMARK(BM_CreateDelete3dWindow)->Unit(benchmark::kMicrosecond);

void BM_BareContextPair(benchmark::State& state)
{
    start();
    kvui::Hwnd child = nullptr, canvas = nullptr;
    myCreateFrame(&child, 10, 10, 440, 360, kKindMdi, 1, 1, 1, 1, 0, 0);
    mySetCanvasNoBackBuffer(1);
    myCreateCanvas(child, &canvas, 0, 0, 400, 300, 1, 0, 0);
    kvui::HDC dc = canvas ? kvui::GetDC(canvas) : nullptr;
    if (!dc || ajwPixelFormatNew(dc) != 0) {
        state.SkipWithError("no canvas");
        return;
    }
    for (auto _ : state) {
        kvui::HGLRC context = nullptr;
        ajwCreateContext(dc, &context);
        benchmark::DoNotOptimize(context);
        ajwDeleteContext(context);
    }
    kvui::ReleaseDC(canvas, dc);
}
BENCHMARK(BM_BareContextPair)->Unit(benchmark::kMicrosecond);

// 1,000 records: partner links (kind 15) and clip swaps (kind 14) of one window.
void BM_Undo1000Records(benchmark::State& state)
{
    start();
    ViewWinDesc desc;
    desc.width = 400;
    desc.height = 300;
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x1000});
    awRegisterWin(1, &desc);
    std::vector<int32_t> words;
    for (int k = 0; k < 1000; ++k) {
        if (k % 2 == 0) {
            words.insert(words.end(), {15, 3, 1, 0, 2, 3});
        } else {
            words.insert(words.end(), {14, 10, 1, 1});
            for (int w = 0; w < 8; ++w) words.push_back(k + w);
            words.push_back(10);
        }
    }
    for (auto _ : state) {
        awundo(1, words.data(), static_cast<int32_t>(words.size()));
        awundo(2, words.data(), static_cast<int32_t>(words.size()));
    }
    state.SetItemsProcessed(state.iterations() * 2000);
    kv::view::resetAll();
}
BENCHMARK(BM_Undo1000Records)->Unit(benchmark::kMicrosecond);

}  // namespace
