// The PLY import on a binary little-endian file of 10^6 triangles (a grid
// of 1000 x 500 squares written by CGAL): the reader alone (header,
// vertices and faces into memory) beside CGAL::IO::read_PLY into a surface
// mesh on the same bytes, the polyface building of the mesh read (parts of
// at most 4000 faces filed in a fresh drawing), and the whole command.
#include <benchmark/benchmark.h>

#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "jww/layermap.h"
#include "kvbench/drawingdb.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "solid/measure.h"
#include "solid/solidtables.h"
#include "sxf/plyfigures.h"
#include "sxf/plyimport.h"
#include "sxf/plyread.h"

namespace {

// A separate tool writes the grid file on first use, and its path is shared by all four
// benchmarks. Two of them time nothing but reading, one with PlyReader and one with CGAL. The
// building benchmark reads the mesh once through readMesh and times only the filing of its faces,
// while the command benchmark times reading and filing together. Both of these need a FreshDrawing
// per iteration, whose construction and destruction happen with the timer paused. Failures in the
// set-up abort the process; failures in the measured work are reported as skipped runs.
constexpr int64_t kTriangles = 1000000;

const std::string& file()
{
    static const std::string path = [] {
        // The process id in the name keeps two runs at the same time from writing to one file.
        const std::string p = kvbench::root() + "/grid_" + std::to_string(getpid()) + ".ply";
        const std::string command = std::string(KV_PLY_CGAL_TOOL) + " grid " + std::to_string(kTriangles) + " " + p;
        if (std::system(command.c_str()) != 0) std::abort();
        return p;
    }();
    return path;
}

int64_t fileBytes() { return static_cast<int64_t>(std::filesystem::file_size(file())); }

// Opens the master and work files of one stem, then creates and opens a database over the pair.
// The caller owns the returned id and both file handles, and has to finish with the database
// before it closes the files.
int32_t openDatabase(const std::string& stem, int32_t* master, int32_t* work)
{
    int32_t id = 0, previous = 0, first = 0;
    if (m_aicopn0((stem + ".mst").c_str(), "OI", "OVER", master) != 0) std::abort();
    if (m_aicopn0((stem + ".wrk").c_str(), "OI", "OVER", work) != 0) std::abort();
    if (m_a2init(&id, *master, *work) != 0 || m_a2open(id, "M", 0) != 0) std::abort();
    m_a2xvcb(id, &previous);
    if (m_a4cwk(&first) != 0) std::abort();
    return id;
}

// A fresh drawing of the layer model with the figure store's checks bound
// as the program binds them, its undo journal, and the import silent.
class FreshDrawing {
public:
    // The steps depend on state kept inside the libraries, so their order matters: reset first,
    // then the kind tables and the figure services, then the database, and B0INIT once there is an
    // open database. The journal comes last, when the slot already points at the drawing.
    FreshDrawing()
    {
        kv::resetLibraries();
        m_adinit();
        azerr = 0;
        if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) std::abort();
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        // Starting from the supplied table means that entries not replaced below keep what
        // figureServices() gave them.
        FigureServices f = kv::db::figureServices();
        // The service has no counterpart for the second argument of b0NewGroup, so the adapter
        // fixes it at 1; the one for layers does the same.
        f.newGroup = [](int32_t kind, const char* name, int32_t length, const double* values, int32_t* record) {
            return b0NewGroup(kind, 1, name, length, values, record);
        };
        f.newLayer = [](int32_t kind, const char* name, int32_t length, int32_t* record) {
            return b0NewLayer(kind, 1, name, length, record);
        };
        f.layerExcluded = b0IsExcludedModelLayer;
        f.setCurrentLayerGroup = [](int32_t kind, int32_t layer, int32_t group) { b0SetCurrent(kind, layer, group); };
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
        const std::string temp = kvbench::root() + "/";
        // The 9 is the length of the key TEMPORARY and must change with it. The value is the bench
        // directory with a closing slash.
        b1SetConfigValue("TEMPORARY", 9, temp.c_str(), static_cast<int32_t>(temp.size()));
        blpInteractiveSet(0);
        // Slots count from 1 here: a single slot exists, holds the drawing and is made the current
        // one before undo_open runs.
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, drawing_);
        b1SlotTable().currentSlot = 1;
        if (undo_open() != 0) std::abort();
    }
    // Undoes the constructor from the end backwards: the journal first, then the record and
    // relation state, then the database, and the two files only after the database that uses them
    // is gone. Setting the slot count to 0 takes back the 200 set at the start.
    ~FreshDrawing()
    {
        undo_close();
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
    // The destructor closes the database and its files, so a copy would close them a second time.
    FreshDrawing(const FreshDrawing&) = delete;
    FreshDrawing& operator=(const FreshDrawing&) = delete;

private:
    int32_t drawing_ = 0, master_ = 0, work_ = 0;
};

