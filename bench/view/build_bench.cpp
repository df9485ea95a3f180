// The display-list build and the window repaint on llvmpipe: aodpkd of
// 100,000 small faces (each element's geometry one triangle, drawn by the
// element display hook) beside bare glNewList / glBegin of the same faces;
// aoRepaint of those lists beside a bare glCallLists over them, in the same
// run and window; a pan of a 2D window showing 10,000 of them (the view
// moved, then repainted) beside the bare aoRepaint of the same window.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "hlwad/stacks.h"
#include "kvui/gdi_window.h"
#include "kvui/gl.h"
#include "kvui/headless.h"
#include "view/create.h"
#include "view/displayhooks.h"
#include "view/placement.h"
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

constexpr int32_t kFaces = 100000;
// Keys run from 1000 to 100,999. The bare benchmarks use the same numbers as GL list names.
constexpr int32_t kFirstKey = 1000;
kvui::Hwnd gMain = nullptr;
int32_t gSet = 0;

// The face of element key: a small triangle on a 400 x 250 grid.
void face(int32_t key)
{
    // Key 1401 gives i = 401, column 1 of row 1, so the corner lies at (2.5, 2.5). The division by
    // 400 is meant to be whole-numbered. Legs of 2 in cells of 2.5 keep neighbouring faces apart.
    const int32_t i = key - kFirstKey;
    const double x = (i % 400) * 2.5, y = (i / 400) * 2.5;
    glBegin(GL_TRIANGLES);
    glVertex3d(x, y, 0);
    glVertex3d(x + 2, y, 0);
    glVertex3d(x, y + 2, 0);
    glEnd();
}

// Called for an element's geometry: it issues the same GL calls as the bare benchmarks through
// face, then reports the bounding box. The position formula is repeated here in float, so a change
// to the grid has to be made in both functions.
int32_t drawFace(int32_t, int32_t, int32_t key, double*, int32_t, double*, int32_t, double*, int32_t, float* box,
                 int32_t* flags)
{
    face(key);
    const int32_t i = key - kFirstKey;
    const float x = (i % 400) * 2.5f, y = (i / 400) * 2.5f;
    // Lowest x, y, z, then highest x, y, z: key 1401 reports 2.5, 2.5, 0 and 4.5, 4.5, 0.
    const float b[6] = {x, y, 0, x + 2, y + 2, 0};
    std::memcpy(box, b, sizeof b);
    *flags = 0x3;
    return 0;
}

// A fresh headless main frame, window 1 and the parent entry 700 in it.
bool start()
{
    // The resets come first so that every benchmark starts from the same state; the hooks and
    // services are in place before the window is created, and the parent entry is made last
    // because it needs that window.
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
    ViewServices s{};
    s.slotRootWindow = [](int32_t) { return 0; };
    // Accepts each journal entry and drops it, so no journal is kept by this service.
    s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
    kv::view::ElementHooks elements{};
    // Answers with an empty colour list, zero words long, so the faces carry no colour data of
    // their own from here.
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
    // The table's arrays count from 0 while window numbers count from 1, so index 0 is window 1.
    t.viewOptions[0][kv::view::kOptDisplay] = 3;
    aoOwnSetsForAll(1);
    float depth = 0.65f;
    int32_t in[4] = {700, 0, 3, 0};
    // The last input word carries the float's bit pattern, not its value converted to an integer;
    // an assignment would have stored 0.
    std::memcpy(&in[3], &depth, sizeof depth);
    if (alect2(1, in, &gSet, 1) != 0) return false;
    aoOwnSetsForAll(0);
    // Prepares the entry 700 that alect2 has just created, so it can't move ahead of that call.
    return aoDispPrepare(700) == 0;
}

// Consecutive keys from kFirstKey: a count of 3 gives 1000, 1001, 1002.
std::vector<int32_t> keys(int32_t count = kFaces)
{
    std::vector<int32_t> k(static_cast<size_t>(count));
    std::iota(k.begin(), k.end(), kFirstKey);
    return k;
}

