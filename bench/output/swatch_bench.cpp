// A 64 x 64 colour swatch (a part picture's size) drawn 100 times through
// bigimg beside the clone of window 1, its capture and its release alone:
// the difference is the swatch's expansion, fitting and drawing.
#include <benchmark/benchmark.h>

#include <vector>

#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/render.h"
#include "graphics/services.h"
#include "graphics/shapes.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "output/offscreen.h"
#include "view/capture.h"
#include "view/clones.h"
#include "view/create.h"
#include "view/services.h"
#include "view/table.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/glformat.h"
#include "window/glstate.h"
#include "window/tables.h"
#include "view/winhooks.h"

namespace {

// Times two loops of 100 pictures each over the same headless window, so that one time can be
// subtracted from the other. start() resets the process-wide state and builds window 1; both
// benchmarks call it before their timed loop and clear the graphics services, the late table and
// the view state after it. One buffer of 64 x 64 = 4,096 doubles serves all pictures, so its
// allocation stays outside the timing.
constexpr int32_t kSize = 64;
constexpr int kPictures = 100;
kvui::Hwnd gMain = nullptr;

// Window 1 of a fresh headless main frame, with the expansion engine as the
// program starts it.
bool start()
{
    // Both benchmarks run in one process, so what the earlier one left in these modules is reset
    // before a new window is built.
    kvui::headless::reset();
    kvui::gl::testing::reset();
    myResetTables();
    myResetEventState();
    myResetMainRefs();
    m_adinit();
    ajwResetPixelFormats();
    ajwResetGlState();
    kv::view::resetAll();
    if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) return false;
    agResetEngine();
    agStartSolidGenerators();
    ajStartRenderer();
    // Entered on each start(), since both benchmarks end with install(nullptr) on this table.
    kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
    gMain = nullptr;
    if (myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr) == 1)
        myCreateFrame(&gMain, 0, 0, 900, 700, -1, 1, 1, 1, 1, 0, 0);
    // Static because awSetViewServices is given its address, which must stay valid after start()
    // returns.
    static ViewServices s{};
    s = ViewServices{};
    {
        kv::view::DrawingHooks drawing = kv::view::drawingHooks();
        drawing.drawingOpen = [] { return 1; };
        kv::view::setDrawingHooks(&drawing);
    }
    awSetViewServices(&s);
    // Entries 0 and 2 span 400 (10 to 410), entries 1 and 3 span 318 (328 down to 10).
    const int32_t rect[4] = {10, 10 + 300 + 18, 10 + 400, 10};
    return awCreateWinDefault(1, 1, rect, 100) == 0;
}

void BM_Swatch(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no window");
        return;
    }
    const int32_t rgb[3] = {200, 40, 40};
    std::vector<double> picture(kSize * kSize);
    for (auto _ : state)
        for (int k = 0; k < kPictures; ++k) {
            int32_t words = 0;
            if (bigimg(rgb, 0, kSize, kSize, picture.data(), static_cast<int32_t>(picture.size()), &words) != 0) {
                state.SkipWithError("no swatch");
                return;
            }
        }
    // Five iterations of 100 pictures count as 500 items, so the rate is per picture.
    state.SetItemsProcessed(state.iterations() * kPictures);
    setGraphicsServices(nullptr);
    kv::lateTable<GraphicsApi>().install(nullptr);
    kv::view::resetAll();
}
BENCHMARK(BM_Swatch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CloneCaptureRelease(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no window");
        return;
    }
    std::vector<double> picture(kSize * kSize);
    const int32_t rect[4] = {0, kSize, kSize, 0};
    for (auto _ : state)
        for (int k = 0; k < kPictures; ++k) {
            int32_t words = 0;
            // Each round clones into the same window number, 2, so the release below must come
            // before the next round. The capture runs only if the clone returned 0.
            if (awCloneWin(1, 2, rect) != 0 ||
                awCaptureWinBitmap(2, picture.data(), static_cast<int32_t>(picture.size()), &words) != 0) {
                state.SkipWithError("no clone");
                return;
            }
            awReleaseClone(2);
        }
    state.SetItemsProcessed(state.iterations() * kPictures);
    setGraphicsServices(nullptr);
    kv::lateTable<GraphicsApi>().install(nullptr);
    kv::view::resetAll();
}
BENCHMARK(BM_CloneCaptureRelease)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
