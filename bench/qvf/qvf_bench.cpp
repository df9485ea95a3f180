// The exchange import of a stream of 100,000 segment objects (one layer
// name, one cell) into a fresh drawing, from a block in memory with the
// repair after it and from a .qvb file through the file command, beside
// filing the same 100,000 segment streams with b0AddCurCellFigure in the
// same run. The goal is the import within twice the plain filing. The
// export of the same 100,000 filed segments through the emitters into
// memory runs beside the writer taking the prepared records of such a
// stream one by one.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "cmdlang/programs.h"
#include "hlwad/stacks.h"
#include "hlwaz/diag.h"
#include "hlwcn/qvt.h"
#include "hlwaz/libreset.h"
#include "qvf/qvtread.h"
#include "hlwaz/status.h"
#include "hlwcn/qvf.h"
#include "hlwcn/qvfbuild.h"
#include "kvbench/drawingdb.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "qvf/export.h"
#include "qvf/import.h"
#include "qvf/start.h"
#include "qvf/worklists.h"

namespace {

constexpr int32_t kObjects = 100000;

// A setup that cannot be had ends the run, saying why, after the rows so far.
[[noreturn]] void fatal(const char* what)
{
    std::fflush(stdout);
    std::fprintf(stderr, "qvf_bench: %s\n", what);
    std::abort();
}

double words2(int32_t a, int32_t b)
{
    const int32_t v[2] = {a, b};
    double d;
    std::memcpy(&d, v, 8);
    return d;
}

// Segment i, one of a grid of 1000 rows.
std::array<double, 7> segment(int32_t i)
{
    const double x = 10.0 * (i % 1000), y = 10.0 * (i / 1000);
    return {words2(5, 6), x, y, 0, x + 8, y + 3, 0};
}

template <typename Build>
void append(std::vector<double>& out, Build build)
{
    std::array<double, 64> buffer{};
    int32_t count = 0;
    if (build(buffer.data(), 64, &count) != 0 || count <= 0) fatal("a sample record was refused");
    out.insert(out.end(), buffer.begin(), buffer.begin() + count);
}

// Version 5 in the model, the layer name QVF1, its cell and the objects.
const std::vector<double>& sampleBlock()
{
    static const std::vector<double> block = [] {
        std::vector<double> w;
        w.reserve(static_cast<size_t>(kObjects) * 10 + 64);
        append(w, [](void* b, int32_t c, int32_t* n) { return m_cdmover(5, b, c, n); });
        append(w, [](void* b, int32_t c, int32_t* n) { return m_cdmodim(3, b, c, n); });
        append(w, [](void* b, int32_t c, int32_t* n) { return m_cdmoskc("QVF1", 4, nullptr, 0, 21, b, c, n); });
        append(w, [](void* b, int32_t c, int32_t* n) { return m_cdmolyc(nullptr, 0, 31, b, c, n); });
        for (int32_t i = 0; i < kObjects; ++i) {
            const std::array<double, 7> s = segment(i);
            append(w, [&](void* b, int32_t c, int32_t* n) {
                return m_cdmodat(s.data(), 7, 100000 + i, 300000 + i, b, c, n);
            });
        }
        return w;
    }();
    return block;
}

const std::string& sampleFile()
{
    static const std::string path = [] {
        const std::string p = kvbench::root() + "/segments.qvb";
        FILE* f = std::fopen(p.c_str(), "wb");
        if (!f) fatal("the sample file cannot be written");
        const std::vector<double>& w = sampleBlock();
        std::fwrite(w.data(), sizeof(double), w.size(), f);
        std::fclose(f);
        return p;
    }();
    return path;
}

int32_t openDatabase(const std::string& stem, int32_t* master, int32_t* work)
{
    int32_t id = 0, previous = 0, first = 0;
    if (m_aicopn0((stem + ".mst").c_str(), "OI", "OVER", master) != 0) fatal("no master file");
    if (m_aicopn0((stem + ".wrk").c_str(), "OI", "OVER", work) != 0) fatal("no work file");
    if (m_a2init(&id, *master, *work) != 0 || m_a2open(id, "M", 0) != 0) fatal("the database does not open");
    m_a2xvcb(id, &previous);
    if (m_a4cwk(&first) != 0) fatal("no first record");
    return id;
}

void closeDatabase(int32_t id, int32_t master, int32_t work)
{
    m_a4smod(0, 1);
    m_a4aclr();
    kvbench::use(id);
    m_a4rtrm();
    m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
    m_a2term(id);
    m_aiccls0(work);
    m_aiccls0(master);
}

// A fresh drawing of the layer model (B0INIT's layer and group current)
// with a second database as the exchange scratch database, as the program
// has them; the libraries back at their start before it is made.
class FreshDrawing {
public:
    FreshDrawing()
    {
        kv::resetLibraries();
        m_adinit();
        azerr = 0;
        m_azsoflg(0);
        if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) fatal("no kind tables at " KV_KIND_TABLES_SHIPPED);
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
        kv::db::setFigureServices(&f);
        scratch_ = openDatabase(kvbench::root() + "/scratch", &scratchMaster_, &scratchWork_);
        drawing_ = openDatabase(kvbench::root() + "/drawing", &master_, &work_);
        B0INIT();
        int32_t cell = 0;
        if (b0FindOrNewCell(3, 2, b0GetLayerId(3, 1), b0GetGroupId(3, 1), &cell) > 10 || cell <= 0)
            fatal("no current cell");
        b0SetCurrent(3, 1, 1);
        kv::qvf::setScratchDatabase(scratch_);
        kv::qvf::start();
    }
    ~FreshDrawing()
    {
        kv::qvf::setScratchDatabase(0);
        kvbench::use(scratch_);
        for (int32_t list = 1; list <= 5; ++list)
            if (const int32_t id = kv::qvf::listFile(list); id != 0) m_k4clos(id);
        m_k4term(scratch_);
        closeDatabase(scratch_, scratchMaster_, scratchWork_);
        closeDatabase(drawing_, master_, work_);
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
    }
    FreshDrawing(const FreshDrawing&) = delete;
    FreshDrawing& operator=(const FreshDrawing&) = delete;

private:
    int32_t drawing_ = 0, master_ = 0, work_ = 0;
    int32_t scratch_ = 0, scratchMaster_ = 0, scratchWork_ = 0;
};

