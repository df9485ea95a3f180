// The attribute panel on headless windows laid out as the shipped sub-window
// 9: AR1SET (the rows of a record of 1,199 entries, then drawn) and
// arPanelDraw (the visible rows drawn from three scroll positions) beside
// building the same 1,199 row texts with snprintf in the same run; the CSV
// text of the attribute command for the same rows beside writing them to a
// file with fprintf.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "attributes/cache.h"
#include "attributes/command.h"
#include "attributes/items.h"
#include "attributes/panel.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "forms/defining.h"
#include "forms/install.h"
#include "forms/pool.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"
#include "kvui/winconst.h"
#include "window/frames.h"
#include "window/services.h"

namespace {

using kvbench::openDb;
using kvbench::root;
using kvbench::use;

constexpr int32_t kEntries = 1199;

struct Drawing {
    int32_t db = 0, element = 0, record = 0;
    std::vector<int32_t> items;
    Drawing()
    {
        m_adinit();
        m_a1SetSlotCount(20000);
        m_a2sdbver(1);
        const int32_t scratch = openDb(root() + "/scratch");
        const int32_t windows = openDb(root() + "/windows");
        db = openDb(root() + "/drawing");
        kv::attributes::setKeyFileDatabase(scratch);
        kv::attributes::start();
        bxSetWindowDatabase(windows);
        {
            BxWindowDbScope scope;
            if (bxEnsureWindowRoots() != 0) std::abort();
        }
        // Ten rows of 18 are 180 high; the extra 4 leaves 2 above and 2 below the fields, which
        // start at 2. h is then 184 and the window 204 with the 20 high pane on top. Across, the
        // panes of 20, 303 and 17 fill the width of 340.
        const int32_t n = 9, rows = 10, h = rows * 18 + 4;
        bxDefineWindow(n, 700, 160, 340, h + 20);
        bxSetWindowStyle(n, 3, 0, 1, 0, 0);
        bxDefinePane(n, 1, 1, 0, 0, 323, 20);
        bxDefineField(n, 1, 1, 0, 0, 323, 20, 1, 2, 0, 0, 150, 20, 4);
        bxDefinePane(n, 3, 1, 0, 20, 20, h);
        bxDefineField(n, 3, 1, 2, 2, 16, rows * 18, rows, 1, 0, 0, 16, 18, 4);
        bxDefinePane(n, 2, 1, 20, 20, 303, h);
        bxDefineField(n, 2, 1, 0, 2, 130, rows * 18, rows, 1, 0, 0, 130, 18, 4);
        bxDefineField(n, 2, 2, 132, 2, 170, rows * 18, rows, 1, 0, 0, 170, 18, 4);
        bxDefinePane(n, 4, 2, 323, 20, 17, h);
        bxDefineControl(n, 4, 1, 0, 0, 17, h, 11, 1);
        if (myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr) != 1) std::abort();
        kvui::Hwnd frame = nullptr;
        myCreateFrame(&frame, 0, 0, 1280, 1024, -1, 1, 1, 1, 1, 0, 0);
        if (!frame) std::abort();
        kvui::showWindow(frame, kvui::SW_SHOWNORMAL);
        bxInstallToolkitServices();
        // The drawing's database is selected once the windows are up, so the items and the record
        // below are made in it.
        use(db);
        // Ten items, integers and texts taking turns, each ~120 times.
        for (int32_t i = 0; i < 10; ++i) {
            const std::string name = "項目" + std::to_string(i);
            int32_t id = 0;
            if (artpvl(name.data(), int32_t(name.size()), i % 2 ? 4 : 1, &id) != 0 || id <= 0) std::abort();
            items.push_back(id);
        }
        if (m_a4ck(&element) != 0 || arGetOrMakeAttrRecord(element, &record) != 0) std::abort();
        for (int32_t k = 0; k < kEntries; ++k) {
            const int32_t id = items[size_t(k % 10)];
            char text[32];
            const int n2 = std::snprintf(text, sizeof text, "値%06d", k);
            // Ten is even, so k and k % 10 agree in parity and each value suits its item's type:
            // entry 23 goes to item 3, a text, and entry 24 to item 4, an integer. With an odd
            // number of items the two would fall out of step.
            if (k % 2 ? arpvlp(record, 1, id, 0, text, n2) != 0 : arpvlp(record, 1, id, 0, &k, 4) != 0) std::abort();
        }
        if (arPanelOpen(element, record) != 0) std::abort();
    }
};

