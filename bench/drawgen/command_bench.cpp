// The drawing-generation command (402) on a plan window of 1000 prisms on
// ten layers of the layer model, the panel answered at once, each made
// drawing undone between the runs; beside it the hidden-line pass alone on
// the same rows: the difference is the command's own copy into the drawing
// and its registration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/services.h"
#include "drawgen/commands.h"
#include "drawgen/driver.h"
#include "drawgen/registry.h"
#include "drawgen_bench.h"
#include "forms/install.h"
#include "graphics/coordsys.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "graphics/services.h"
#include "graphics/shapes.h"
#include "hlwa4/cache.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "kvtest/shippedwindows.h"
#include "kvtest/streambuilder.h"
#include "kvtest/tempdir.h"
#include "kvui/gdi_window.h"
#include "kvui/headless.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "solid/kinds.h"
#include "view/boxcache.h"
#include "view/clones.h"
#include "view/repaint.h"
#include "view/elembox.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/services.h"
#include "view/switch.h"
#include "view/table.h"
#include "view/viewgeom.h"
#include "window/frames.h"
#include "window/glformat.h"
#include "window/glservices.h"
#include "view/winhooks.h"

// Times bzzhyo, the whole command, and bzczdpr, the pass inside its cost, over one Scene that both
// benchmarks share. The scene is built on the first call of Scene::get, in a fixed order: kind
// tables and services, windows, databases, undo, view values, then the layers with their prisms.
// Any step that fails ends the build with ready_ still false, and both benchmarks then skip. A
// canned panel input lets the command run without a user, and after each timed command the drawing
// is undone and the plan window made current again, so that the next run starts from the same
// state.
extern "C" void B0INIT(void);

