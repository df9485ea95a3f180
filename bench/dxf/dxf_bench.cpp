// The group reader over a 30 MB DXF text of LINE entities with handles,
// subclass markers and layer names (written once per run to a temporary
// file), beside a plain fgets loop over the same file in the same run. The
// goal is the reader within 1.5 times the plain loop.
//
// The import command over files of 200,000 entities of the kinds it
// converts (LINE, POINT, TRACE, SOLID, ARC, CIRCLE) on 40 layers with Shift-JIS names,
// padded by comment groups to 30 MB where the entities are shorter (the R12
// file; the R2000 entities with their handles come to about 42 MB),
// and a BLOCKS section, in the R2000 and the R12 form, each into a fresh
// drawing; and an R2000 file of the same size whose entities are LWPOLYLINEs
// and INSERTs of its blocks too, with the blocks made parts (through a parts
// library of the drawing's own records); each beside ezdxf's reader of the same file (ezdxf.readfile and a walk
// of the model space, timed inside a helper run of /usr/bin/python3 and
// reported as manual time; skipped with its reason when python3-ezdxf is
// missing); and an R2000 file of texts, hatches, leaders, multilines, meshes
// and dimensions of one block among lines. Both report MB/s; the goal is the
// import at twice ezdxf's.
//
// The per-layer join of touching curves over 10,000 shuffled segments of
// 2,500 squares, beside a plain hash-map chaining of the same segments.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>
#include <cstdlib>

#include "db/kindtables.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "dxf/groups.h"
#include "dxf/import.h"
#include "dxf/joins.h"
#include "dxf/sections.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/expand.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/diag.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "kvbench/drawingdb.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "parts/api.h"
#include "solid/measure.h"
#include "solid/solidtables.h"

namespace {

const std::string& sampleFile()
{
    static const std::string name = [] {
        std::string path = "/tmp/kvdxf_bench_" + std::to_string(::getpid()) + ".dxf";
        FILE* f = std::fopen(path.c_str(), "wb");
        std::string entity;
        for (int i = 0; std::ftell(f) < 30L * 1024 * 1024; ++i) {
            entity.clear();
            char handle[16];
            std::snprintf(handle, sizeof handle, "%X", 0x100 + i);
            entity += "  0\r\nLINE\r\n  5\r\n";
            entity += handle;
            entity += "\r\n330\r\n1F\r\n100\r\nAcDbEntity\r\n  8\r\nWALL-";
            entity += std::to_string(i % 40);
            entity += "\r\n 62\r\n     1\r\n100\r\nAcDbLine\r\n 10\r\n";
            entity += std::to_string(i * 0.5) + "\r\n 20\r\n12.25\r\n 30\r\n0.0\r\n 11\r\n";
            entity += std::to_string(i * 0.5 + 100) + "\r\n 21\r\n-7.125\r\n 31\r\n0.0\r\n";
            std::fwrite(entity.data(), 1, entity.size(), f);
        }
        std::fputs("  0\r\nEOF\r\n", f);
        std::fclose(f);
        // The name outlives the string, which is gone when exit handlers run.
        static char removeAtExit[64];
        std::snprintf(removeAtExit, sizeof removeAtExit, "%s", path.c_str());
        std::atexit([] { std::remove(removeAtExit); });
        return path;
    }();
    return name;
}

void BM_ReadGroup(benchmark::State& state)
{
    bdImportState()->fileEncoding = 1;
    std::vector<char> value(8192);
    for (auto _ : state) {
        FILE* f = std::fopen(sampleFile().c_str(), "rb");
        int64_t groups = 0;
        int32_t code = 0;
        while (bdReadGroup(f, &code, value.data(), 8192) == 0) ++groups;
        std::fclose(f);
        benchmark::DoNotOptimize(groups);
    }
}

void BM_PlainFgets(benchmark::State& state)
{
    sampleFile();
    std::vector<char> line(8192);
    for (auto _ : state) {
        FILE* f = std::fopen(sampleFile().c_str(), "rb");
        int64_t lines = 0;
        while (std::fgets(line.data(), 8192, f)) ++lines;
        std::fclose(f);
        benchmark::DoNotOptimize(lines);
    }
}

BENCHMARK(BM_PlainFgets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGroup)->Unit(benchmark::kMillisecond);

constexpr int32_t kEntities = 200000;
constexpr int32_t kLayers = 40;

void put(std::string& s, int code, const std::string& value)
{
    char head[16];
    std::snprintf(head, sizeof head, "%3d\r\n", code);
    s += head;
    s += value;
    s += "\r\n";
}

std::string num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.6f", v);
    return b;
}

