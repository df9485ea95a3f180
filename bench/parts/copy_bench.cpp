// A part of 10,000 records nesting 100 parts copied from the parts-database
// file into the drawing (abCopyToInternal: names, classes, nested parts, the
// links handed back, the shared data), beside the record copy alone copying
// the same part entries with what they own (b4CopyEntity, as many calls, no
// parts bookkeeping), in the same run. The copies are deleted between runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db/copyops.h"
#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/relations.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"
#include "parts/copy.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "shell/config.h"
#include "shell/slots.h"

namespace {

// Builds a parts file beside a drawing once, then times two ways of copying the same 101 part
// entries from the file into the drawing. Both benchmarks share the one Setup, which holds the two
// database ids and the part ids. The record calls name no database, so kvbench::use() decides
// where they work and has to be switched before source or target records are touched. Deletion
// follows each pass with the timer paused.
constexpr int32_t kNested = 100, kFiguresPerNested = 48, kElements = 2500;

// part and nested are entry ids in the file database and mean nothing while the drawing is
// current.
struct Setup {
    int32_t drawing = 0, file = 0, part = 0;
    std::vector<int32_t> nested;
    Setup()
    {
        m_adinit();
        m_a1SetSlotCount(60000);
        m_a2sdbver(1);
        const std::string temp = kvbench::root() + "/TMP/";
        std::filesystem::create_directories(temp);
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        drawing = kvbench::openDb(kvbench::root() + "/drawing");
        m_a4srmod(1);
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, drawing);
        b1SlotTable().currentSlot = 1;
        if (abSelectDbSlot(1) != 0) std::abort();
        const std::string path = kvbench::root() + "/LIB.klv3";
        if (abOpenDbSlot(1, path.data(), static_cast<int32_t>(path.size()), 3) != 0) std::abort();
        abSetDbSlot(1);
        file = abGetDbSlotDb(1);
        int32_t cls = 0;
        if (abFindOrAddLibraryClass("BENCH", 5, 1, &cls) != 0) std::abort();
        // Each nested part: an element and its figures, 50 records.
        for (int32_t i = 0; i < kNested; ++i) {
            const std::string name = "N" + std::to_string(i);
            int32_t p = 0;
            if (abRegisterLibraryName(name.data(), static_cast<int32_t>(name.size()), &p) != 0) std::abort();
            // The records belong in the file, while the next name is registered with the drawing
            // current, hence the switch back at the end of the round.
            kvbench::use(file);
            element(p, kFiguresPerNested, 0);
            nested.push_back(p);
            kvbench::use(drawing);
        }
        if (abRegisterLibraryName("MAIN", 4, &part) != 0) std::abort();
        kvbench::use(file);
        // 2,500 elements of one figure each, the first 100 placing a nested part.
        for (int32_t i = 0; i < kElements - 1; ++i) element(part, 1, i < kNested ? nested[size_t(i)] : 0);
        // The element without a figure completes the count: 1 part + 2,499 x 2 + 1 = 5,000
        // records, and with 100 nested parts of 50 records the total is 10,000.
        element(part, 0, 0);
        for (int32_t n : nested) m_a4l(part, 21, n, 20);
        kvbench::use(drawing);
    }
    // Adds one element with its figures to a part in the current database. If placed is not 0,
    // figure 0 gets code 100 instead of 6 and carries the placed part's id, and the element itself
    // is linked to that part.
    static void element(int32_t part, int32_t figures, int32_t placed)
    {
        int32_t e = 0;
        m_a4ck(&e);
        m_a4l(part, 8, e, 7);
        for (int32_t k = 0; k < figures; ++k) {
            int32_t f = 0;
            m_a4cd(&f);
            m_a4pci2(f, placed != 0 && k == 0 ? 100 : 6);
            m_a4pd(f, 1, k);
            if (placed != 0 && k == 0) m_a4pd(f, 5, placed);
            m_a4l(e, 5, f, 0);
        }
        if (placed != 0) m_a4l(e, 21, placed, 20);
    }
};

// Built on the first call and kept, so repeated runs of either benchmark reuse the same file and
// drawing.
Setup& setup()
{
    static Setup s;
    return s;
}

void BM_CopyPartWithNestedPartsIntoTheDrawing(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        int32_t copy = 0;
        if (abCopyToInternal(s.part, &copy) != 0 || copy == 0) state.SkipWithError("copy failed");
        state.PauseTiming();
        // The copies go, so that the next run copies again.
        int32_t cls = 0;
        // The call above hands back one id only, so the nested copies have to be found by their
        // names, N0 to N99, within the class.
        abFindClass("BENCH", 5, &cls);
        abOpenDrawingItemInSlot(cls, 1);
        int32_t id = 0;
        abFindName("MAIN", 4, &id);
        if (id != 0) abDeleteKey(id);
        for (int32_t i = 0; i < kNested; ++i) {
            const std::string name = "N" + std::to_string(i);
            // Cleared so that a name not found cannot lead to deleting the previous id again.
            id = 0;
            abFindName(name.data(), static_cast<int32_t>(name.size()), &id);
            if (id != 0) abDeleteKey(id);
        }
        state.ResumeTiming();
    }
}

void BM_RecordCopyOfTheSameEntries(benchmark::State& state)
{
    Setup& s = setup();
    std::vector<int32_t> sources{s.part};
    sources.insert(sources.end(), s.nested.begin(), s.nested.end());
    for (auto _ : state) {
        std::vector<int32_t> made;
        for (int32_t source : sources) {
            kvbench::use(s.file);
            a5CopySetDbs(s.file, s.drawing);
            int32_t target = 0;
            {
                // The target entry is made in the drawing, then the file is made current again
                // because source is an id there.
                kvbench::use(s.drawing);
                m_a4ck(&target);
                kvbench::use(s.file);
            }
            if (b4CopyEntity(source, &target) != 0) state.SkipWithError("copy failed");
            made.push_back(target);
        }
        state.PauseTiming();
        // The ids in made belong to the drawing, so it must be current for the deletion.
        kvbench::use(s.drawing);
        b4DeleteTree(made.data(), static_cast<int32_t>(made.size()));
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_CopyPartWithNestedPartsIntoTheDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordCopyOfTheSameEntries)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