// Header, vertices and faces follow one another in the file, so the calls must keep this order,
// and the first failure stops the chain. The message number is dropped; callers learn only whether
// it worked. The mesh outlives the local reader.
bool readMesh(kv::sxf::PlyMesh* mesh)
{
    kv::sxf::PlyReader reader;
    int32_t message = 0;
    return reader.open(file().c_str(), &message) == 0 && reader.readVertices(10.0, mesh, &message) == 0 &&
           reader.readFaces(mesh, &message) == 0;
}

void BM_PlyReader(benchmark::State& state)
{
    // Called for its effect alone: the file is generated before the timing starts.
    file();
    for (auto _ : state) {
        // A new mesh per iteration puts allocating and releasing its arrays into the measured
        // time.
        kv::sxf::PlyMesh mesh;
        if (!readMesh(&mesh) || mesh.faceCount() != kTriangles) {
            state.SkipWithError("the reader failed");
            break;
        }
        benchmark::DoNotOptimize(mesh.faces.data());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
    state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_PlyReader)->Unit(benchmark::kMillisecond);

void BM_CgalReadPly(benchmark::State& state)
{
    using Mesh = CGAL::Surface_mesh<CGAL::Simple_cartesian<double>::Point_3>;
    file();
    for (auto _ : state) {
        // A Surface_mesh also builds its halfedge connectivity as faces are added, work that a
        // plain list of positions and indices does not need.
        Mesh mesh;
        std::ifstream in(file(), std::ios::binary);
        if (!CGAL::IO::read_PLY(in, mesh) || static_cast<int64_t>(mesh.number_of_faces()) != kTriangles) {
            state.SkipWithError("CGAL's reader failed");
            break;
        }
        benchmark::DoNotOptimize(mesh.number_of_vertices());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
    state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_CgalReadPly)->Unit(benchmark::kMillisecond);

void BM_PolyfaceBuilding(benchmark::State& state)
{
    kv::sxf::PlyMesh mesh;
    if (!readMesh(&mesh)) {
        state.SkipWithError("the reader failed");
        return;
    }
    // One entry per face is enough for any split, since a part has at least one face. With at most
    // 4000 faces a part, the grid gives no fewer than 250 parts.
    std::vector<int32_t> slots(static_cast<size_t>(mesh.faceCount()));
    for (auto _ : state) {
        state.PauseTiming();
        {
            FreshDrawing d;
            bjSetImportTarget(kBjPly, 3);
            int32_t cell = 0;
            // The three conditions share one message: the clearing failed, the mapping failed, or
            // it returned no cell.
            if (blpclr1() != 0 || blpMapLayers(&cell, 1) != 0 || cell == 0) {
                state.SkipWithError("no cell");
                break;
            }
            state.ResumeTiming();
            int32_t used = 0;
            const int32_t r =
                blpPolyfaceFigures(mesh.positions.data(), nullptr, nullptr, static_cast<int32_t>(mesh.vertexCount()),
                                   mesh.faces.data(), static_cast<int32_t>(mesh.faceCount()), mesh.k, cell,
                                   slots.data(), static_cast<int32_t>(slots.size()), &used);
            if (r != 0) {
                state.SkipWithError(("the building failed with " + std::to_string(r)).c_str());
                break;
            }
            // The timer has to stop before the closing brace, where d is destroyed; it resumes
            // only after that block.
            state.PauseTiming();
            state.counters["parts"] = used;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_PolyfaceBuilding)->Unit(benchmark::kMillisecond);

void BM_ImportCommand(benchmark::State& state)
{
    file();
    for (auto _ : state) {
        state.PauseTiming();
        {
            // The inner block exists for the lifetime of d: each import meets an empty drawing,
            // and the teardown at the brace stays out of the timing.
            FreshDrawing d;
            state.ResumeTiming();
            if (const int32_t r = BLPTXFI(file().c_str(), -1); r != 0) {
                state.SkipWithError(("import failed with " + std::to_string(r)).c_str());
                break;
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
    state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_ImportCommand)->Unit(benchmark::kMillisecond);

}  // namespace