// Layer i's name in Shift-JIS: 壁 and its number.
std::string layerName(int32_t i) { return "\x95\xc7" + std::to_string(i); }

constexpr int32_t kBlocks = 4;

// One entity of the six kinds in turn (eight with LWPOLYLINE and INSERT of
// the blocks when blocks), with the handles and subclass markers of the
// R2000 form when r2000.
void entity(std::string& s, int32_t i, bool r2000, bool blocks = false)
{
    static const char* kinds[8] = {"LINE", "POINT", "TRACE", "SOLID", "ARC", "CIRCLE", "LWPOLYLINE", "INSERT"};
    static const char* classes[8] = {"AcDbLine",   "AcDbPoint",  "AcDbTrace",    "AcDbTrace",
                                     "AcDbCircle", "AcDbCircle", "AcDbPolyline", "AcDbBlockReference"};
    const int32_t k = i % (blocks ? 8 : 6);
    const double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
    put(s, 0, kinds[k]);
    if (r2000) {
        char handle[16];
        std::snprintf(handle, sizeof handle, "%X", 0x400 + i);
        put(s, 5, handle);
        put(s, 330, "1F");
        put(s, 100, "AcDbEntity");
    }
    put(s, 8, layerName(i % kLayers));
    put(s, 62, std::to_string(1 + i % 7));
    if (r2000) put(s, 100, classes[k]);
    if (k == 6) {
        // An open outline of four vertices with one bulge.
        put(s, 90, "4");
        put(s, 70, "0");
        const double px[4] = {x, x + 6, x + 6, x}, py[4] = {y, y, y + 4, y + 4};
        for (int32_t p = 0; p < 4; ++p) {
            put(s, 10, num(px[p]));
            put(s, 20, num(py[p]));
            if (p == 1) put(s, 42, num(0.5));
        }
        return;
    }
    if (k == 7) {
        put(s, 2, "BLK" + std::to_string(i % kBlocks));
        put(s, 10, num(x));
        put(s, 20, num(y));
        put(s, 30, num(0));
        put(s, 50, num(i % 360));
        return;
    }
    const double xs[4] = {x, x + 6, x, x + 6}, ys[4] = {y, y, y + 4, y + 4};
    const int32_t points = k == 0 ? 2 : k == 1 || k >= 4 ? 1 : 4;
    for (int32_t p = 0; p < points; ++p) {
        put(s, 10 + p, num(xs[p]));
        put(s, 20 + p, num(ys[p]));
        put(s, 30 + p, num(0));
    }
    if (k >= 4) put(s, 40, num(3));
    if (k == 4) {
        if (r2000) put(s, 100, "AcDbArc");
        put(s, 50, num(i % 360));
        put(s, 51, num((i + 120) % 360));
    }
}