Drawing& drawing()
{
    static Drawing d;
    use(d.db);
    return d;
}

void BM_AR1SET(benchmark::State& state)
{
    Drawing& d = drawing();
    for (auto _ : state) {
        if (AR1SET(d.element, d.record) != 0) std::abort();
        benchmark::DoNotOptimize(kv::attributes::panelState().panelCount);
    }
    // One row for each entry; any other count would mean that a different amount of work was
    // timed.
    if (kv::attributes::panelState().panelCount != kEntries) std::abort();
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}

void BM_arPanelDraw(benchmark::State& state)
{
    Drawing& d = drawing();
    // The rows are filled here, outside the timing, because a filter may run this benchmark
    // without BM_AR1SET before it.
    AR1SET(d.element, d.record);
    for (auto _ : state) {
        for (const int32_t scroll : {0, 600, 1190}) {
            kv::attributes::panelState().panelScroll = scroll;
            arPanelDraw(d.element, d.record);
        }
    }
    // An item here is one draw of the panel, three to an iteration, so the rate does not compare
    // with the row rates of the other benchmarks.
    state.SetItemsProcessed(int64_t(state.iterations()) * 3);
}

void BM_SnprintfRows(benchmark::State& state)
{
    // Kept across iterations, so assign reuses each string's storage and the baseline is mostly
    // formatting.
    std::vector<std::string> rows(kEntries);
    for (auto _ : state) {
        for (int32_t k = 0; k < kEntries; ++k) {
            char text[64];
            const int n = k % 2 ? std::snprintf(text, sizeof text, "項目%d 値%06d", k % 10, k)
                                : std::snprintf(text, sizeof text, "項目%d %20d", k % 10, k);
            rows[size_t(k)].assign(text, size_t(n));
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}

void BM_CsvText(benchmark::State& state)
{
    Drawing& d = drawing();
    std::vector<kv::attributes::CsvRow> rows;
    std::vector<int32_t> seen(10, 0);
    // The last field is the occurrence of the item within the record, counted from 1: k = 0 gives
    // item 0 its first, k = 10 its second, and the last, k = 1198, is the 120th of item 8.
    for (int32_t k = 0; k < kEntries; ++k) rows.push_back({d.record, d.items[size_t(k % 10)], ++seen[size_t(k % 10)]});
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = kv::attributes::arCsvText(rows);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // A floor of 11,990 bytes, ten to a row, catches a text that came out empty or cut far short.
    if (bytes < size_t(kEntries) * 10) std::abort();
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}

void BM_FprintfRows(benchmark::State& state)
{
    std::FILE* f = std::tmpfile();
    if (!f) std::abort();
    for (auto _ : state) {
        // Writing again from the start keeps the file at one iteration's length instead of growing
        // it with the iteration count.
        std::rewind(f);
        std::fprintf(f, "\"NAME\",\"DATA\"\r\n");
        for (int32_t k = 0; k < kEntries; ++k) {
            if (k % 2) std::fprintf(f, "\"項目%d\",\"値%06d\"\r\n", k % 10, k);
            else std::fprintf(f, "\"項目%d\",%d\r\n", k % 10, k);
        }
        // Without the flush the tail of the text would stay in the stdio buffer and fall outside
        // this iteration's time.
        std::fflush(f);
    }
    std::fclose(f);
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}

}  // namespace

BENCHMARK(BM_AR1SET);
BENCHMARK(BM_arPanelDraw);
BENCHMARK(BM_SnprintfRows);
BENCHMARK(BM_CsvText);
BENCHMARK(BM_FprintfRows);
