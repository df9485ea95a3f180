// The screen toolkit's sub-windows, headless: repainting a pane that shows a
// 40 x 30 grid of cell texts, hit tests of points against a pane of fields
// (grid and list), and opening, showing and closing a dialog of 20 panes.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/pool.h"
#include "hlwad/stacks.h"
#include "toolkit_setup.h"
#include "kvtest/scratchdb.h"
#include "kvtest/tablecolours.h"
#include "kvui/headless.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/tables.h"

namespace {

using kvbench::Toolkit;


// Times painting, hit testing and the open-show-close cycle on sub-windows defined in code. Each
// benchmark first creates a Toolkit, which stays alive throughout, then defines window 40 from the
// outside in: window, panes, then fields or controls, then cell texts. Later calls find these
// parts again by the same numbers, and only the repeated operation is timed.
void RepaintGridOfCellTexts(benchmark::State& state) {
    Toolkit toolkit;
    bxDefineWindow(40, 10, 40, 820, 640);
    bxSetWindowStyle(40, 3, 0, 1, 0, 0);
    bxDefinePane(40, 1, 1, 0, 0, 820, 640);
    // 40 columns and 30 rows of 20-pixel cells fill the 800 x 600 field exactly.
    bxDefineField(40, 1, 1, 10, 10, 800, 600, 30, 40, 0, 0, 20, 20, 1);
    for (int32_t r = 1; r <= 30; ++r)
        for (int32_t c = 1; c <= 40; ++c) {
            char text[8];
            // The remainder keeps texts to three digits, well inside the buffer; row 24, column 40
            // gives 1000 and so "0".
            const int n = std::snprintf(text, sizeof text, "%d", (r * 40 + c) % 1000);
            bxddef(40, 1, 1, r, c, text, n, 1);
        }
    bxhdsp(40);
    for (auto _ : state) bxRedrawPane(40, 1);
    state.SetItemsProcessed(state.iterations() * 1200);
}
BENCHMARK(RepaintGridOfCellTexts)->Unit(benchmark::kMillisecond);

void HitTests(benchmark::State& state) {
    Toolkit toolkit;
    bxDefineWindow(40, 10, 40, 800, 600);
    bxDefinePane(40, 1, 1, 0, 0, 800, 600);
    // Fields start every 100 pixels but are 90 wide, leaving a 10-pixel gap after each.
    for (int32_t f = 1; f <= 8; ++f) bxDefineField(40, 1, f, 100 * (f - 1), 0, 90, 600, 30, 3, 0, 0, 30, 20, 1);
    int64_t hits = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < 1000000; ++i) {
            // Cleared for each point, so a field number from an earlier hit cannot be counted
            // again.
            int32_t f = 0, row = 0, column = 0;
            // The points repeat after 2,400 steps, and a tenth fall in the gaps: i = 13 gives (91,
            // 169).
            bxtrs6(40, 1, (i * 7) % 800, (i * 13) % 600, &f, &row, &column);
            hits += f != 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(HitTests)->Unit(benchmark::kMillisecond);

void OpenShowCloseTwentyPanes(benchmark::State& state) {
    Toolkit toolkit;
    bxDefineWindow(40, 10, 40, 800, 400);
    bxSetWindowStyle(40, 3, 0, 1, 0, 0);
    for (int32_t p = 1; p <= 20; ++p) {
        // Twenty panes of 40 pixels side by side fill the 800-pixel window, the last starting at
        // 760.
        const int32_t x = 40 * (p - 1);
        if (p % 2) {
            bxDefinePane(40, p, 1, x, 0, 40, 400);
            bxDefineField(40, p, 1, 0, 0, 40, 400, 20, 1, 0, 0, 40, 20, 1);
            bxddef(40, p, 1, 1, 1, "cell", 4, 1);
        } else {
            bxDefinePane(40, p, 2, x, 0, 40, 400);
            bxDefineControl(40, p, 1, 0, 0, 40, 20, 1, 1);
            bxDefineControl(40, p, 2, 0, 30, 40, 20, 3, 1);
        }
    }
    // The definition is built once; each pass closes the window again so that the next can open
    // it.
    for (auto _ : state) {
        bxOpenWindow(40);
        bxhdsp(40);
        bxCloseWindow(40);
    }
}
BENCHMARK(OpenShowCloseTwentyPanes)->Unit(benchmark::kMillisecond);

}  // namespace