// One annotation in turn of eight kinds (a LINE among them), R2000 form:
// texts, a solid hatch of one polyline path, a leader with its hook, a
// multiline of two lines, a mesh of one quadrilateral and a dimension of
// the block *D0.
void annotation(std::string& s, int32_t i)
{
    static const char* kinds[8] = {"LINE", "TEXT", "MTEXT", "HATCH", "LEADER", "MLINE", "MESH", "DIMENSION"};
    const int32_t k = i % 8;
    const double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
    put(s, 0, kinds[k]);
    char handle[16];
    std::snprintf(handle, sizeof handle, "%X", 0x400 + i);
    put(s, 5, handle);
    put(s, 100, "AcDbEntity");
    put(s, 8, layerName(i % kLayers));
    static const char* classes[8] = {"AcDbLine",   "AcDbText",  "AcDbMText",    "AcDbHatch",
                                     "AcDbLeader", "AcDbMline", "AcDbSubDMesh", "AcDbDimension"};
    put(s, 100, classes[k]);
    auto point = [&](int32_t code, double px, double py) {
        put(s, code, num(px));
        put(s, code + 10, num(py));
        put(s, code + 20, num(0));
    };
    switch (k) {
    case 0: point(10, x, y), point(11, x + 6, y + 4); break;
    case 1: point(10, x, y), put(s, 40, num(2.5)), put(s, 1, "\x95\x94\x89\xae A-" + std::to_string(i)); break;
    case 2:
        point(10, x, y), put(s, 40, num(2)), put(s, 41, num(20)), put(s, 71, "5"), put(s, 1, "line one\\Pline two");
        break;
    case 3:
        put(s, 2, "SOLID"), put(s, 70, "1"), put(s, 91, "1"), put(s, 92, "7"), put(s, 72, "0"), put(s, 73, "1");
        put(s, 93, "4");
        for (const auto& [px, py] : {std::pair{x, y}, {x + 6, y}, {x + 6, y + 4}, {x, y + 4}})
            put(s, 10, num(px)), put(s, 20, num(py));
        put(s, 97, "0"), put(s, 75, "0"), put(s, 76, "1"), put(s, 98, "0");
        break;
    case 4: point(10, x, y), point(10, x + 4, y + 4), put(s, 41, num(2)); break;
    case 5:
        put(s, 40, num(1)), put(s, 71, "0"), put(s, 72, "2"), put(s, 73, "2");
        for (int32_t v = 0; v < 2; ++v) {
            point(11, x + 6 * v, y), point(12, 1, 0), point(13, 0, 1);
            for (const double offset : {0.5, -0.5})
                put(s, 74, "2"), put(s, 41, num(offset)), put(s, 41, num(0)), put(s, 75, "0");
        }
        break;
    case 6:
        put(s, 71, "2"), put(s, 72, "0"), put(s, 91, "0"), put(s, 92, "4");
        for (const auto& [px, py] : {std::pair{x, y}, {x + 6, y}, {x + 6, y + 4}, {x, y + 4}}) point(10, px, py);
        put(s, 93, "5"), put(s, 90, "4");
        for (int32_t v = 0; v < 4; ++v) put(s, 90, std::to_string(v));
        put(s, 94, "0"), put(s, 95, "0"), put(s, 90, "0");
        break;
    default:
        put(s, 2, "*D0"), point(10, x + 6, y + 3), point(11, x + 3, y + 3.5), put(s, 70, "32");
        put(s, 100, "AcDbAlignedDimension"), point(13, x, y), point(14, x + 6, y), put(s, 50, num(0));
        put(s, 100, "AcDbRotatedDimension");
        break;
    }
}

