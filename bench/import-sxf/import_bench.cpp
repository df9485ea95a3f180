// The SXF import command over a writer-made file of 10^5 features (lines,
// circles, short polylines and texts on two layers of one sheet) into a
// fresh drawing, silently, beside the .sfc reader alone over the same
// bytes (every record read and deleted): what the conversion and filing
// add to reading the file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "db/kindtables.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/expand.h"
#include "graphics/shapes.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "kvbench/drawingdb.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/sheet.h"
#include "sfc/records.h"
#include "sfc/sxflib.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "solid/measure.h"
#include "solid/solidtables.h"
#include "sxf/options.h"
#include "sxf/sxfimport.h"
#include "view/paperframe.h"
#include "view/services.h"
#include "writer/writer.h"

namespace {

// One .sfc file, written on first use, is the input of both benchmarks. The command benchmark
// imports it into a FreshDrawing that is built and torn down with the timer paused, so it times
// only bktxfi. The other drives the SXF functions by hand in the order they need: open, tables,
// assemblies with their features, close. Both divide by the same file size and feature count, and
// the difference between them is the cost of converting and filing.
constexpr int kFeatures = 100000;

const std::string& file()
{
    static const std::string path = [] {
        using namespace sxftest;
        Writer w;
        // Features name their layer by number, 1 for wall and 2 for axis, so these two records
        // come first and in this order.
        w.add("layer_feature", {T("wall"), I(1)});
        w.add("layer_feature", {T("axis"), I(1)});
        w.add("width_feature", {D(0.25)});
        w.add("text_font_feature", {T("font")});
        for (int i = 0; i < kFeatures; ++i) {
            const double x = i * 0.25;
            // The layer depends on the parity of i and the kind on i % 4, so lines and polylines
            // (0 and 2) land on layer 1, circles and texts (1 and 3) on layer 2.
            const int64_t layer = 1 + i % 2;
            switch (i % 4) {
            case 0: w.add("line_feature", {I(layer), I(1), I(1), I(1), D(x), D(1), D(x + 5), D(2)}); break;
            case 1: w.add("circle_feature", {I(layer), I(2), I(1), I(1), D(x), D(3), D(1.5)}); break;
            case 2:
                // The point count 4 has to match the length of both lists. For i = 2 the zigzag
                // runs through (0.5, 0), (1.5, 1), (2.5, 0) and (3.5, 1).
                w.add("polyline_feature",
                      {I(layer), I(0), I(0), I(0), I(4), Ds({x, x + 1, x + 2, x + 3}), Ds({0, 1, 0, 1})});
                break;
            default:
                w.add("text_string_feature",
                      {I(layer), I(1), I(1), T("note"), D(x), D(0), D(3), D(12), D(0.5), D(0), D(0), I(1), I(1)});
            }
        }
        // The sheet record closes the list after all the features. Together with the four records
        // at the top it is not counted in kFeatures.
        w.add("drawing_sheet_feature", {T("S"), I(3), I(1), I(0), I(0)});
        const std::string p = kvbench::root() + "/plan_" + std::to_string(getpid()) + ".sfc";
        // Neither benchmark has anything to measure without the file, so a failed save ends the
        // process.
        if (!w.save(p)) std::abort();
        return p;
    }();
    return path;
}

int64_t fileBytes() { return static_cast<int64_t>(std::filesystem::file_size(file())); }

int32_t openDatabase(const std::string& stem, int32_t* master, int32_t* work)
{
    // previous and first only receive values the calls insist on returning; neither is used
    // afterwards.
    int32_t id = 0, previous = 0, first = 0;
    if (m_aicopn0((stem + ".mst").c_str(), "OI", "OVER", master) != 0) std::abort();
    if (m_aicopn0((stem + ".wrk").c_str(), "OI", "OVER", work) != 0) std::abort();
    if (m_a2init(&id, *master, *work) != 0 || m_a2open(id, "M", 0) != 0) std::abort();
    m_a2xvcb(id, &previous);
    if (m_a4cwk(&first) != 0) std::abort();
    return id;
}

// A fresh drawing of the layer model with the figure store's checks bound
// as the program binds them, its undo journal, and the import silent with
// no sheet window.
class FreshDrawing {
public:
    // Most of what is set here is global to the process, so each object starts from a library
    // reset and at most one may be alive at a time. Services are bound before the database is
    // opened, B0INIT follows the opening, and the options and the journal come after that.
    FreshDrawing()
    {
        kv::resetLibraries();
        m_adinit();
        // The error status is a global, so a value left by an earlier iteration is cleared before
        // the first call that could be judged by it.
        azerr = 0;
        if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) std::abort();
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        FigureServices f = kv::db::figureServices();
        f.newGroup = [](int32_t kind, const char* name, int32_t length, const double* values, int32_t* record) {
            return b0NewGroup(kind, 1, name, length, values, record);
        };
        f.newLayer = [](int32_t kind, const char* name, int32_t length, int32_t* record) {
            return b0NewLayer(kind, 1, name, length, record);
        };
        f.layerExcluded = b0IsExcludedModelLayer;
        f.setCurrentLayerGroup = [](int32_t kind, int32_t layer, int32_t group) { b0SetCurrent(kind, layer, group); };
        // Two initialisers share the single service entry, the kind roots first and the sheet sets
        // after them.
        f.initKindRoots = [] {
            B0INITTwin();
            b0InitSheetSets();
        };
        f.currentKind = b0CurKind;
        f.outlineArea2d = a6lgs2;
        f.outlineArea3d = a6lgs3;
        f.planeCheck = a8PlChk;
        kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
        f.intOption = agGetIntOption;
        kv::db::setFigureServices(&f);
        agStartSolidGenerators();
        drawing_ = openDatabase(kvbench::root() + "/drawing", &master_, &work_);
        B0INIT();
        // This flag and the view services are globals as well; the destructor sets both back, so
        // nothing leaks into whatever runs next.
        SheetNoPaperFrame = 1;
        ViewServices v{};
        awSetViewServices(&v);
        const std::string temp = kvbench::root() + "/";
        b1SetConfigValue("TEMPORARY", 9, temp.c_str(), static_cast<int32_t>(temp.size()));
        bkOptionSet(kv::sxf::kSxfInteractive, 0);
        bkOptionSet(kv::sxf::kSxfOpenSheetWindow, 0);
        // The import is one undo step: the journal the program keeps for an open drawing.
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, drawing_);
        b1SlotTable().currentSlot = 1;
        if (undo_open() != 0) std::abort();
    }
    // The journal is closed while its database is still open. The database is then closed with
    // CANCEL and terminated before its files are closed, work file first, and the library shutdown
    // comes last.
    ~FreshDrawing()
    {
        undo_close();
        awSetViewServices(nullptr);
        SheetNoPaperFrame = 0;
        m_a4smod(0, 1);
        m_a4aclr();
        kvbench::use(drawing_);
        m_a4rtrm();
        m_a2clos(drawing_, "CANCEL", nullptr, 0, nullptr);
        m_a2term(drawing_);
        m_aiccls0(work_);
        m_aiccls0(master_);
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
    }
    // Two objects with the same handles would close the database and its files twice.
    FreshDrawing(const FreshDrawing&) = delete;
    FreshDrawing& operator=(const FreshDrawing&) = delete;

