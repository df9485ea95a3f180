// The clipboard copy and paste of 10,000 segments through the headless
// clipboard, with a writer and reader of one exchange record a figure in
// the shape edits' entries, beside a plain put and get of the same bytes
// through the clipboard store.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cmdlang/programs.h"
#include "db/figureread.h"
#include "db/kindtables.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "db/stream.h"
#include "edit/notice.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwcn/qvf.h"
#include "kvbench/drawingdb.h"
#include "kvui/clipboard.h"
#include "kvui/winconst.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "qvf/api.h"
#include "shape/clipboard.h"
#include "window/clipboard.h"

// These two functions are declared by hand with C linkage, so their symbol names need not carry
// the parameter types. Keep both signatures equal to the definitions, since the linker may not
// notice a mismatch.
extern "C" int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                                     int32_t showCommand, kvui::Hwnd host);
extern "C" void myCreateFrame(kvui::Hwnd* handle, int32_t x, int32_t y, int32_t width, int32_t height, int32_t kind,
                              int32_t resizable, int32_t style, int32_t minimizeBox, int32_t maximizeBox,
                              int32_t dockSide, int32_t eventFlags);

namespace {

// The record code that writeFigure puts in its header and readStream looks for. Both sides must
// use the same value, or the paste skips every record.
constexpr int32_t kFigureRecord = 100;
constexpr int32_t kSegments = 10000;

int32_t gCell = 0;
// Ids collected by readStream during a paste and handed over by the cekget hook in setUp, which
// empties the list again.
std::vector<int32_t> gRead;

// One record a figure: its stream.
int32_t writeFigure(int32_t, int32_t, int32_t figure)
{
    double w[64] = {};
    int32_t n = 0, cursor = 0;
    // The figure is read from w + 1 on, which leaves w[0] free for the record header and 63 of the
    // 64 words for the stream. A stream of 7 words therefore goes out as 8, with a header of code
    // 100 and count 7.
    if (a7ReadFigure(figure, w + 1, 63, &n, &cursor) != 0) return 1;
    w[0] = kv::db::makeHeader(kFigureRecord, n);
    return m_cdoout(w, n + 1);
}

int32_t readStream(const double* stream, int32_t words)
{
    // Each record starts with a word that holds its code in the low half and the count of words
    // after it in the high half. From a header with count 7 at position 0, the next one is at 8.
    for (int32_t pos = 0; pos < words;) {
        const int32_t code = kv::db::lowInt(stream + pos), count = kv::db::highInt(stream + pos);
        if (code == kFigureRecord) {
            // The words after the header are copied into a vector because the stream is const,
            // while this gives b0AddCurCellFigure an array of its own.
            std::vector<double> figure(stream + pos + 1, stream + pos + 1 + count);
            int32_t id = 0;
            if (b0AddCurCellFigure(figure.data(), count, &id) != 0) return 1;
            gRead.push_back(m_a4gokk(id));
        }
        // The step lies outside the test of the code, so records of other codes are passed over by
        // their own count.
        pos += count + 1;
    }
    return 0;
}

void setUp()
{
    // The initialiser of the static runs once in the process, so both benchmarks can call setUp
    // and share one drawing, one frame and one cell. A false result is kept as well, and ends the
    // run at the abort below.
    static const bool ready = [] {
        m_adinit();
        if (a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) != 0) return false;
        if (acLoadProgramStore(KV_CMDLANG_STORE, -1) != 0) return false;
        kvbench::openDb(kvbench::root() + "/clipboard");
        // The present service table is taken first and only three entries are replaced, so the
        // others stay as they were. The lambdas capture nothing, and the two makers put a fixed 1
        // in as the second argument of the b0 calls.
        FigureServices f = kv::db::figureServices();
        f.newGroup = [](int32_t kind, const char* name, int32_t length, const double* values, int32_t* record) {
            return b0NewGroup(kind, 1, name, length, values, record);
        };
        f.newLayer = [](int32_t kind, const char* name, int32_t length, int32_t* record) {
            return b0NewLayer(kind, 1, name, length, record);
        };
        f.currentKind = b0CurKind;
        kv::db::setFigureServices(&f);
        B0INIT();
        if (b0SetCurrent(3, 1, 1) != 0) return false;
        b0FindOrNewCell(3, 2, b0GetLayerId(3, 1), b0GetGroupId(3, 1), &gCell);
        if (myRegisterClasses(1, 0, "", kvui::SW_SHOWDEFAULT, nullptr) != 1) return false;
        kvui::Hwnd main = nullptr;
        myCreateFrame(&main, 0, 0, 400, 300, -1, 1, 1, 1, 1, 0, 0);
        // Same pattern as for the figure services: take the present table, replace five entries
        // and install it. Copying then reaches writeFigure, and pasting reaches readStream and the
        // collected ids.
        QvfApi s = kv::qvf::api();
        s.ceoker = writeFigure;
        s.ceoUni = [] { return int32_t{0}; };
        s.ceReadMemory = readStream;
        // Hands over at most capacity ids, then clears gRead so that the next paste reports only
        // its own figures.
        s.cekget = [](int32_t* ids, int32_t capacity, int32_t* count) {
            *count = 0;
            for (int32_t e : gRead)
                if (*count < capacity) ids[(*count)++] = e;
            gRead.clear();
            return int32_t{0};
        };
        s.ceimnt = [] { return int32_t{0}; };
        kv::lateTable<QvfApi>().install(&s);
        return main != nullptr && gCell != 0;
    }();
    if (!ready) std::abort();
}

