// The display-record walk of an element represented by a 10,000-member
// composite, in 4,096-word pieces (and in one large buffer), beside a bare
// read of the same figure into one buffer, in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "kvbench/drawingdb.h"
#include "view/gpywalk.h"
#include "view/members.h"

namespace {

// Builds one drawing on first use and times reading its figure back, either through aogpy in
// pieces or straight from the composite. Both benchmarks share that drawing and count 10,000 items
// per run, so their rates compare directly. The library is initialised during static
// initialisation, before a benchmark body can ask for the drawing.
constexpr int32_t kMembers = 10000;
constexpr int32_t kPiece = 4096;

// Packs two 32-bit integers into the eight bytes of one stream word; the result is a bit pattern,
// not a number to calculate with.
double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}

struct Drawing {
    int32_t element = 0, composite = 0;
    int32_t words = 0;
};

// The element and its plan representation: a composite of 10,000 segments.
Drawing& drawing()
{
    // The initialiser runs once, on the first call, and the drawing then lives until the process
    // ends.
    static Drawing* d = [] {
        auto* made = new Drawing;
        Drawing& out = *made;
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        kvbench::openDb(kvbench::root() + "/walk");
        std::vector<double> stream;
        // Each segment is 7 words: a header whose second integer counts the 6 coordinates after
        // it. That makes 70,000 words in all.
        for (int32_t i = 0; i < kMembers; ++i)
            stream.insert(stream.end(), {ints(5, 6), double(i), 0, 0, double(i) + 0.5, 1, 0});
        // The record is counted in 32-bit integers: 4 leading zeros, then two per stream word,
        // 140,004 in total.
        std::vector<int32_t> data(4 + 2 * stream.size(), 0);
        std::memcpy(data.data() + 4, stream.data(), stream.size() * 8);
        m_a4cd(&out.composite);
        m_a4pci1(out.composite, 1);
        m_a4pci2(out.composite, 48);
        m_a4pdn(out.composite, 1, static_cast<int32_t>(data.size()), data.data());
        m_a4cd(&out.element);
        m_a4pci1(out.element, 1);
        m_a4pci2(out.element, 48);
        // The link is made under mode (0, 2); the values in force before are saved here and put
        // back right after it.
        int32_t lookup = 0, mode = 0;
        m_a4qmod(&lookup, &mode);
        m_a4smod(0, 2);
        m_a4l(out.element, 26, out.composite, 0);
        m_a4smod(lookup, mode);
        out.words = static_cast<int32_t>(stream.size());
        return made;
    }();
    return *d;
}

void BM_AogpyPieces(benchmark::State& state)
{
    Drawing& d = drawing();
    const int32_t capacity = static_cast<int32_t>(state.range(0));
    std::vector<double> piece(static_cast<size_t>(capacity));
    int64_t total = 0, calls = 0;
    for (auto _ : state) {
        int32_t cursor = 0, repr = 0;
        // A cursor of 0 both starts a walk and marks its end, so the test has to follow the call.
        do {
            int32_t written = 0;
            if (aogpy(d.element, 1, &repr, piece.data(), capacity, &written, &cursor) != 0) {
                state.SkipWithError("aogpy failed");
                return;
            }
            total += written;
            ++calls;
        } while (cursor != 0);
    }
    benchmark::DoNotOptimize(total);
    // The figure store hands a composite read with compose-direct 2 out one
    // part per call: the calls per walk show it.
    state.counters["calls"] = double(calls) / double(state.iterations());
    state.counters["words"] = double(total) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kMembers);
}
// 70,000 words need at least 18 pieces of 4,096, while 80,000 has room for them all at once.
BENCHMARK(BM_AogpyPieces)->Arg(kPiece)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_BareReadWhole(benchmark::State& state)
{
    Drawing& d = drawing();
    // Room for the whole stream plus 16 spare words, so a single call is made per run.
    std::vector<double> all(size_t(d.words) + 16);
    for (auto _ : state) {
        int32_t length = 0, cursor = 0;
        a7ReadFigure(d.composite, all.data(), static_cast<int32_t>(all.size()), &length, &cursor);
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_BareReadWhole)->Unit(benchmark::kMillisecond);

const bool kReady = [] {
    m_adinit();
#ifdef KV_KIND_TABLES_SHIPPED
    a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1);
    agResetEngine();
#endif
    return true;
}();

}  // namespace
