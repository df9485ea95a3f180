// The display journal's replay of one step of 10,000 records (hidden marks
// set and depths changed on 5,000 display records each, in one window of
// 100 elements with 100 records each), undone and redone, beside the full
// rebuild of the same window (aordw: every list and set dropped and the
// elements registered again, the registration here putting the same 10,000
// records back). The replay touches only what the step changed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/render.h"
#include "hlwad/stacks.h"
#include "kvtest/glpopup.h"
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "view/dispjournal.h"
#include "view/dispundo.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/partial.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/winindex.h"
#include "window/glservices.h"

namespace {
using namespace kvui;

constexpr int32_t kElements = 100, kRecords = 100;

int32_t bits(float f)
{
    int32_t i;
    std::memcpy(&i, &f, 4);
    return i;
}

void putRecords(KeySetNo set, int32_t element)
{
    std::vector<int32_t> r(11, 0);
    for (int32_t k = 0; k < kRecords; ++k) {
        r[0] = element * 1000 + k;
        r[6] = bits(1.0f);
        r[7] = 0x3;
        aoIdxPutOver(set, r.data(), 1);
    }
}

struct Window {
    Hwnd hwnd = nullptr;
    HDC dc = nullptr;
    HGLRC rc = nullptr;
    std::vector<int32_t> journal;
    Window()
    {
        headless::reset();
        m_adinit();
        kv::view::resetAll();
        kvview::keySetResetAll();
        ajwSetGlServices(nullptr);
        ajStartRenderer();
        kvtest::registerGlClass("UndoBench");
        kvtest::glPopup("UndoBench", 0, 800, 600, &hwnd, &dc);
        rc = wglCreateContext(dc);
        ViewWinDesc desc;
        desc.width = 800;
        desc.height = 600;
        desc.frame = desc.canvas = hwnd;
        desc.dc = dc;
        desc.context = rc;
        awRegisterWin(2, &desc);
        awCurWin = 2;
        awBuildProjection(2);
        ViewServices s{};
        // The registration puts each element's records back.
        s.registerCells = [](const int32_t*, int32_t, const int32_t* entries, int32_t n) -> int32_t {
            for (int32_t i = 0; i < n; ++i) putRecords(entries[5 * i + 4], entries[5 * i]);
            return 0;
        };
        s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        awSetViewServices(&s);
        awSelectGL(2, 0);
        aoOwnSetsForAll(1);
        for (int32_t e = 1; e <= kElements; ++e) {
            const int32_t in[4] = {100 + e, 0, 3, bits(0.65f)};
            int32_t set = 0;
            alect2(2, in, &set, 1);
            putRecords(set, 100 + e);
            // The step: half the records marked, the other half moved in depth.
            for (int32_t k = 0; k < kRecords; ++k) {
                const int32_t key = (100 + e) * 1000 + k;
                const std::vector<int32_t> rec =
                    k % 2 == 0 ? std::vector<int32_t>{23, 4, 2, 100 + e, key, 0, 4}
                               : std::vector<int32_t>{28, 4, 2, 100 + e, key, bits(2.0f), 4};
                journal.insert(journal.end(), rec.begin(), rec.end());
            }
        }
        aoOwnSetsForAll(0);
    }
    ~Window()
    {
        awSetViewServices(nullptr);
        kv::view::resetAll();
        kvview::keySetResetAll();
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(rc);
        ReleaseDC(hwnd, dc);
        headless::reset();
    }
};

void BM_UndoRedoTenThousandRecords(benchmark::State& state)
{
    Window w;
    for (auto _ : state) {
        aoundo(1, w.journal.data(), static_cast<int32_t>(w.journal.size()));
        aoundo(0, w.journal.data(), static_cast<int32_t>(w.journal.size()));
    }
    state.counters["records"] = static_cast<double>(kElements * kRecords);
}
BENCHMARK(BM_UndoRedoTenThousandRecords)->Unit(benchmark::kMillisecond);

void BM_FullRebuildSameWindow(benchmark::State& state)
{
    Window w;
    for (auto _ : state) {
        aordw(2);
        aordw(2);
    }
    state.counters["records"] = static_cast<double>(kElements * kRecords);
}
BENCHMARK(BM_FullRebuildSameWindow)->Unit(benchmark::kMillisecond);

}  // namespace