// The objects in the cell of layer QVF1 in the current group.
int32_t importedObjects()
{
    int32_t layer = 0, group = 0, cell = 0;
    b0FindLayerByName(3, "QVF1", -1, &layer);
    b0GetCurGroupId(3, &group);
    b0FindCell(3, layer, group, &cell);
    return cell > 0 ? m_a4sfhn(cell, 4, 1) : 0;
}

void PlainFiling100000Segments(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            FreshDrawing d;
            state.ResumeTiming();
            for (int32_t i = 0; i < kObjects; ++i) {
                std::array<double, 7> s = segment(i);
                int32_t figure = 0;
                if (b0AddCurCellFigure(s.data(), 7, &figure) != 0) {
                    state.SkipWithError("filing refused");
                    break;
                }
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}
BENCHMARK(PlainFiling100000Segments)->Unit(benchmark::kMillisecond)->Iterations(3);

// The block as the importer reads a paste: the records, then the repair.
void ImportBlockOf100000SegmentObjects(benchmark::State& state)
{
    const std::vector<double>& block = sampleBlock();
    std::vector<int32_t> ids(kObjects + 16);
    for (auto _ : state) {
        state.PauseTiming();
        {
            FreshDrawing d;
            kv::qvf::importState().kind = 3;
            ceRefreshFrameIds();
            state.ResumeTiming();
            int32_t n = 0;
            if (ceImportBlock(block.data(), static_cast<int32_t>(block.size())) != 0 || ceImportFailures() != 0 ||
                ceimnt() != 0 || cekget(ids.data(), static_cast<int32_t>(ids.size()), &n) != 0 || n != kObjects) {
                state.SkipWithError("import failed");
                break;
            }
            ceKeySetsDrop();
            state.PauseTiming();
            if (importedObjects() != kObjects) state.SkipWithError("objects missing");
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}
BENCHMARK(ImportBlockOf100000SegmentObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

// The file command over the same stream written as a .qvb file.
void ImportFileOf100000SegmentObjects(benchmark::State& state)
{
    const std::string& path = sampleFile();
    for (auto _ : state) {
        state.PauseTiming();
        {
            FreshDrawing d;
            state.ResumeTiming();
            if (ceifil(path.c_str(), static_cast<int32_t>(path.size())) != 0) {
                state.SkipWithError("file command failed");
                break;
            }
            state.PauseTiming();
            if (importedObjects() != kObjects) state.SkipWithError("objects missing");
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}
BENCHMARK(ImportFileOf100000SegmentObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

// The segments filed in the current cell, their figures.
std::vector<int32_t> fileSegments()
{
    std::vector<int32_t> figures;
    figures.reserve(kObjects);
    for (int32_t i = 0; i < kObjects; ++i) {
        std::array<double, 7> s = segment(i);
        int32_t figure = 0;
        if (b0AddCurCellFigure(s.data(), 7, &figure) != 0 || figure <= 0) return {};
        figures.push_back(figure);
    }
    return figures;
}

// What the copy and the export command do for each element: the emitters
// into memory, then the closing pass.
void ExportOf100000SegmentObjects(benchmark::State& state)
{
    std::vector<double> area(static_cast<size_t>(kObjects) * 12 + 4096);
    int32_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            FreshDrawing d;
            const std::vector<int32_t> figures = fileSegments();
            if (figures.size() != static_cast<size_t>(kObjects)) {
                state.SkipWithError("filing refused");
                break;
            }
            ceRefreshFrameIds();
            kv::qvf::importState().kind = 3;
            state.ResumeTiming();
            bool ok =
                m_cdoini2(area.data(), static_cast<int32_t>(area.size())) == 0 && m_cdover(5) == 0 && m_cdodim(3) == 0;
            for (size_t i = 0; ok && i < figures.size(); ++i) ok = ceoker(0, m_a4gokk(figures[i]), figures[i]) == 0;
            ok = ok && ceoUni() == 0;
            m_cdotrm2(&written);
            ceKeySetsDrop();
            state.PauseTiming();
            if (!ok || written < kObjects * 8) state.SkipWithError("export failed");
        }
        state.ResumeTiming();
    }
    state.counters["words"] = written;
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}
BENCHMARK(ExportOf100000SegmentObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

// The writer alone over the records of a stream of as many objects, built
// before the timing.
void WriterOf100000PreparedRecords(benchmark::State& state)
{
    const std::vector<double>& block = sampleBlock();
    std::vector<size_t> starts;
    for (size_t pos = 0; pos < block.size();) {
        int32_t head[2];
        std::memcpy(head, &block[pos], 8);
        starts.push_back(pos);
        pos += 1 + static_cast<size_t>(head[1]);
    }
    starts.push_back(block.size());
    std::vector<double> area(block.size() + 64);
    for (auto _ : state) {
        bool ok = m_cdoini2(area.data(), static_cast<int32_t>(area.size())) == 0;
        for (size_t i = 0; ok && i + 1 < starts.size(); ++i)
            ok = m_cdoout(&block[starts[i]], static_cast<int32_t>(starts[i + 1] - starts[i])) == 0;
        int32_t written = 0;
        m_cdotrm2(&written);
        if (!ok || written != static_cast<int32_t>(block.size())) {
            state.SkipWithError("writer refused");
            break;
        }
        benchmark::DoNotOptimize(area.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}
BENCHMARK(WriterOf100000PreparedRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

// The text form: 100,000 segment records rendered by the writer, and the
// same text read back one record per call by the QVT text reader.
std::vector<double> segmentRecords()
{
    std::vector<double> words;
    words.reserve(700000);
    for (int32_t i = 0; i < 100000; ++i) {
        const int32_t head[2] = {5, 6};
        double h;
        std::memcpy(&h, head, 8);
        words.push_back(h);
        for (double v : {i * 1.5, 0.25, 0.0, i * 1.5 + 10.0, 3.125, 0.0}) words.push_back(v);
    }
    return words;
}

std::string renderText(const std::vector<double>& words)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    m_cdtini(1, 1);
    if (m_cdtout(f, words.data(), static_cast<int32_t>(words.size())) != 0) fatal("the text writer refused");
    std::fclose(f);
    std::string out(buffer, size);
    std::free(buffer);
    return out;
}

void QvtWriteOf100000Segments(benchmark::State& state)
{
    const std::vector<double> words = segmentRecords();
    for (auto _ : state) benchmark::DoNotOptimize(renderText(words).size());
}
BENCHMARK(QvtWriteOf100000Segments)->Unit(benchmark::kMillisecond)->Iterations(3);

void QvtReadOf100000Segments(benchmark::State& state)
{
    m_adinit();
    if (acLoadProgramStore(KV_CL_SHIPPED_STORE, -1) != 0) fatal("no program store at " KV_CL_SHIPPED_STORE);
    std::string text = renderText(segmentRecords());
    std::vector<double> area(1000);
    for (auto _ : state) {
        FILE* f = fmemopen(text.data(), text.size(), "r");
        int32_t records = 0, got = 0;
        while (CETIN(f, area.data(), 1000, &got) == 0 && got > 0) ++records;
        std::fclose(f);
        if (records != 100000) {
            state.SkipWithError("the text read back is not 100,000 records");
            break;
        }
    }
    m_adterm();
}
BENCHMARK(QvtReadOf100000Segments)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