// The cell emptied and 10,000 segments filed in it; their figures.
std::vector<int32_t> fileSegments()
{
    std::vector<int32_t> entries(200000);
    int32_t n = 0, cursor = 0;
    // The entries already in the cell are listed and deleted first. Otherwise each call would add
    // another 10,000 segments, and later iterations would run on a larger drawing than the first.
    m_a4sfh(gCell, 4, entries.data(), 200000, 1, &n, &cursor);
    if (n > 0) b0ceDeleted(entries.data(), n);
    std::vector<int32_t> figures;
    for (int32_t i = 0; i < kSegments; ++i) {
        // The header announces code 5 with 6 words, which are two 3D points. Segment i is
        // horizontal at y = 10 * i, from x = 0 to x = 3000, so segment 3 lies at y = 30.
        double w[7] = {kv::db::makeHeader(5, 6), 0, 10.0 * i, 0, 3000, 10.0 * i, 0};
        int32_t entry = 0, ids[2] = {}, got = 0, c = 0;
        if (b0cokl(gCell, w, 7, &entry) != 0) std::abort();
        // b0cokl gives back an entry, while the copy needs figures. The figure is looked up from
        // the entry, and the first id found is kept.
        m_a4sf(entry, 5, ids, 2, &got, &c);
        figures.push_back(ids[0]);
    }
    return figures;
}

void CopyThenPaste10000Segments(benchmark::State& state)
{
    setUp();
    std::vector<int32_t> pasted(kSegments);
    for (auto _ : state) {
        // Emptying and refilling the cell is kept out of the measured time, so only the copy and
        // the paste count.
        state.PauseTiming();
        const std::vector<int32_t> figures = fileSegments();
        state.ResumeTiming();
        if (b0ccpy(figures.data(), kSegments) != 0) {
            state.SkipWithError("copy failed");
            break;
        }
        int32_t n = 0;
        // The count is checked along with the status, so a paste that brings back fewer than
        // 10,000 figures is reported as an error and not as a fast run.
        if (b0cpst(pasted.data(), kSegments, &n) != 0 || n != kSegments) {
            state.SkipWithError("paste failed");
            break;
        }
    }
}
// The iteration count is fixed because the library otherwise chooses it from the measured time
// alone, and could repeat the untimed refill many times.
BENCHMARK(CopyThenPaste10000Segments)->Unit(benchmark::kMillisecond)->Iterations(3);

void PlainClipboardBytesOfTheSameStream(benchmark::State& state)
{
    setUp();
    const std::vector<int32_t> figures = fileSegments();
    // One real copy fills the clipboard. Its format, size and bytes are then read back, so that
    // the loop moves the same stream as the other benchmark.
    if (b0ccpy(figures.data(), kSegments) != 0) std::abort();
    int32_t format = 0, size = 0;
    ajwClipboardFormat(&format);
    ajwClipboardSize(format, &size);
    std::vector<char> bytes(static_cast<size_t>(size)), back(bytes.size());
    ajwClipboardGet(format, bytes.data(), size, &size);
    for (auto _ : state) {
        int32_t got = 0;
        // Got is compared with size, so a get that returns fewer bytes than were put stops the
        // run.
        if (ajwClipboardPut(format, bytes.data(), size) != 0 ||
            ajwClipboardGet(format, back.data(), size, &got) != 0 || got != size) {
            state.SkipWithError("clipboard refused");
            break;
        }
        benchmark::DoNotOptimize(back.data());
    }
    // The size is counted once for an iteration that both puts and gets it, so the reported rate
    // is that of full round trips.
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(PlainClipboardBytesOfTheSameStream)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
