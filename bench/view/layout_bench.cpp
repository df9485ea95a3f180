// Window layouts: the four-window layout built and undone 20 times (each
// build closes nothing, opens four windows and journals them; each undo
// deletes them from the journal) beside 80 bare awCreateWin / awDeleteWin
// pairs, the same number of windows made and deleted.
#include <benchmark/benchmark.h>

#include <vector>

#include "hlwad/stacks.h"
#include "kvui/headless.h"
#include "kvui/gl.h"
#include "view/create.h"
#include "view/fitzoom.h"
#include "view/journal.h"
#include "view/layout.h"
#include "view/services.h"
#include "view/strip2.h"
#include "view/table.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/glformat.h"
#include "window/glstate.h"
#include "window/tables.h"
#include "shell/api.h"
#include "view/winhooks.h"

namespace {

// Times opening and removing windows in a headless main frame, once as whole layouts and once as
// single windows. The undo hooks installed by start collect the journal of the current step in
// gStep, and the layout benchmark hands that to awundo to take the windows away again. Both
// benchmarks go through start, so they run with the same frame and hooks.
kvui::Hwnd gMain = nullptr;
std::vector<int32_t> gStep;
// Nesting level of undo steps; only the outermost begin empties gStep, so records of nested steps
// gather in one journal.
int32_t gDepth = 0;

// Resets the window system and the tables before creating the frame, so nothing from an earlier
// benchmark carries over into them. gMain stays null if the classes are not registered.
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
        myCreateFrame(&gMain, 0, 0, 1200, 900, -1, 1, 1, 1, 1, 0, 0);
    ViewServices s{};
    {
        // Starts from the hooks in force and changes one, so the others keep their values; the
        // shell table below is handled the same way.
        kv::view::DrawingHooks drawing = kv::view::drawingHooks();
        drawing.drawingOpen = []() -> int32_t { return 1; };
        kv::view::setDrawingHooks(&drawing);
    }
    s.windowReserved = [](int32_t) -> int32_t { return 0; };
    ShellApi undoSteps = kv::shell::api();
    undoSteps.undoBegin = [](const char*) -> int32_t {
        if (gDepth++ == 0) gStep.clear();
        return 0;
    };
    undoSteps.undoEnd = []() -> int32_t { return --gDepth, 0; };
    undoSteps.undoAbort = []() -> int32_t { return --gDepth, 0; };
    s.undoJournalWindow = [](int32_t kind, const int32_t* words, int32_t n) -> int32_t {
        // Each record is kind, count, words, count: kind 5 with words 8 and 9 would be stored as
        // 5, 2, 8, 9, 2.
        gStep.push_back(kind);
        gStep.push_back(n);
        gStep.insert(gStep.end(), words, words + n);
        gStep.push_back(n);
        return 0;
    };
    kv::lateTable<ShellApi>().install(&undoSteps);
    awSetViewServices(&s);
    awUpdateClientRect();
}

void BM_FourWindowLayoutBuiltAndUndone(benchmark::State& state)
{
    start();
    for (auto _ : state) {
        for (int k = 0; k < 20; ++k) {
            int32_t wins[4] = {}, e = 0, v = 0;
            if (awBuildLayoutPlain(10000, wins, &e, &v) != 0) {
                state.SkipWithError("layout not made");
                return;
            }
            // Has to run before the next build, whose outermost begin clears gStep.
            awundo(1, gStep.data(), static_cast<int32_t>(gStep.size()));
        }
    }
    kv::view::resetAll();
}
BENCHMARK(BM_FourWindowLayoutBuiltAndUndone)->Unit(benchmark::kMillisecond);

void BM_BareCreateDeletePairs(benchmark::State& state)
{
    start();
    const int32_t rect[4] = {4, 396, 596, 4};
    for (auto _ : state) {
        // 80 pairs match the 20 layouts of four windows. Deleting at once frees window 1 for the
        // next creation.
        for (int k = 0; k < 80; ++k) {
            if (awCreateWin(1, 1, rect, 200, 1) != 0) {
                state.SkipWithError("window not made");
                return;
            }
            awDeleteWin(1);
        }
    }
    kv::view::resetAll();
}
BENCHMARK(BM_BareCreateDeletePairs)->Unit(benchmark::kMillisecond);

}  // namespace
