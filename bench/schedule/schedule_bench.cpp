// Schedule records:
//  - Entry lookup: ckGetEntry of the last of 1,000 property entries of 4
//    bytes in one data record (a walk over 6,002 words); beside it the same
//    walk over the words in memory.
//  - Figure times: ckMoveFigureTimes of a task linked to 10,000 element
//    records, each entry of their version sets rewritten; beside it the same
//    rewrite of 10,000 six-word entries in memory.
//  - Chart paint: ckPaint of a schedule of 1,000 rows of 10 bars each in a
//    window of 1920 x 400; beside it the bare fill of the same row and bar
//    rectangles into a pixel buffer of that size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/defining.h"
#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "hlwa4/recordlayer.h"
#include "kvtest/tablecolours.h"
#include "kvui/headless.h"
#include "schedule/chart.h"
#include "schedule/paint.h"
#include "schedule/start.h"
#include "schedule/window.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/services.h"

#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "kvtest/scratchdb.h"
#include "schedule/records.h"
#include "schedule/taskops.h"

namespace {

constexpr int32_t kEntries = 1000;
constexpr int32_t kFigures = 10000;

struct Drawing {
    kvtest::ScratchDatabases dbs;
    kvtest::ScratchDatabases::Db db = dbs.open("d");
};

void entryLookup(benchmark::State& state)
{
    Drawing drawing;
    int32_t task = 0;
    m_a4ck(&task);
    for (int32_t k = 1; k <= kEntries; ++k) ckPutEntry(task, k, &k, 4);
    for (auto _ : state) {
        int32_t value = 0, length = 0;
        benchmark::DoNotOptimize(ckGetEntry(task, kEntries, &value, 4, &length));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(entryLookup)->Unit(benchmark::kMicrosecond);

void entryLookupPlain(benchmark::State& state)
{
    std::vector<int32_t> words = {0, 0};
    for (int32_t k = 1; k <= kEntries; ++k) words.insert(words.end(), {k, 4, k});
    for (auto _ : state) {
        size_t p = 2;
        int32_t value = 0;
        while (p + 1 < words.size()) {
            if (words[p] == kEntries) {
                value = words[p + 2];
                break;
            }
            p += static_cast<size_t>((words[p + 1] + 3) / 4 + 2);
        }
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(entryLookupPlain)->Unit(benchmark::kMicrosecond);

void figureTimes(benchmark::State& state)
{
    m_adinit();
    Drawing drawing;
    int32_t task = 0;
    const int32_t times[2] = {100, 200};
    m_a4ck(&task);
    int32_t d = 0;
    m_a4cd(&d);
    m_a4pdn(d, 1, 2, times);
    m_a4l(task, kCkRelData, d, 0);
    std::vector<int32_t> figures(kFigures);
    for (int32_t& f : figures) {
        int32_t e = 0;
        m_a4ck(&e);
        m_a4cd(&f);
        m_a4l(e, kCkRelFigure, f, 0);
    }
    ckLinkFigures(task, figures.data(), kFigures);
    int32_t shift = 0;
    for (auto _ : state) {
        shift ^= 50;
        ckMoveFigureTimes(task, 100 + shift, 200 + shift);
    }
}
BENCHMARK(figureTimes)->Unit(benchmark::kMillisecond);

void figureTimesPlain(benchmark::State& state)
{
    std::vector<int32_t> entries;
    for (int32_t k = 0; k < kFigures; ++k) entries.insert(entries.end(), {100, 200, 100, 0, 7, k + 1});
    int32_t shift = 0;
    for (auto _ : state) {
        shift ^= 50;
        const int32_t start = 100 + shift, end = 200 + shift;
        for (size_t i = 0; i < entries.size(); i += 6) {
            int32_t* w = &entries[i];
            const int32_t oldStart = w[0], oldEnd = w[1];
            for (int k = 2; k <= 3; ++k) {
                if (k == 3 && w[k] == 0) continue;
                if (w[k] == oldStart) w[k] = start;
                else if (w[k] == oldEnd) w[k] = end;
            }
            w[0] = start;
            w[1] = end;
        }
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(figureTimesPlain)->Unit(benchmark::kMillisecond);

constexpr int32_t kRows = 1000, kBars = 10, kWidth = 1920, kHeight = 400;

// The drawing, a headless window system and sub-window 202 defined in a
// scratch window database, as the program has them once the window opens.
struct ChartWindow {
    Drawing drawing;
    kvtest::ScratchDatabases windows;
    kvtest::ScratchDatabases::Db windowDb = windows.open("window");
    ChartWindow()
    {
        m_adinit();
        kv::schedule::start();
        mySetWindowServices(nullptr);
        bxSetFormsServices(nullptr);
        bxSetWindowDatabase(windowDb.id);
        {
            BxWindowDbScope scope;
            bxEnsureWindowRoots();
            const std::vector<int32_t> none(kBxWindows, 0);
            m_a4pdn(bxWindowRoots().directory, 1, kBxWindows, none.data());
        }
        m_a4svcb(drawing.db.id);
        myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr);
        bxInstallToolkitServices();
        ajwSetPalette(1, "HYOCOL", &kvtest::kTableColours[0][0], 16);
        for (const int32_t font : {3, 4, 7}) bxDefineFont(font, "12ＭＳ ゴシック", 15);
        ckOpenSchedule(0);
        const int32_t schedule = ckCurrentSchedule();
        for (int32_t r = 0; r < kRows; ++r) {
            const std::string row = "行" + std::to_string(r + 1);
            int32_t rowRecord = 0;
            ckFindOrAddChild(schedule, row.data(), static_cast<int32_t>(row.size()), nullptr, 0, &rowRecord);
            for (int32_t b = 0; b < kBars; ++b) {
                const std::string task = "タスク" + std::to_string(b + 1);
                // Days from 1971-01-01, a bar of two days every three.
                const int32_t times[2] = {(b * 3 + r % 7) * 1440, (b * 3 + r % 7 + 2) * 1440};
                int32_t t = 0;
                ckFindOrAddChild(rowRecord, task.data(), static_cast<int32_t>(task.size()), times, 2, &t);
            }
        }
        ckhset();
        bxDefineWindow(202, 0, 0, kWidth, kHeight);
        bxSetWindowStyle(202, 1, 1, 1, 0, 0);
        ckViewState& v = ckView();
        v.unit = 3;
        v.perColumn = 1;
        ckLayoutWindow();
        bxhdsp(202);
        ckExtents();
        ckSetOrigin(v.scheduleStart);
        ckVisibleTimes();
        bxPaneHandle(202, 1, &pane);
        kvui::headless::composeWindow(pane);
    }
    ~ChartWindow()
    {
        bxCloseWindow(202);
        bxResetWindowPool();
        bxSetWindowDatabase(0);
        bxSetFormsServices(nullptr);
        mySetWindowServices(nullptr);
    }
    kvui::Hwnd pane = nullptr;
};

void chartPaint(benchmark::State& state)
{
    ChartWindow window;
    if (ckPaint() != 0) state.SkipWithError("the chart does not paint");
    kvui::updateWindow(window.pane);
    if (const char* keep = std::getenv("KV_BENCH_PICTURE"))
        kvui::headless::savePng(kvui::headless::composeWindow(window.pane), keep);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ckPaint());
        kvui::updateWindow(window.pane);
    }
}
BENCHMARK(chartPaint)->Unit(benchmark::kMillisecond);

// The same rows and bars filled into a bare buffer: a name cell and a
// band a row of 20 pixels down to the chart's height, each bar 2 days of
// 40-pixel columns long.
void chartPaintPlain(benchmark::State& state)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    auto fill = [&](int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
        for (int32_t j = std::max(y, 0); j < std::min(y + h, kHeight); ++j)
            std::fill_n(&pixels[static_cast<size_t>(j) * kWidth + std::max(x, 0)],
                        std::max(0, std::min(x + w, kWidth) - std::max(x, 0)), colour);
    };
    for (auto _ : state) {
        fill(0, 0, kWidth, kHeight, 0xFFFFFF);
        for (int32_t r = 0; r < kRows && r * 20 < kHeight; ++r) {
            fill(0, r * 20, 126, 19, 0xC0C0C0);
            for (int32_t b = 0; b < kBars; ++b) fill(126 + (b * 3 + r % 7) * 40, r * 20 + 4, 80, 12, 0x0000FF);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(chartPaintPlain)->Unit(benchmark::kMillisecond);

}  // namespace