namespace {

using namespace drawgenbench;

constexpr int32_t kRows = 10, kPerRow = 100, kPlan = 1, kDrawing = 2, kClone = 7;

// Carries the float's bit pattern, not its rounded value, since the entry and box records are
// int32_t arrays: bits(0.65f) keeps 0.65, where a plain conversion would give 0.
int32_t bits(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// Returns at once with the same event for window 160, the window that accept reports too; the two
// must agree.
int32_t next(int32_t* window, int32_t* event)
{
    *window = 160;
    *event = 1;
    return 0;
}
void accept(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column)
{
    *n = 160, *p = 1, *f = 6, *row = 1, *column = 1;
}
// Writes none of its outputs and returns 1, so no text ever comes from the keyboard.
int32_t noKeyIn(int32_t, int32_t, int32_t, const char*, int32_t, char*, int32_t, int32_t*) { return 1; }
// Kept at namespace scope because setPanelInput is given its address, which must stay valid
// through all the runs.
const kv::drawgen::PanelInput kAccept{next, accept, noKeyIn};

class Scene {
public:
    // A failed build is kept as well: the constructor runs once, so a later call returns the same
    // scene with ready() false.
    static Scene& get()
    {
        static Scene s;
        return s;
    }
    bool ready() const { return ready_; }
    const std::vector<int32_t>& cells() const { return cells_; }
    int32_t workDb() const { return work_; }

private:
    Scene()
    {
        m_adinit();
        ajwSetGlServices(nullptr);
        if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return;
        bindEngine();
        const std::string temp = dir_.file("TMP") + "/";
        std::filesystem::create_directory(dir_.file("TMP"));
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        if (!openWindow(kPlan, 3, 1, 1) || !openWindow(kDrawing, 2, 11, 1)) return;
        bxInstallToolkitServices();
        windows_.open(dir_, KV_WINDOWS_SHIPPED);
        m_a1SetSlotCount(200);
        // openDb leaves the database it opened current, so the work database is opened first and
        // the drawing last; the prisms below are then written into the drawing.
        work_ = openDb(dir_.file("w"));
        const int32_t drawing = openDb(dir_.file("d"));
        if (drawing == 0 || work_ == 0) return;
        b1SlotTable().slotCount = 1;
        // Slot 1 is the one both windows were registered with, so this gives them the drawing just
        // opened.
        b1SetSlotDb(1, drawing);
        b1SlotTable().currentSlot = 1;
        if (undo_open() != 0) return;
        B0INIT();
        a7SetSkipCheck(1);
        auto& t = kv::view::table();
        t.viewOptions[kPlan - 1] = {1, 3, 3, 2, 1, 0, 0, 0, 0};
        t.viewFrame[kPlan - 1] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        t.depthRange[kPlan - 1] = {1e5, -1e5};
        // The last column and row start at 80 * 31 = 2480 and a prism is 100 wide, so the grid
        // ends at 2580 both ways and the extents leave a margin around it.
        t.viewExtents[kPlan - 1] = {-100, -100, 2700, 2700};
        t.viewScale[kPlan - 1] = 1;
        t.drawScale[kPlan - 1] = 1;
        awActivateWin(kPlan);
        LayerTableTarget = kPlan;
        kv::drawgen::setPanelInput(&kAccept);
        // Ten layers of 100 prisms on a grid, their heights changing so
        // that they overlap their neighbours' tops.
        for (int32_t r = 0; r < kRows; ++r) {
            const std::string name = "L" + std::to_string(r);
            int32_t layer = 0, cell = 0;
            if (b0ModelNewLayer(name.data(), static_cast<int32_t>(name.size()), &layer) != 0) return;
            if (b0FindOrNewCell(3, 2, layer, b0GetGroupId(3, 1), &cell) != 0) return;
            // The row is registered before its boxes are stored: entry[4] goes in as 0 and is read
            // after alect3 as the index that aoIdxPutOver writes to.
            int32_t entry[5] = {cell, 4, 7, bits(0.65f), 0};
            if (alect3(kPlan, entry, 1) != 0) return;
            for (int32_t k = 0; k < kPerRow; ++k) {
                const int32_t i = r * kPerRow + k;
                // With a pitch of 80 and a width of 100, neighbours overlap by 20. For r = 3 and k
                // = 5, i is 305, which gives column 17 and row 9, so x = 1360, y = 720 and h = 100
                // + 37 * 4 = 248. The division i / 32 must stay an integer one.
                const double x = 80.0 * (i % 32), y = 80.0 * (i / 32), h = 100.0 + 37.0 * (i % 7);
                const int32_t figure = prism(cell, x, y, x + 100, y + 100, h);
                if (figure == 0) return;
                // Word 0 is the figure and words 1 to 6 are the box as float bits, the three
                // minima before the three maxima; the other four words stay zero.
                int32_t rec[11] = {figure};
                const float box[6] = {float(x), float(y), 0, float(x + 100), float(y + 100), float(h)};
                for (int j = 0; j < 6; ++j) rec[1 + j] = bits(box[j]);
                if (aoIdxPutOver(entry[4], rec, 1) != 0) return;
            }
            // One cell a row, in row order, so cells_ ends with kRows entries, the length the pass
            // is told to read.
            cells_.push_back(cell);
        }
        ready_ = true;
    }

    static void bindEngine()
    {
        // The qualified name is needed: inside this class a plain bindEngine() would call this
        // function again without end.
        ViewServices v = drawgenbench::bindEngine();
        {
            // Starts from the hooks in force and changes one, so that the others are kept; the
            // view and figure services are completed in the same way.
            kv::view::DrawingHooks drawing = kv::view::drawingHooks();
            drawing.drawingOpen = [] { return int32_t{1}; };
            kv::view::setDrawingHooks(&drawing);
        }
        awSetViewServices(&v);
        FigureServices f = kv::db::figureServices();
        // The service has no place for the second argument of b0NewGroup, so the lambda fixes it
        // at 1, as newLayer does below.
        f.newGroup = [](int32_t kind, const char* name, int32_t length, const double* values, int32_t* record) {
            return b0NewGroup(kind, 1, name, length, values, record);
        };
        f.newLayer = [](int32_t kind, const char* name, int32_t length, int32_t* record) {
            return b0NewLayer(kind, 1, name, length, record);
        };
        f.initKindRoots = [] {
            B0INITTwin();
            b0InitSheetSets();
        };
        f.currentKind = b0CurKind;
        kv::db::setFigureServices(&f);
    }

    // Writes a box of six quads as one figure and ties it to the cell through an owner record,
    // cell to owner to figure. Returns the figure, or 0 when the write or the owner record fails.
    // The corners of each face run anticlockwise seen from outside, in agreement with the normal
    // given: the bottom goes round the other way from the top.
    static int32_t prism(int32_t cell, double x0, double y0, double x1, double y1, double h)
    {
        using SB = kvtest::StreamBuilder;
        std::vector<double> w = SB().set([&](SB& b) {
                                        b.faceN(25, 8, {x0, y0, h, x1, y0, h, x1, y1, h, x0, y1, h}, {0, 0, 1});
                                        b.faceN(25, 8, {x0, y0, 0, x0, y1, 0, x1, y1, 0, x1, y0, 0}, {0, 0, -1});
                                        b.faceN(25, 8, {x0, y0, 0, x1, y0, 0, x1, y0, h, x0, y0, h}, {0, -1, 0});
                                        b.faceN(25, 8, {x1, y0, 0, x1, y1, 0, x1, y1, h, x1, y0, h}, {1, 0, 0});
                                        b.faceN(25, 8, {x1, y1, 0, x0, y1, 0, x0, y1, h, x1, y1, h}, {0, 1, 0});
                                        b.faceN(25, 8, {x0, y1, 0, x0, y0, 0, x0, y0, h, x0, y1, h}, {-1, 0, 0});
                                    })
                                    .build();
        int32_t figure = 0, owner = 0, position = 0;
        if (a7WriteFigure(&figure, w.data(), static_cast<int32_t>(w.size()), &position) != 0) return 0;
        if (m_a4ck(&owner) != 0) return 0;
        m_a4l(owner, 5, figure, 0);
        m_a4lh(cell, 4, owner, 1);
        return figure;
    }

    bool ready_ = false;
    // Declared before windows_, which is opened from it: members are destroyed in reverse order,
    // so the directory outlives the windows.
    kvtest::TempDir dir_;
    kvtest::ShippedWindows windows_;
    int32_t work_ = 0;
    std::vector<int32_t> cells_;
};

void BM_DrawingCommand(benchmark::State& state)
{
    Scene& s = Scene::get();
    if (!s.ready()) return state.SkipWithError("no scene");
    for (auto _ : state) {
        // Set afresh in each run, as the command receives both by address and may change them.
        int32_t window = kPlan, event = 1;
        if (bzzhyo(&window, &event) != 0) return state.SkipWithError("the command failed");
        state.PauseTiming();
        int32_t drawing = 0;
        // Return code 0 is not taken as proof: the drawing must also be found by its name. The
        // same name serves every run because the undo below takes the drawing away again.
        bzFindDrawing("ZUMEN1", 6, &drawing);
        if (drawing == 0) return state.SkipWithError("no drawing was made");
        undo_back(1);
        bzRegistryClose();
        // The command leaves the drawing kind current with its window.
        b0SetCurKind(3);
        awActivateWin(kPlan);
        // Restores what the Scene constructor set for the plan window, with the clock still
        // stopped, so the command's time holds none of this.
        LayerTableTarget = kPlan;
        state.ResumeTiming();
    }
    state.counters["prisms"] = kRows * kPerRow;
}
BENCHMARK(BM_DrawingCommand)->Unit(benchmark::kMillisecond);

// The pass alone on the same rows, into the work database.
void BM_PassAlone(benchmark::State& state)
{
    Scene& s = Scene::get();
    if (!s.ready()) return state.SkipWithError("no scene");
    // One element a row in each vector: one cell, hidden, nothing kept. The names are one block of
    // blanks, 40 characters for each row, 400 in all.
    std::vector<int32_t> counts(kRows, 1), hidden(kRows, 1), keep(kRows, 0), records(kRows, 0);
    std::vector<char> names(40 * kRows, ' ');
    for (auto _ : state) {
        // The cells and the source window are those the command works on, but no panel, undo or
        // registry call is made here, so the loop needs no pause.
        if (bzczdpr(kPlan, 0, s.cells().data(), counts.data(), hidden.data(), keep.data(), names.data(), 40, kRows,
                    kClone, s.workDb(), records.data()) != 0)
            return state.SkipWithError("the pass failed");
    }
    state.counters["prisms"] = kRows * kPerRow;
}
BENCHMARK(BM_PassAlone)->Unit(benchmark::kMillisecond);

}  // namespace
