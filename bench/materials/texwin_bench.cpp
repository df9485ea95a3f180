// The texture browser on 500 textures (64 x 64 each, thumbnails drawn):
//  - Browser: bcOpenTexBrowser of a 25 x 20 grid holding all of them, the
//    window closed again after each opening (its layout, the top-level
//    list, every cell drawn and the window shown);
//  - Redraw: BCZBDP on the open browser (the list and the cells alone);
//  - beside them a plain loop drawing the same 500 thumbnails into the
//    cells of the grid already open (bcDrawTexThumb alone).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "forms/defining.h"
#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwad/stacks.h"
#include "kvimage/pixels.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "kvui/window.h"
#include "materials/attrsets.h"
#include "materials/teximage.h"
#include "materials/texlib.h"
#include "materials/texwin.h"
#include "parts/start.h"
#include "shell/slots.h"
#include "window/gditext.h"

// Times the opening of the texture browser, its redraw, and the drawing of its thumbnails alone.
// setUp() runs once and prepares the textures, a separate window database and the forms toolkit; a
// benchmark runs only if all 500 ids are there. Browser defines and opens window 244 anew in each
// pass, while the other two open it once and time only the drawing. C linkage carries no parameter
// types, so this declaration has to match the definition by hand.
extern "C" int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                                     int32_t showCommand, kvui::Hwnd host);

namespace {

// 25 x 20 = 500, so the grid has exactly one cell per texture; the three values must change
// together.
constexpr int32_t kTextures = 500, kColumns = 25, kRows = 20;

// ids is filled one texture at a time, so a list shorter than kTextures shows that setup stopped
// early.
struct Setup {
    std::string dir;
    std::vector<int32_t> ids;
};

// A database of two fresh files, made current; 0 when it cannot be made.
int32_t scratch(const std::string& stem)
{
    m_a2sdbver(1);
    int32_t master = 0, work = 0, id = 0, first = 0;
    // The conditions are tried in order and the first failure ends them, so no database is
    // initialised on a file that did not open.
    if (m_aicopn0((stem + ".mst").c_str(), "OI", "INTO", &master) != 0 ||
        m_aicopn0((stem + ".wrk").c_str(), "OI", "INTO", &work) != 0 || m_a2init(&id, master, work) != 0 ||
        m_a2open(id, "M", 0) != 0)
        return 0;
    int32_t previous = 0;
    // The id of the database that was current before is dropped here, so a caller that still needs
    // it must select it again.
    m_a2xvcb(id, &previous);
    m_a4cwk(&first);
    return id;
}

Setup& setUp()
{
    static Setup s = [] {
        Setup out;
        out.dir = "/tmp/kvbench-texwin-XXXXXX";
        if (!mkdtemp(out.dir.data())) return out;
        m_adinit();
        m_k4init();
        m_a1SetSlotCount(200);
        const int32_t drawing = scratch(out.dir + "/d");
        if (drawing == 0) return out;
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, drawing);
        b1SlotTable().currentSlot = 1;
        kv::parts::start();
        if (bcSelectTexDb() != 0) return out;
        kvimage::Bytes dib = kvimage::newDib(64, 64, 24);
        for (size_t i = 40; i < dib.size(); ++i) dib[i] = static_cast<uint8_t>(i * 13);
        std::vector<double> e(1 + (dib.size() + 7) / 8, 0.0);
        const int32_t h[2] = {110, static_cast<int32_t>(e.size() - 1)};
        std::memcpy(e.data(), h, sizeof h);
        std::memcpy(e.data() + 1, dib.data(), dib.size());
        // The names run from t1000 to t1499, all of one length, so sorting them as text gives
        // their numeric order. Every texture gets the same image, which keeps the cost per
        // thumbnail even.
        for (int32_t i = 0; i < kTextures; ++i) {
            const std::string name = "t" + std::to_string(1000 + i);
            int32_t id = 0;
            if (bcAddTexName(1, name.data(), static_cast<int32_t>(name.size()), &id) != 0 ||
                bcPutTexImage(1, id, e.data(), static_cast<int32_t>(e.size())) != 0)
                return out;
            out.ids.push_back(id);
        }
        const int32_t windows = scratch(out.dir + "/w");
        int32_t previous = 0;
        // scratch() has just made the window database current; the drawing is selected again
        // before anything else uses it.
        m_a2xvcb(drawing, &previous);
        // The id list is already full at this point and would pass the check on the count, so an
        // empty Setup is returned to make the benchmarks skip.
        if (windows == 0) return Setup{};
        bxSetWindowDatabase(windows);
        myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr);
        bxInstallToolkitServices();
        bxDefineFont(1, "12ＭＳ ゴシック", 15);
        bcAttrSetsInit();
        kv::materials::resetTexWindows();
        return out;
    }();
    return s;
}

// Closing first lets this be called while the browser is still open. In Browser that puts the
// closing of the previous pass's window inside the timed loop. The window allows 70 x 80 per cell,
// 1750 x 1600 in all.
void defineBrowser()
{
    bxCloseWindow(244);
    bxDefineWindow(244, 0, 0, kColumns * 70, kRows * 80);
    bxSetWindowStyle(244, 3, 0, 1, 0, 0);
}

void Browser(benchmark::State& state)
{
    Setup& s = setUp();
    if (static_cast<int32_t>(s.ids.size()) != kTextures) {
        state.SkipWithError("no texture library");
        return;
    }
    for (auto _ : state) {
        defineBrowser();
        if (bcOpenTexBrowser() != 0) {
            state.SkipWithError("the browser did not open");
            return;
        }
    }
    // The last pass leaves its window open, so it is closed here, outside the timing.
    bxCloseWindow(244);
    state.counters["textures"] = kTextures;
}
BENCHMARK(Browser)->Unit(benchmark::kMillisecond);

void Redraw(benchmark::State& state)
{
    Setup& s = setUp();
    if (static_cast<int32_t>(s.ids.size()) != kTextures) {
        state.SkipWithError("no texture library");
        return;
    }
    defineBrowser();
    if (bcOpenTexBrowser() != 0) {
        state.SkipWithError("the browser did not open");
        return;
    }
    // BCZBDP takes no arguments and works on the browser opened above, so that opening has to come
    // first.
    for (auto _ : state) BCZBDP();
    bxCloseWindow(244);
}
BENCHMARK(Redraw)->Unit(benchmark::kMillisecond);

void PlainThumbs(benchmark::State& state)
{
    Setup& s = setUp();
    if (static_cast<int32_t>(s.ids.size()) != kTextures) {
        state.SkipWithError("no texture library");
        return;
    }
    defineBrowser();
    if (bcOpenTexBrowser() != 0) {
        state.SkipWithError("the browser did not open");
        return;
    }
    // Cell rows and columns count from 1: i = 0 is row 1, column 1; i = 37 is row 2, column 13; i
    // = 499 is row 20, column 25.
    for (auto _ : state)
        for (int32_t i = 0; i < kTextures; ++i)
            bcDrawTexThumb(244, 1, 1, i / kColumns + 1, i % kColumns + 1, s.ids[static_cast<size_t>(i)]);
    bxCloseWindow(244);
}
BENCHMARK(PlainThumbs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