// Times aodpkd over all the faces in a single call. Each of the three iterations builds the same
// keys again, so the later ones run with lists from the earlier ones already present. The failed
// array has a place for every key.
void BM_BuildFaces(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no window");
        return;
    }
    const std::vector<int32_t> k = keys();
    const std::vector<int32_t> owners(k.size(), 0);
    std::vector<int32_t> failed(k.size());
    for (auto _ : state) {
        aoSetDpkdNested(1);  // no journal copy: the bench measures the build
        int32_t n = 0;
        if (aodpkd(owners.data(), k.data(), kFaces, failed.data(), &n) != 0) state.SkipWithError("build failed");
        aoSetDpkdNested(0);
        glFinish();
    }
    // Counted in faces here and in the bare benchmark, so that the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kFaces);
    kv::view::resetAll();
}
BENCHMARK(BM_BuildFaces)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same faces and the same window as BM_BuildFaces, but with one list opened and closed per
// face and no element bookkeeping.
void BM_BareListsOfFaces(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no window");
        return;
    }
    awMakeCurrent(1, 0);
    for (auto _ : state) {
        for (int32_t key = kFirstKey; key < kFirstKey + kFaces; ++key) {
            // GL_COMPILE records the face without drawing it. The names repeat in each iteration,
            // so from the second one on every list replaces an earlier one.
            kvui::gl::newList(static_cast<uint32_t>(key), GL_COMPILE);
            face(key);
            kvui::gl::endList();
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kFaces);
    kv::view::resetAll();
}
BENCHMARK(BM_BareListsOfFaces)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RepaintFaces(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no window");
        return;
    }
    const std::vector<int32_t> k = keys();
    const std::vector<int32_t> owners(k.size(), 0);
    std::vector<int32_t> failed(k.size());
    int32_t n = 0;
    // The lists are built once, before timing starts, with the nested switch on just for the build
    // as in BM_BuildFaces.
    aoSetDpkdNested(1);
    aodpkd(owners.data(), k.data(), kFaces, failed.data(), &n);
    aoSetDpkdNested(0);
    for (auto _ : state) {
        aoRepaint(1);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kFaces);
    kv::view::resetAll();
}
BENCHMARK(BM_RepaintFaces)->Unit(benchmark::kMillisecond)->Iterations(5);

// Lists are recorded directly under the face keys, which lets the key vector serve as the array of
// list names for ajwCallLists.
void BM_BareCallListsOfFaces(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no window");
        return;
    }
    awMakeCurrent(1, 0);
    for (int32_t key = kFirstKey; key < kFirstKey + kFaces; ++key) {
        kvui::gl::newList(static_cast<uint32_t>(key), GL_COMPILE);
        face(key);
        kvui::gl::endList();
    }
    const std::vector<int32_t> k = keys();
    for (auto _ : state) {
        // Clearing belongs to the timed part, so an iteration stands for a full frame and not just
        // the list calls.
        ajwClearBuffers();
        ajwCallLists(k.data(), kFaces);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kFaces);
    kv::view::resetAll();
}
BENCHMARK(BM_BareCallListsOfFaces)->Unit(benchmark::kMillisecond)->Iterations(5);

// count faces built into window 1's lists; false when there is no window.
bool buildShown(int32_t count)
{
    // Also false when the build itself reports an error. On success the window and lists stay in
    // place for the caller, who resets the view state when done.
    if (!start()) return false;
    const std::vector<int32_t> k = keys(count);
    const std::vector<int32_t> owners(k.size(), 0);
    std::vector<int32_t> failed(k.size());
    int32_t n = 0;
    aoSetDpkdNested(1);
    const int32_t st = aodpkd(owners.data(), k.data(), count, failed.data(), &n);
    // Switched back before the status is looked at, so a failed build doesn't leave it on.
    aoSetDpkdNested(0);
    return st == 0;
}

// Moves the view and repaints it in each iteration. The 10,000 faces of the registered argument
// fill the first 25 rows of the grid, 400 to a row.
void BM_PanShownFaces(benchmark::State& state)
{
    const int32_t count = static_cast<int32_t>(state.range(0));
    if (!buildShown(count)) {
        state.SkipWithError("no window");
        return;
    }
    int32_t dx = 7;
    for (auto _ : state) {
        awPanView(1, dx, -dx);
        aoRepaint(1);
        glFinish();
        // The direction flips each time, (7, -7) and then (-7, 7), so the view swings between two
        // places and the faces don't drift out of the window over the 20 iterations.
        dx = -dx;
    }
    state.SetItemsProcessed(state.iterations() * count);
    kv::view::resetAll();
}
BENCHMARK(BM_PanShownFaces)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same window and faces as BM_PanShownFaces with the view left alone; the gap between the two
// is what moving the view costs.
void BM_RepaintShownFaces(benchmark::State& state)
{
    const int32_t count = static_cast<int32_t>(state.range(0));
    if (!buildShown(count)) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        aoRepaint(1);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * count);
    kv::view::resetAll();
}
BENCHMARK(BM_RepaintShownFaces)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
