// A 4 x 2 grid of part pictures painted from the pictures stored with the
// parts, beside the same 8 parts rendered through the offscreen clone of
// view window 1 and painted, in the same run, on the headless window
// system: the cost the store saves on every paint of the list. Both paint
// the 64 x 64 bitmaps into a canvas with a back buffer as the list's cells
// do (fill, then stretch); the names under them are the same in both and
// left out. The parts are boxes of twelve edges, each of its own size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "graphics/render.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"
#include "kvtest/viewwindow.h"
#include "materials/api.h"
#include "parts/names.h"
#include "parts/pictures.h"
#include "parts/slots.h"
#include "shell/slots.h"
#include "view/clones.h"
#include "view/services.h"
#include "window/backbuffer.h"
#include "window/gditext.h"
#include "view/winhooks.h"

namespace {

constexpr int32_t kColumns = 4, kRows = 2, kParts = kColumns * kRows, kWords = 3000;
constexpr int32_t kListKind = -5, kListRelation = 40, kPitch = 70;

double word(int32_t low, int32_t high)
{
    const int32_t h[2] = {low, high};
    double w;
    std::memcpy(&w, h, sizeof w);
    return w;
}

// The main frame, view window 1 and a canvas with a back buffer for the grid.
struct Windows : kvtest::ViewWindows {
    void TestBody() override {}
    kvui::Hwnd frame() { return mainFrame(); }
    int32_t window1() { return open(1, 3, 5, 160, 120); }
    kvui::Hwnd gridCanvas()
    {
        kvui::Hwnd child = nullptr, canvas = nullptr;
        myCreateFrame(&child, 200, 10, kColumns * kPitch + 40, kRows * kPitch + 60, kKindMdi, 1, 1, 1, 1, 0, 0);
        if (!child) return nullptr;
        kvui::showWindow(child, kvui::SW_SHOWNORMAL);
        myCreateCanvas(child, &canvas, 0, 0, kColumns * kPitch, kRows * kPitch, 1, 0, 0);
        if (canvas) kvui::showWindow(canvas, kvui::SW_SHOWNORMAL);
        return canvas;
    }
};

kvui::Hwnd& mainWindow()
{
    static kvui::Hwnd w = nullptr;
    return w;
}

struct Drawing {
    Windows windows;
    kvui::Hwnd canvas = nullptr;
    std::vector<int32_t> parts;
    Drawing()
    {
        kvtest::resetAll();
        m_adinit();
        m_a1SetSlotCount(60000);
        m_a2sdbver(1);
        const std::string path = kvbench::root() + "/pictures.mst";
        int32_t master = 0, work = 0, db = 0, previous = 0, first = 0;
        m_aicopn0(path.c_str(), "OI", "INTO", &master);
        m_aicopn0((path + ".wrk").c_str(), "OI", "INTO", &work);
        if (m_a2init(&db, master, work) != 0 || m_a2open(db, "M", 0) != 0) std::abort();
        m_a2xvcb(db, &previous);
        if (m_a4cwk(&first) != 0 || a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) std::abort();
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db);
        b1SlotTable().currentSlot = 1;
        int32_t cls = 0;
        if (abSelectDbSlot(1) != 0 || abFindOrAddEntry(1, 1, "分類1", -1, 1, &cls) != 0) std::abort();
        for (int32_t i = 0; i < kParts; ++i) {
            const std::string name = "BOX" + std::to_string(i + 1);
            int32_t p = 0;
            if (abRegisterName(name.data(), int32_t(name.size()), &p) != 0 || p == 0) std::abort();
            box(p, 400.0 + 100 * i, 300.0 + 50 * (i % 3), 200.0 + 75 * (i % 4));
            parts.push_back(p);
        }