// The sample of the import in one of its forms, written once a run.
const std::string& importFile(bool r2000, bool blocks = false, bool annotations = false)
{
    static std::string names[4];
    std::string& name = names[annotations ? 3 : blocks ? 2 : r2000 ? 1 : 0];
    if (!name.empty()) return name;
    name = kvbench::root() + (annotations ? "/import_annotations.dxf"
                              : blocks    ? "/import_blocks.dxf"
                              : r2000     ? "/import_r2000.dxf"
                                          : "/import_r12.dxf");
    std::string s;
    s.reserve(32u << 20);
    put(s, 0, "SECTION");
    put(s, 2, "HEADER");
    put(s, 9, "$ACADVER");
    put(s, 1, r2000 ? "AC1015" : "AC1009");
    put(s, 9, "$DWGCODEPAGE");
    put(s, 3, "ANSI_932");
    put(s, 0, "ENDSEC");
    put(s, 0, "SECTION");
    put(s, 2, "TABLES");
    put(s, 0, "TABLE");
    put(s, 2, "LTYPE");
    put(s, 70, "1");
    put(s, 0, "LTYPE");
    put(s, 2, "CONTINUOUS");
    put(s, 70, "0");
    put(s, 3, "Solid line");
    put(s, 72, "65");
    put(s, 73, "0");
    put(s, 40, "0.0");
    put(s, 0, "ENDTAB");
    put(s, 0, "TABLE");
    put(s, 2, "LAYER");
    put(s, 70, std::to_string(kLayers));
    for (int32_t i = 0; i < kLayers; ++i) {
        put(s, 0, "LAYER");
        put(s, 2, layerName(i));
        put(s, 70, "0");
        put(s, 62, std::to_string(1 + i % 7));
        put(s, 6, "CONTINUOUS");
    }
    put(s, 0, "ENDTAB");
    put(s, 0, "ENDSEC");
    put(s, 0, "SECTION");
    put(s, 2, "BLOCKS");
    for (int32_t b = 0; b < kBlocks; ++b) {
        put(s, 0, "BLOCK");
        put(s, 8, "0");
        put(s, 2, "BLK" + std::to_string(b));
        put(s, 70, "0");
        put(s, 10, "0.0");
        put(s, 20, "0.0");
        put(s, 30, "0.0");
        for (int32_t i = 0; i < 8; ++i) entity(s, i, r2000);
        put(s, 0, "ENDBLK");
        put(s, 8, "0");
    }
    if (annotations) {
        // The drawn lines and text of a dimension of 6.
        put(s, 0, "BLOCK");
        put(s, 8, "0");
        put(s, 2, "*D0");
        put(s, 70, "1");
        for (const char* code : {"10", "20", "30"}) put(s, std::atoi(code), "0.0");
        for (const auto& [x0, y0, x1, y1] :
             {std::array{0.0, 3.0, 6.0, 3.0}, {0.0, 0.0, 0.0, 3.5}, {6.0, 0.0, 6.0, 3.5}}) {
            put(s, 0, "LINE"), put(s, 8, "0"), put(s, 10, num(x0)), put(s, 20, num(y0)), put(s, 11, num(x1));
            put(s, 21, num(y1));
        }
        put(s, 0, "TEXT"), put(s, 8, "0"), put(s, 10, num(2.5)), put(s, 20, num(3.2)), put(s, 40, num(1));
        put(s, 1, "6");
        put(s, 0, "ENDBLK");
        put(s, 8, "0");
    }
    put(s, 0, "ENDSEC");
    put(s, 0, "SECTION");
    put(s, 2, "ENTITIES");
    const size_t head = s.size();
    for (int32_t i = 0; i < kEntities; ++i) {
        if (annotations) annotation(s, i);
        else entity(s, i, r2000, blocks);
        // Comment groups pad each entity to its share of the 30 MB.
        const size_t goal = head + (30u << 20) / kEntities * static_cast<size_t>(i + 1);
        if (s.size() + 12 < goal) put(s, 999, std::string(goal - s.size() - 12, 'x'));
    }
    put(s, 0, "ENDSEC");
    put(s, 0, "EOF");
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(s.data(), 1, s.size(), f);
    std::fclose(f);
    return name;
}

int64_t fileBytes(const std::string& name)
{
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const int64_t n = std::ftell(f);
    std::fclose(f);
    return n;
}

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

