// The cursor figure of an 800 x 600 view 48,000 units wide (crosshair with
// its ruler every 3,000 units and the label): awcus1 building the record
// list and drawing it onto the front buffer as model display's overlay list
// would (ajwDrawOverlay), beside a bare ajwDrawOverlay of the same records
// in the same run. The difference is what building the figure costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "graphics/render.h"
#include "hlwad/stacks.h"
#include "kvtest/glpopup.h"
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "view/cursor.h"
#include "view/glbind.h"
#include "view/overlayhooks.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/glservices.h"
#include "window/glstate.h"

namespace {
using namespace kvui;

constexpr int kWidth = 800, kHeight = 600;

// Holds the last figure handed to drawOverlay, so that the bare benchmark can replay exactly those
// records and both can report their length.
std::vector<double>& lastFigure()
{
    static std::vector<double> words;
    return words;
}

// Takes the place of the overlay list: it keeps a copy of the record block and draws it at once.
// Kinds other than 0 are refused with 1. The copy falls inside BM_CursorRuler's timing.
int32_t drawOverlay(int32_t n, const void* block, int32_t words, int32_t kind, int32_t* id)
{
    if (kind != 0) return 1;
    const auto* w = static_cast<const double*>(block);
    lastFigure().assign(w, w + words);
    awSelectGL(n, 0);
    // The block's length arrives in doubles, while ajwDrawOverlay counts 32-bit words, hence the
    // doubling.
    ajwDrawOverlay(0, 1, static_cast<const int32_t*>(block), 2 * words);
    *id = 1;
    return 0;
}

// Owns the window, device context and GL context for one benchmark. The constructor builds them in
// order of need: the window class, the popup with its device context, the GL context on that, then
// the registration as window 1.
struct View {
    Hwnd hwnd = nullptr;
    HDC dc = nullptr;
    HGLRC rc = nullptr;
    View()
    {
        headless::reset();
        m_adinit();
        kv::view::resetAll();
        ajwSetGlServices(nullptr);
        ajStartRenderer();
        kvtest::registerGlClass("CursorBench");
        kvtest::glPopup("CursorBench", 0, kWidth, kHeight, &hwnd, &dc);
        rc = wglCreateContext(dc);
        ViewWinDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.frame = desc.canvas = hwnd;
        desc.dc = dc;
        desc.context = rc;
        awRegisterWin(1, &desc);
        awCurWin = 1;
        // 48,000 units over 800 pixels and 36,000 over 600 both give 60 units to a pixel, so the
        // scale is equal in x and y. The extents are set ahead of awBuildProjection.
        kv::view::table().viewExtents[0] = {-24000, -18000, 24000, 18000};
        awBuildProjection(1);
        ViewServices s{};
        kv::view::OverlayHooks overlayDoubles{};
        s.cursorSettings = [](ViewCursorSettings* c) {
            *c = ViewCursorSettings{};
            // Comes after the defaults are assigned, which would otherwise overwrite it.
            c->ruler = 1;
        };
        overlayDoubles.overlayPut = drawOverlay;
        overlayDoubles.overlayAddWin = [](int32_t, const double*, int32_t, int32_t* id) -> int32_t {
            // The comma stores the id 2 and then returns 0. drawOverlay gives out 1, so the two
            // ids differ.
            return *id = 2, 0;
        };
        awSetViewServices(&s);
        kv::view::setOverlayHooks(&overlayDoubles);
        awSelectGL(1, 0);
    }
    ~View()
    {
        awCursorOverlayMode(0);
        awSetViewServices(nullptr);
        kv::view::resetAll();
        // The context is released before it is deleted, and the device context goes back while its
        // window is still there; the headless reset comes last.
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(rc);
        ReleaseDC(hwnd, dc);
        headless::reset();
    }
};

// Times awcus1 with the cursor at the middle pixel, (400, 300), which covers both building the
// records and drawing them through drawOverlay.
void BM_CursorRuler(benchmark::State& state)
{
    View view;
    awCursorOverlayMode(1);
    const int32_t pixel[2] = {kWidth / 2, kHeight / 2};
    for (auto _ : state) {
        if (awcus1(1, pixel) != 0) state.SkipWithError("awcus1 failed");
    }
    state.counters["words"] = static_cast<double>(lastFigure().size());
}
BENCHMARK(BM_CursorRuler)->Unit(benchmark::kMicrosecond);

void BM_BareOverlaySameRecords(benchmark::State& state)
{
    View view;
    awCursorOverlayMode(1);
    const int32_t pixel[2] = {kWidth / 2, kHeight / 2};
    if (awcus1(1, pixel) != 0) state.SkipWithError("awcus1 failed");
    // Taken after one awcus1 call has filled lastFigure. The loop draws this copy, so no building
    // is left in the timed part.
    const std::vector<double> figure = lastFigure();
    awSelectGL(1, 0);
    for (auto _ : state)
        ajwDrawOverlay(0, 1, reinterpret_cast<const int32_t*>(figure.data()), 2 * static_cast<int32_t>(figure.size()));
    // Reported by both benchmarks, so that equal counts show they drew figures of the same length.
    state.counters["words"] = static_cast<double>(figure.size());
}
BENCHMARK(BM_BareOverlaySameRecords)->Unit(benchmark::kMicrosecond);

}  // namespace

