// The print preparation of a model window of 10,000 small faces (a display
// store of 10,000 element entries sorted by depth, each element looked up in
// the window's index and its record compiled into the print lists) beside
// one repaint of the same window, in the same run. Both draw each element
// through the same face drawer: the repaint through the element display
// hook, the preparation through the record drawing.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "hlwad/stacks.h"
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "output/printprep.h"
#include "output/printsettings.h"
#include "view/create.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/partial.h"
#include "view/register.h"
#include "view/repaint.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/glformat.h"
#include "window/glstate.h"
#include "window/tables.h"

namespace {

constexpr int32_t kFaces = 10000;
constexpr int32_t kFirstKey = 1000;
kvui::Hwnd gMain = nullptr;
int32_t gSet = 0;

void face(int32_t key)
{
    const int32_t i = key - kFirstKey;
    const double x = (i % 100) * 2.5, y = (i / 100) * 2.5;
    glBegin(GL_TRIANGLES);
    glVertex3d(x, y, 0);
    glVertex3d(x + 2, y, 0);
    glVertex3d(x, y + 2, 0);
    glEnd();
}

int32_t drawFace(int32_t, int32_t, int32_t key, double*, int32_t, double*, int32_t, double*, int32_t, float* box,
                 int32_t* flags)
{
    face(key);
    const int32_t i = key - kFirstKey;
    const float x = (i % 100) * 2.5f, y = (i / 100) * 2.5f;
    const float b[6] = {x, y, 0, x + 2, y + 2, 0};
    std::memcpy(box, b, sizeof b);
    *flags = 0x3;
    return 0;
}

// Window 1 of a fresh headless main frame with the faces built into its lists.
bool start()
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
    kvview::keySetResetAll();
    aoDisplayOptionsReset();
    gMain = nullptr;
    if (myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr) == 1)
        myCreateFrame(&gMain, 0, 0, 900, 700, -1, 1, 1, 1, 1, 0, 0);
    static ViewServices s{};
    s = ViewServices{};
    s.slotRootWindow = [](int32_t) { return 0; };
    s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
    kv::view::ElementHooks elements{};
    elements.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
        *list = 0;
        *words = 0;
        return 0;
    };
    elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 1; };
    kv::view::setElementHooks(&elements);
    awSetViewServices(&s);
    AoDisplayHooks h{};
    h.elemDisplay = drawFace;
    aoSetDisplayHooks(&h);
    const int32_t rect[4] = {10, 10 + 500 + 18, 10 + 800, 10};
    if (awCreateWinDefault(1, 1, rect, 100) != 0) return false;
    auto& t = kv::view::table();
    t.viewOptions[0][kv::view::kOptDisplay] = 3;
    aoOwnSetsForAll(1);
    float depth = 0.65f;
    int32_t in[4] = {700, 0, 3, 0};
    std::memcpy(&in[3], &depth, sizeof depth);
    if (alect2(1, in, &gSet, 1) != 0) return false;
    aoOwnSetsForAll(0);
    if (aoDispPrepare(700) != 0) return false;
    std::vector<int32_t> k(kFaces);
    std::iota(k.begin(), k.end(), kFirstKey);
    const std::vector<int32_t> owners(k.size(), 0);
    std::vector<int32_t> failed(k.size());
    int32_t n = 0;
    aoSetDpkdNested(1);
    const int32_t st = aodpkd(owners.data(), k.data(), kFaces, failed.data(), &n);
    aoSetDpkdNested(0);
    return st == 0;
}

void BM_PrintPrepare(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no window");
        return;
    }
    // The window is its own job window. Its faces as the box buffer lays a
    // window's elements out (an entry and one 11-word record each, depths
    // falling so that the order is a real sort), their records drawn by the
    // face drawer.
    std::vector<int32_t> words(static_cast<size_t>(kFaces) * (5 + 11), 0);
    const int32_t recStart = kFaces * 5 + 1;
    for (int32_t i = 0; i < kFaces; ++i) {
        const float depth = static_cast<float>(kFaces - i);
        int32_t d = 0;
        std::memcpy(&d, &depth, sizeof d);
        int32_t* e = &words[static_cast<size_t>(i) * 5];
        const int32_t p = recStart + i * 11;
        e[0] = kFirstKey + i, e[1] = p, e[2] = 2, e[3] = d, e[4] = 11;
        int32_t* r = &words[static_cast<size_t>(p) - 1];
        r[0] = kFirstKey + i, r[6] = d;
    }
    const kv::output::PrintStore store{words.data(), 1, kFaces * 5, recStart, recStart + kFaces * 11};
    auto& sv = kv::output::printServices();
    sv.buildStore = [](int32_t, int32_t, int32_t) { return 0; };
    sv.store = [&store] { return store; };
    sv.subViews = [](int32_t) { return std::vector<int32_t>{1}; };
    int64_t drawn = 0;
    sv.wire = [&drawn](int32_t, const int32_t* record) {
        face(record[0]);
        ++drawn;
        return 0;
    };
    sv.progressBegin = [](const char*, int32_t) { return 0; };
    sv.progressStep = [](int32_t) { return 0; };
    sv.progressEnd = [] {};
    kv::output::PrintJob job;
    job.method = 0;
    job.glWindow = 1;
    job.cloneWindow = 1;
    kv::output::PrintJobValues values(job);
    for (auto _ : state) {
        aoPrintPrepare(1, 1);
        glFinish();
    }
    if (drawn == 0) state.SkipWithError("nothing prepared");
    state.SetItemsProcessed(state.iterations() * kFaces);
    kv::output::resetPrintServices();
    kv::view::resetAll();
}
BENCHMARK(BM_PrintPrepare)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RepaintSameWindow(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        aoRepaint(1);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kFaces);
    kv::view::resetAll();
}
BENCHMARK(BM_RepaintSameWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