// A fresh drawing of the layer model with the figure store's checks bound as
// the program binds them, and the import's state as at program start with
// its dialogs off.
class FreshDrawing {
public:
    FreshDrawing()
    {
        kv::resetLibraries();
        m_adinit();
        azerr = 0;
        m_azsoflg(0);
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
        drawing_ = openDatabase(kvbench::root() + "/drawing", &master_, &work_);
        B0INIT();
        bdSetShowDialog(0);
    }
    ~FreshDrawing()
    {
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
    FreshDrawing(const FreshDrawing&) = delete;
    FreshDrawing& operator=(const FreshDrawing&) = delete;

private:
    int32_t drawing_ = 0, master_ = 0, work_ = 0;
};

// The figures the import filed in the cell of layer 壁0 of the run's group.
int32_t firstLayerFigures()
{
    int32_t layer = 0, group = 0, cell = 0;
    const std::string name = layerName(0);
    b0FindLayerByName(3, name.c_str(), static_cast<int32_t>(name.size()), &layer);
    b0ggni(3, "DXF1", -1, &group);
    b0FindCell(3, layer, group, &cell);
    return cell > 0 ? m_a4sfhn(cell, 4, 1) : 0;
}

// A parts library of the drawing's own records, enough for blocks to
// become parts and INSERTs their placements.
struct PartsOfTheRun {
    std::map<std::string, int32_t> byName;
    std::map<int32_t, std::string> names;
};
PartsOfTheRun gParts;

std::string trimmed(const char* name, int32_t length)
{
    std::string n(name, static_cast<size_t>(std::max(length, 0)));
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
}

const PartsApi& partsOfTheRun()
{
    static const PartsApi table = [] {
        PartsApi p = kv::parts::api();
        p.abRegisterName = [](const char* name, int32_t length, int32_t* id) {
            const std::string n = trimmed(name, length);
            if (n.empty() || gParts.byName.count(n) != 0) return int32_t{2};
            if (*id == 0 && m_a4cd(id) != 0) return int32_t{4};
            gParts.byName[n] = *id;
            gParts.names[*id] = n;
            return int32_t{0};
        };
        p.abFindName = [](const char* name, int32_t length, int32_t* id) {
            const auto it = gParts.byName.find(trimmed(name, length));
            *id = it == gParts.byName.end() ? 0 : it->second;
            return int32_t{0};
        };
        p.abFindOrAddClass = [](const char*, int32_t, int32_t, int32_t* id) {
            *id = 900;
            return int32_t{0};
        };
        p.abGetOwnerSet = [](int32_t, int32_t* ids, int32_t capacity, int32_t* count, int32_t) {
            *count = 0;
            for (const auto& [name, id] : gParts.byName)
                if (*count < capacity) ids[(*count)++] = id;
        };
        p.abGetItemName = [](int32_t id, char* text, int32_t capacity, int32_t* length) {
            const auto it = gParts.names.find(id);
            if (it == gParts.names.end()) return int32_t{1};
            *length = static_cast<int32_t>(std::min<size_t>(it->second.size(), static_cast<size_t>(capacity)));
            std::memcpy(text, it->second.data(), static_cast<size_t>(*length));
            return int32_t{0};
        };
        // A part's keys are its contents: a dimension reads its block through them.
        p.abgetk = [](int32_t figure, int32_t* keys, int32_t capacity, int32_t* count, int32_t* cursor) {
            *count = 0;
            m_a4sf(figure, 8, keys, capacity, count, cursor);
            return int32_t{0};
        };
        p.abPlacePartModel = [](int32_t, const double* frame, int32_t part, int32_t* figure) {
            double w[17];
            w[0] = kv::db::makeHeader(kv::db::EC::PointMember, 16);
            w[1] = kv::db::intPair(part, 0);
            std::memcpy(w + 2, frame, sizeof(double) * 15);
            int32_t position = 0;
            *figure = 0;
            if (a7WriteFigure(figure, w, 17, &position) != 0) return int32_t{1};
            return int32_t{0};
        };
        return p;
    }();
    return table;
}

void importInto(benchmark::State& state, bool r2000, bool blocks = false, bool annotations = false)
{
    const std::string& path = importFile(r2000, blocks, annotations);
    for (auto _ : state) {
        state.PauseTiming();
        {
            FreshDrawing d;
            gParts = PartsOfTheRun{};
            kv::lateTable<PartsApi>().install(blocks || annotations ? &partsOfTheRun() : nullptr);
            state.ResumeTiming();
            if (bdtxfi(path.c_str(), static_cast<int32_t>(path.size())) != 0) {
                state.SkipWithError("import failed");
                break;
            }
            state.PauseTiming();
            if (firstLayerFigures() != kEntities / kLayers) state.SkipWithError("figures missing");
            if (blocks && gParts.byName.size() != static_cast<size_t>(kBlocks)) state.SkipWithError("parts missing");
            if (annotations && gParts.byName.size() != static_cast<size_t>(kBlocks) + 1)
                state.SkipWithError("parts missing");
            kv::lateTable<PartsApi>().install(nullptr);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fileBytes(path));
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntities);
}

// ezdxf's read of the file in a helper python3; the seconds it reports.
// Below 0: the helper cannot run (no python3 or no ezdxf).
double ezdxfSeconds(const std::string& path)
{
    const std::string command =
        "/usr/bin/python3 -c 'import sys, time\ntry:\n import ezdxf\nexcept ImportError:\n print(-1); "
        "sys.exit(0)\nt = time.perf_counter()\nd = ezdxf.readfile(sys.argv[1])\nn = sum(1 for e in "
        "d.modelspace())\nprint(time.perf_counter() - t)' '" +
        path + "' 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    double seconds = -1;
    if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
    pclose(p);
    return seconds;
}

void ezdxfRead(benchmark::State& state, bool r2000, bool blocks = false, bool annotations = false)
{
    const std::string& path = importFile(r2000, blocks, annotations);
    for (auto _ : state) {
        const double seconds = ezdxfSeconds(path);
        if (seconds < 0) {
            state.SkipWithError("python3-ezdxf is missing (/usr/bin/python3 cannot import ezdxf)");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fileBytes(path));
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntities);
}

void BM_ImportR2000(benchmark::State& state) { importInto(state, true); }
void BM_ImportR12Cp932(benchmark::State& state) { importInto(state, false); }
void BM_EzdxfR2000(benchmark::State& state) { ezdxfRead(state, true); }
void BM_EzdxfR12Cp932(benchmark::State& state) { ezdxfRead(state, false); }
void BM_ImportBlocksR2000(benchmark::State& state) { importInto(state, true, true); }
void BM_EzdxfBlocksR2000(benchmark::State& state) { ezdxfRead(state, true, true); }
void BM_ImportAnnotationsR2000(benchmark::State& state) { importInto(state, true, false, true); }
void BM_EzdxfAnnotationsR2000(benchmark::State& state) { ezdxfRead(state, true, false, true); }

BENCHMARK(BM_ImportR2000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EzdxfR2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ImportR12Cp932)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EzdxfR12Cp932)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ImportBlocksR2000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EzdxfBlocksR2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ImportAnnotationsR2000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EzdxfAnnotationsR2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The squares' segments, shuffled and each drawn either way: 2,500 squares
// of side 5 on a grid of 10.
constexpr int32_t kSquares = 2500;
struct Segment {
    double x0, y0, x1, y1;
};
std::vector<Segment> squareSegments()
{
    std::vector<Segment> out;
    for (int32_t q = 0; q < kSquares; ++q) {
        const double x = (q % 50) * 10.0, y = (q / 50) * 10.0;
        const double px[5] = {x, x + 5, x + 5, x, x}, py[5] = {y, y, y + 5, y + 5, y};
        for (int32_t k = 0; k < 4; ++k) out.push_back({px[k], py[k], px[k + 1], py[k + 1]});
    }
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (size_t i = out.size(); i > 1; --i) std::swap(out[i - 1], out[next() % i]);
    for (Segment& g : out)
        if (next() & 0x100) std::swap(g.x0, g.x1), std::swap(g.y0, g.y1);
    return out;
}

