// A drawing's screen of 100 windows holding 100,000 index entries (1,000 a
// window, one element each) with full view memory and work planes: saved
// into the drawing, and restored at open (the window core's and the model
// display's own work left to their neutral entries).
#include <benchmark/benchmark.h>

#include "scratch_session.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/screenblocks.h"
#include "shell/screeninfo.h"
#include "shell/screenlayout.h"
#include "shell/services.h"
#include "shell/undo.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kWindows = 100, kEntries = 1000;

// One drawing's screen state, held in one place so that the service lambdas in bind() can hand out
// pointers into it. Windows are numbered from 1, so the arrays have kWindows + 1 slots and slot 0
// stays idle. The element ids lie flat: entry k of window w is at (w - 1) * 1000 + k, so entry 3
// of window 2 is elements[1003].
struct Owners {
    WindowLayout windows[kWindows + 1];
    LayoutGlobals globals;
    ViewMemoryTable memory;
    WorkAreaTable areas;
    WindowWorkPlane planes[kWindows + 1];
    GlobalWorkPlane global;
    std::vector<int32_t> elements;  // per window, kEntries element ids
    int32_t set = 0;
    bool ready = false;
};

// Builds the state once per process; a failed set-up is cached too, leaving ready false, so
// callers must test ready before they use the drawing. The session is declared before the state
// because statics are destroyed in reverse order: the scratch folder is removed after the state is
// gone.
Owners& owners()
{
    static kvbench::ScratchSession session;
    static Owners o = [] {
        Owners x;
        if (!kvbench::startScratchSession(session, "screen")) return x;
        if (b1NewDrawing() != 0) return x;
        x.elements.resize(static_cast<size_t>(kWindows) * kEntries);
        for (int32_t& e : x.elements) m_a4cd(&e);
        for (int32_t w = 1; w <= kWindows; ++w) {
            WindowLayout& L = x.windows[w];
            L.drawingSlot = 1;
            L.viewType = 1;
            L.rect = {0, 300, 400, 0};
            L.scale = 0.01;
            L.keep = 254;
            L.hasProperties = true;
            L.properties = {3, 1 | (1 << 16), 0x4F4E494B, w};
            L.limitBoxes.assign(70, w);
        }
        for (ViewMemorySlot& v : x.memory.slots) {
            v.owner = 101;
            v.image.assign(200, 1);
        }
        // The planes, their names and namedCount must agree, so all three are set to 100.
        for (int32_t k = 0; k < 100; ++k) x.global.named.push_back({});
        x.global.names.assign(100, "PLANE");
        x.global.namedCount = 100;
        static const char kSet[] = "ＣＡＤ環境";
        // The set is looked up first and created only when the lookup fails or yields 0. The ||
        // matters: x.set is read only after the lookup has had its chance to fill it.
        if (m_a5iqsi(kSet, -1, &x.set) != 0 || x.set == 0) m_a5cs(kSet, -1, 2, &x.set);
        x.ready = true;
        return x;
    }();
    return o;
}

// The service lambdas capture nothing and reach the state through this pointer, so bind() sets it
// before it installs them.
Owners* bound = nullptr;

void bind()
{
    static const bool done = [] {
        bound = &owners();
        // Starting from the services in force keeps every entry that is not replaced below.
        ShellServices s = shellServices();
        s.awWindowLayout = [](int32_t w) { return w >= 1 && w <= kWindows ? &bound->windows[w] : nullptr; };
        s.awLayoutGlobals = [] { return &bound->globals; };
        s.awViewMemoryTable = [] { return &bound->memory; };
        s.awWorkAreaTable = [] { return &bound->areas; };
        s.awWindowWorkPlane = [](int32_t w) { return w >= 1 && w <= kWindows ? &bound->planes[w] : nullptr; };
        s.awGlobalWorkPlane = [] { return &bound->global; };
        s.awOpenViewWindows = [](int32_t* list, int32_t capacity) {
            for (int32_t k = 0; k < std::min(capacity, kWindows); ++k) list[k] = k + 1;
            return std::min(capacity, kWindows);
        };
        s.aoWinContents = [](int32_t w, WinContents* c) {
            c->value = w;
            c->entries.resize(kEntries);
            for (int32_t k = 0; k < kEntries; ++k) {
                // This index needs w in 1 to 100, the numbers that awOpenViewWindows lists.
                const int32_t e = bound->elements[static_cast<size_t>((w - 1) * kEntries + k)];
                c->entries[static_cast<size_t>(k)].words = {e, 0, 4, 0, 0};
                c->entries[static_cast<size_t>(k)].elements = {{e, k % 2 ? 0x80 : 0}};
            }
            return 0;
        };
        setShellServices(&s);
        return true;
    }();
    (void)done;
}

void BM_ScreenSave100Windows100kEntries(benchmark::State& state)
{
    Owners& o = owners();
    if (!o.ready) {
        state.SkipWithError("no drawing");
        return;
    }
    bind();
    for (auto _ : state) benchmark::DoNotOptimize(b1ScreenWriters(o.set));
}
BENCHMARK(BM_ScreenSave100Windows100kEntries)->Unit(benchmark::kMillisecond);

void BM_ScreenRestore100Windows100kEntries(benchmark::State& state)
{
    Owners& o = owners();
    if (!o.ready) {
        state.SkipWithError("no drawing");
        return;
    }
    bind();
    // One untimed save gives the restore something to read, even when the save benchmark is
    // filtered out of the run.
    b1ScreenWriters(o.set);
    for (auto _ : state) benchmark::DoNotOptimize(b1RestoreScreenInfo());
}
BENCHMARK(BM_ScreenRestore100Windows100kEntries)->Unit(benchmark::kMillisecond);

}  // namespace