        // The palette's ground colour, the main frame for the clones.
        MaterialsApi m = kv::materials::api();
        m.bcGetPaletteColors = [](const char*, int32_t, int32_t count, int32_t* rgb) -> int32_t {
            for (int32_t k = 0; k < count * 3; ++k) rgb[k] = 200;
            return 0;
        };
        kv::lateTable<MaterialsApi>().install(&m);
        mainWindow() = windows.frame();
        awSetViewServices(nullptr);
        ViewServices s = awViewServices();
        {
            kv::view::DrawingHooks drawing = kv::view::drawingHooks();
            drawing.drawingOpen = [] { return int32_t{1}; };
            kv::view::setDrawingHooks(&drawing);
        }
        awSetViewServices(&s);
        ajStartRenderer();
        if (windows.window1() != 1) std::abort();
        canvas = windows.gridCanvas();
        if (!canvas) std::abort();
    }

    static void box(int32_t part, double x, double y, double z)
    {
        const double c[8][3] = {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}};
        const int e[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        std::vector<double> s;
        for (const auto& k : e) {
            s.push_back(word(5, 6));
            s.insert(s.end(), c[k[0]], c[k[0]] + 3);
            s.insert(s.end(), c[k[1]], c[k[1]] + 3);
        }
        int32_t figure = 0, position = 0;
        if (a7WriteFigure(&figure, s.data(), int32_t(s.size()), &position) != 0) std::abort();
        m_a4l(part, 5, figure, 0);
    }

    // The part's picture into cell i of the grid, as the list paints a cell.
    void paint(int32_t i, const double* element)
    {
        int32_t w = 0, h = 0;
        ajwDibWidthHeight(element + 1, &w, &h);
        const int32_t left = (i % kColumns) * kPitch + 2, top = (i / kColumns) * kPitch + 2;
        myFillRectPalette(canvas, left, top, abImageWidth, abImageHeight, 125);
        if (myStretchDib(canvas, left, top, abImageWidth, abImageHeight, 0, 0, w, std::abs(h), element + 1, 0) != 0)
            std::abort();
    }

    // The picture of every part, rendered (none stored) or read back.
    void grid(std::vector<double>& buffer, int32_t wantFigure)
    {
        for (int32_t i = 0; i < kParts; ++i) {
            int32_t found = 0, figure = 0, length = 0;
            if (abgimg(parts[size_t(i)], kListKind, &found, &figure, buffer.data(), kWords, &length) != 0 ||
                length <= 0 || (figure > 0) != (wantFigure > 0))
                std::abort();
            paint(i, buffer.data());
        }
    }

    void storeAll()
    {
        std::vector<double> buffer(kWords);
        for (const int32_t p : parts) {
            if (m_a4sfn(p, kListRelation) > 0) continue;
            int32_t found = 0, figure = 0, length = 0;
            if (abgimg(p, kListKind, &found, &figure, buffer.data(), kWords, &length) != 0 || length <= 0) std::abort();
            int32_t stored = 0, position = 0;
            if (a7WriteFigure(&stored, buffer.data(), length, &position) != 0) std::abort();
            m_a4l(p, kListRelation, stored, 0);
        }
    }
    void dropAll()
    {
        for (const int32_t p : parts)
            while (m_a4sfn(p, kListRelation) > 0) m_a4d(p, kListRelation, m_a4sf1(p, kListRelation), 0);
    }
};

Drawing& drawing()
{
    static Drawing d;
    return d;
}

void BM_PaintStoredPictures(benchmark::State& state)
{
    Drawing& d = drawing();
    d.storeAll();
    std::vector<double> buffer(kWords);
    for (auto _ : state) d.grid(buffer, 1);
    state.SetItemsProcessed(int64_t(state.iterations()) * kParts);
}

void BM_RenderThroughCloneAndPaint(benchmark::State& state)
{
    Drawing& d = drawing();
    d.dropAll();
    std::vector<double> buffer(kWords);
    for (auto _ : state) d.grid(buffer, 0);
    state.SetItemsProcessed(int64_t(state.iterations()) * kParts);
}

BENCHMARK(BM_PaintStoredPictures)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RenderThroughCloneAndPaint)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