const std::string& squaresFile()
{
    static std::string name;
    if (!name.empty()) return name;
    name = kvbench::root() + "/squares.dxf";
    std::string s;
    put(s, 0, "SECTION");
    put(s, 2, "ENTITIES");
    for (const Segment& g : squareSegments()) {
        put(s, 0, "LINE");
        put(s, 8, "0");
        put(s, 10, num(g.x0)), put(s, 20, num(g.y0)), put(s, 30, num(0));
        put(s, 11, num(g.x1)), put(s, 21, num(g.y1)), put(s, 31, num(0));
    }
    put(s, 0, "ENDSEC");
    put(s, 0, "EOF");
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f || std::fwrite(s.data(), 1, s.size(), f) != s.size()) std::abort();
    std::fclose(f);
    return name;
}

int32_t defaultCell()
{
    int32_t layer = 0, group = 0, cell = 0;
    b0FindLayerByName(3, "DEFAULT", -1, &layer);
    b0ggni(3, "DXF1", -1, &group);
    b0FindCell(3, layer, group, &cell);
    return cell;
}

// The layer pass of the import over the cell of the squares' segments,
// filed by an import without joins before the timing.
void BM_JoinLayerCurves(benchmark::State& state)
{
    const std::string& path = squaresFile();
    for (auto _ : state) {
        state.PauseTiming();
        {
            FreshDrawing d;
            bdImportOptions()->joinCurves = 0;
            if (bdtxfi(path.c_str(), static_cast<int32_t>(path.size())) != 0) {
                state.SkipWithError("import failed");
                break;
            }
            const int32_t cell = defaultCell();
            if (cell <= 0 || m_a4sfhn(cell, 4, 1) != 4 * kSquares) state.SkipWithError("segments missing");
            state.ResumeTiming();
            if (bdJoinLayerCurves(cell) != 0) state.SkipWithError("join failed");
            state.PauseTiming();
            if (m_a4sfhn(cell, 4, 1) != kSquares) state.SkipWithError("squares not closed");
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 4 * kSquares);
}

// The same segments chained in memory through a hash map of their end
// points rounded to the tolerance: the plain way to find what touches.
void BM_UnorderedMapJoin(benchmark::State& state)
{
    const std::vector<Segment> segments = squareSegments();
    for (auto _ : state) {
        auto key = [](double x, double y) {
            return (static_cast<uint64_t>(std::llround(x * 1000)) << 32) ^
                   static_cast<uint64_t>(static_cast<uint32_t>(std::llround(y * 1000)));
        };
        std::unordered_map<uint64_t, std::vector<int32_t>> ends;
        ends.reserve(segments.size() * 2);
        for (int32_t i = 0; i < static_cast<int32_t>(segments.size()); ++i) {
            const Segment& g = segments[size_t(i)];
            ends[key(g.x0, g.y0)].push_back(i);
            ends[key(g.x1, g.y1)].push_back(i);
        }
        std::vector<char> used(segments.size(), 0);
        int32_t chains = 0;
        for (size_t i = 0; i < segments.size(); ++i) {
            if (used[i]) continue;
            used[i] = 1;
            ++chains;
            std::vector<double> points = {segments[i].x0, segments[i].y0, segments[i].x1, segments[i].y1};
            for (bool more = true; more;) {
                more = false;
                const double ex = points[points.size() - 2], ey = points.back();
                for (const int32_t k : ends[key(ex, ey)]) {
                    if (used[size_t(k)]) continue;
                    const Segment& g = segments[size_t(k)];
                    used[size_t(k)] = 1;
                    const bool forward = key(g.x0, g.y0) == key(ex, ey);
                    points.push_back(forward ? g.x1 : g.x0);
                    points.push_back(forward ? g.y1 : g.y0);
                    more = true;
                    break;
                }
            }
            benchmark::DoNotOptimize(points.data());
        }
        if (chains != kSquares) state.SkipWithError("chains");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 4 * kSquares);
}

BENCHMARK(BM_JoinLayerCurves)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnorderedMapJoin)->Unit(benchmark::kMillisecond);

}  // namespace
