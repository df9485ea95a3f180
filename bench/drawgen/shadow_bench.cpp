// The shadow command (403) on a plan window of 500 boxes hanging over a
// floor, on two layers of the layer model, lit straight down by a light
// table double, the panel answered at once, each made group undone between
// the runs; beside it the shadow pass alone on a box buffer of the same
// boxes (bench pass_bench's BM_ShadowPass): the difference is the command's
// projection from the light and its copy into the group.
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
#include "drawgen/shadows.h"
#include "materials/api.h"
#include "view/defaultlight.h"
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

extern "C" void B0INIT(void);

namespace {

using namespace drawgenbench;

// kPlan and kDrawing are window numbers counted from 1; the view table's arrays are indexed with
// the number less one.
constexpr int32_t kBoxes = 500, kPlan = 1, kDrawing = 2;

// The float's bit pattern as an integer, for records that keep floats in integer words: 1.0f gives
// 1065353216, not 1.
int32_t bits(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// This and the two functions below stand in for a user at the panel: each answers at once with the
// same values, so no input is waited for.
int32_t next(int32_t* window, int32_t* event)
{
    *window = 161;
    *event = 1;
    return 0;
}
void accept(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column)
{
    *n = 161, *p = 1, *f = 6, *row = 1, *column = 1;
}
// Returns 1 and leaves all its outputs untouched.
int32_t noKeyIn(int32_t, int32_t, int32_t, const char*, int32_t, char*, int32_t, int32_t*) { return 1; }
// Kept at namespace scope because the constructor hands over its address, and the command runs
// long after the constructor has returned.
const kv::drawgen::PanelInput kAccept{next, accept, noKeyIn};

// Global because the lambda in light() that reports this record captures nothing and so can reach
// only static storage.
int32_t gLight = 0;

// The drawing, windows and light that the benchmark runs on, built once by the first get(). A step
// that fails leaves the constructor early, and ready_ then stays false.
class Scene {
public:
    static Scene& get()
    {
        static Scene s;
        return s;
    }
    bool ready() const { return ready_; }

private:
    Scene()
    {
        m_adinit();
        ajwSetGlServices(nullptr);
        if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return;
        // This is the class's own static function, which hides the one of the same name in
        // drawgenbench.
        bindEngine();
        const std::string temp = dir_.file("TMP") + "/";
        std::filesystem::create_directory(dir_.file("TMP"));
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        if (!openWindow(kPlan, 3, 1, 1) || !openWindow(kDrawing, 2, 11, 1)) return;
        bxInstallToolkitServices();
        windows_.open(dir_, KV_WINDOWS_SHIPPED);
        m_a1SetSlotCount(200);
        const int32_t drawing = openDb(dir_.file("d"));
        if (drawing == 0) return;
        // The new drawing becomes the current slot before undo_open and B0INIT, which are given no
        // drawing as an argument.
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, drawing);
        b1SlotTable().currentSlot = 1;
        if (undo_open() != 0) return;
        B0INIT();
        a7SetSkipCheck(1);
        auto& t = kv::view::table();
        t.viewOptions[kPlan - 1] = {1, 3, 3, 2, 1, 2, 0, 0, 0};
        // Origin 0 and the model's own axes: the plan's view coordinates equal the model's, so
        // file() can use model boxes as view boxes.
        t.viewFrame[kPlan - 1] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        t.depthRange[kPlan - 1] = {1e5, -1e5};
        // The same square as the floor, -100 to 2700 each way. The boxes lie within it, reaching x
        // 2460 and y 1960.
        t.viewExtents[kPlan - 1] = {-100, -100, 2700, 2700};
        t.viewScale[kPlan - 1] = 1;
        t.drawScale[kPlan - 1] = 1;
        awActivateWin(kPlan);
        LayerTableTarget = kPlan;
        kv::drawgen::setPanelInput(&kAccept);
        if (!light()) return;
        using SB = kvtest::StreamBuilder;
        const std::vector<double> floor =
            SB().faceN(25, 8, {-100, -100, 0, 2700, -100, 0, 2700, 2700, 0, -100, 2700, 0}, {0, 0, 1}).build();
        const int32_t floorCell = layer("床");
        if (floorCell == 0 || !file(floorCell, floor, {-100, -100, 0, 2700, 2700, 0})) return;
        // 500 boxes of 60 on a grid of 100, hanging at heights that vary.
        const int32_t boxCell = layer("箱");
        if (boxCell == 0) return;
        // Rows of 25, with a gap of 40 between neighbours. Box 37 stands at x 1200, y 100, z 174.
        // The undersides lie between 100 and 322, so every box hangs clear of the floor.
        for (int32_t i = 0; i < kBoxes; ++i) {
            const double x = 100.0 * (i % 25), y = 100.0 * (i / 25), z = 100.0 + 37.0 * (i % 7);
            if (!file(boxCell, box(x, y, z, x + 60, y + 60, z + 60),
                      {float(x), float(y), float(z), float(x + 60), float(y + 60), float(z + 60)}))
                return;
        }
        // Reached only when every step above has succeeded.
        ready_ = true;
    }

    // A parallel light straight down, the only light of the table double.
    static bool light()
    {
        // The default element fills all 29 words; only the twelve after the first are then
        // replaced by the frame.
        double w[29];
        awDefaultLightElement(w);
        // The position, above every box, then three axes. The third points to -z and is the cross
        // product of the first two; the second is turned to -y to keep the frame right-handed.
        const double frame[12] = {1300, 1000, 10000, 1, 0, 0, 0, -1, 0, 0, 0, -1};
        std::memcpy(w + 1, frame, sizeof frame);
        int32_t figure = 0, position = 0;
        if (a7WriteFigure(&figure, w, 29, &position) != 0 || m_a4ck(&gLight) != 0) return false;
        m_a4l(gLight, 5, figure, 0);
        // A copy of the current table with two entries replaced, so the other material functions
        // stay as they were.
        MaterialsApi m = kv::materials::api();
        m.lightCount = [] { return int32_t{1}; };
        // The index is ignored, which is enough as long as lightCount answers 1.
        m.lightEntry = [](int32_t, int32_t* record, int32_t* state, int32_t* gl) {
            *record = gLight;
            *state = 1;
            *gl = 1;
            return int32_t{0};
        };
        kv::lateTable<MaterialsApi>().install(&m);
        return true;
    }

    // Makes a model layer, gets a cell for it and enters the cell in the plan's list. Returns the
    // cell, or 0 if any step fails. The name's length is in bytes, so a single character such as 床
    // counts 3 in UTF-8.
    static int32_t layer(const char* name)
    {
        int32_t layer = 0, cell = 0;
        if (b0ModelNewLayer(name, static_cast<int32_t>(std::strlen(name)), &layer) != 0) return 0;
        if (b0FindOrNewCell(3, 2, layer, b0GetGroupId(3, 1), &cell) != 0) return 0;
        int32_t entry[5] = {cell, 4, 7, bits(0.65f), 0};
        if (alect3(kPlan, entry, 1) != 0) return 0;
        return cell;
    }

    // The figure filed in the cell and shown in the plan with its box.
    static bool file(int32_t cell, std::vector<double> w, const std::vector<float>& box)
    {
        // w is the function's own copy, so b0cokl gets a writable buffer and the caller's stream
        // is not touched.
        int32_t entry = 0;
        if (b0cokl(cell, w.data(), static_cast<int32_t>(w.size()), &entry) != 0) return false;
        int32_t index[5] = {cell, 4, 7, 0, 0};
        int32_t found = 0;
        aoIdxLookup(kPlan, cell, index, &found);
        // Eleven words: the figure, the six box values as float bits, low corner first, and four
        // words left at 0.
        int32_t rec[11] = {m_a4sf1(entry, 5)};
        for (int j = 0; j < 6; ++j) rec[1 + j] = bits(box[static_cast<size_t>(j)]);
        // The lookup must have found the cell before index[4] is used; otherwise nothing is put
        // and the scene counts as failed.
        return found != 0 && aoIdxPutOver(index[4], rec, 1) == 0;
    }

    // Every face lists its corners counter-clockwise as seen from outside, in agreement with its
    // normal; keep the two in step when changing a face. This needs x0 < x1, y0 < y1 and z0 < z1.
    static std::vector<double> box(double x0, double y0, double z0, double x1, double y1, double z1)
    {
        using SB = kvtest::StreamBuilder;
        // The six faces go inside one set, so file() stores each box as a single figure.
        return SB()
            .set([&](SB& b) {
                b.faceN(25, 8, {x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1}, {0, 0, 1});
                b.faceN(25, 8, {x0, y0, z0, x0, y1, z0, x1, y1, z0, x1, y0, z0}, {0, 0, -1});
                b.faceN(25, 8, {x0, y0, z0, x1, y0, z0, x1, y0, z1, x0, y0, z1}, {0, -1, 0});
                b.faceN(25, 8, {x1, y0, z0, x1, y1, z0, x1, y1, z1, x1, y0, z1}, {1, 0, 0});
                b.faceN(25, 8, {x1, y1, z0, x0, y1, z0, x0, y1, z1, x1, y1, z1}, {0, 1, 0});
                b.faceN(25, 8, {x0, y1, z0, x0, y0, z0, x0, y0, z1, x0, y1, z1}, {-1, 0, 0});
            })
            .build();
    }

    static void bindEngine()
    {
        // The qualified name is needed: a plain bindEngine() here would call this function again
        // without end.
        ViewServices v = drawgenbench::bindEngine();
        {
            // The hooks in force are read, one is changed and the whole is set back, so the others
            // keep their bindings. The figure services below are handled the same way.
            kv::view::DrawingHooks drawing = kv::view::drawingHooks();
            drawing.drawingOpen = [] { return int32_t{1}; };
            kv::view::setDrawingHooks(&drawing);
        }
        awSetViewServices(&v);
        FigureServices f = kv::db::figureServices();
        // The two wrappers only add a fixed 1 as the second argument, to fit the functions to the
        // service's signature.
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

    bool ready_ = false;
    // Declared before windows_, which is opened on this folder: members are destroyed in reverse
    // order, so the folder outlives the windows.
    kvtest::TempDir dir_;
    kvtest::ShippedWindows windows_;
};

void BM_ShadowCommand(benchmark::State& state)
{
    // The first call builds the whole scene, ahead of the timed loop.
    Scene& s = Scene::get();
    if (!s.ready()) return state.SkipWithError("no scene");
    for (auto _ : state) {
        // Set anew each time because the command receives their addresses and could change them.
        int32_t window = kPlan, event = 1;
        if (BZSHYO(&window, &event) != 0) return state.SkipWithError("the command failed");
        state.PauseTiming();
        int32_t group = 0;
        // The return code alone is not trusted: the group must exist under this name, or the run
        // counts as failed. The look-up and the undo are both untimed.
        b0ModelGroupByName("影1", static_cast<int32_t>(std::strlen("影1")), &group);
        if (group == 0) return state.SkipWithError("no group was made");
        // Takes back the step just made, so the next run starts from the same drawing and its
        // group can be looked up under the same name.
        undo_back(1);
        state.ResumeTiming();
    }
    state.counters["boxes"] = kBoxes;
}
BENCHMARK(BM_ShadowCommand)->Unit(benchmark::kMillisecond);

}  // namespace