private:
    int32_t drawing_ = 0, master_ = 0, work_ = 0;
};

void BM_ImportCommand(benchmark::State& state)
{
    file();  // written before the timing
    for (auto _ : state) {
        state.PauseTiming();
        {
            FreshDrawing d;
            state.ResumeTiming();
            // Starting at 0 lets the check below tell whether a sheet was reported. A message
            // ending in "with 0" therefore means the command returned success but gave no sheet.
            int32_t sheet = 0;
            if (const int32_t r = bktxfi(file().c_str(), -1, 100, &sheet); r != 0 || sheet == 0) {
                state.SkipWithError(("import failed with " + std::to_string(r)).c_str());
                break;
            }
            // Stops the timer before d is destroyed at the brace below.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
    state.SetItemsProcessed(state.iterations() * kFeatures);
}
BENCHMARK(BM_ImportCommand)->Unit(benchmark::kMillisecond);

void BM_ReaderAlone(benchmark::State& state)
{
    // Four text buffers that the open call fills, each with room for 256 characters and the
    // terminator.
    char texts[4][257] = {};
    file();
    for (auto _ : state) {
        if (SXFopen_part21(file().c_str(), 0, 0.001, 0.001, 0, 2, 1, texts[0], texts[1], texts[2], texts[3]) != 0) {
            state.SkipWithError("open failed");
            return;
        }
        SxfTableRecord t;
        // Every table type is read to its own end mark, so end starts again at 0 for each of the
        // seven.
        for (int type = 1; type <= 7; ++type) {
            int end = 0;
            while (!end) SXFread_table(type, &t, &end);
        }
        for (int type : {3, 2, 1}) {
            int assemblyEnd = 0;
            while (!assemblyEnd) {
                void* a = nullptr;
                // Two things can end the loop over a type: the end flag, or SXF_NO_ASSEMBLY when
                // the type has none, in which case no features are read for it.
                if (SXFread_assembly_name(type, &a, &assemblyEnd) == SXF_NO_ASSEMBLY) break;
                if (a) SXFdelete_assembly(type, a);
                int end = 0;
                while (!end) {
                    char kind[257];
                    void* f = nullptr;
                    // The call fills in the kind as well as the record, and the delete needs that
                    // same kind to match the record. The pointer is reset to null before each
                    // read, so a read that yields no record deletes nothing.
                    SXFread_next_feature(kind, &f, &end);
                    if (f) SXFdelete_feature(kind, f);
                }
            }
        }
        // The functions take no handle, so the open file is state inside the library, and it has
        // to be closed before the next iteration opens it again.
        SXFclose_part21();
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
    state.SetItemsProcessed(state.iterations() * kFeatures);
}
BENCHMARK(BM_ReaderAlone)->Unit(benchmark::kMillisecond);

}  // namespace
