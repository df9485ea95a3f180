// Compact save of a drawing of 1,000,000 records (KV_BENCH_RECORDS for fewer):
// type-2 records in groups of 1,000, each group the member chain (relation 4)
// of a record that the model root's chain holds, copied into a fresh file
// beside the drawing, which stays open.
#include <benchmark/benchmark.h>

#include "scratch_session.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwad/stacks.h"
#include "shell/compact.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/undo.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kRecords = 1000000;
// KV_BENCH_RECORDS runs a smaller drawing (the queue of a million-record copy
// spills to its overflow record, which the copy reads back slowly).
int32_t records()
{
    const char* n = std::getenv("KV_BENCH_RECORDS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : kRecords;
}

struct Fixture {
    kvbench::ScratchSession session;
    std::string target;
    bool ready = false;
};

Fixture& fixture()
{
    static Fixture f;
    static const bool made = [] {
        if (!kvbench::startScratchSession(f.session, "compact")) return false;
        const std::string& docs = f.session.docs;
        if (b1NewDrawing() != 0) return false;
        m_a4srmod(1);
        int32_t model = 0;
        if (m_a4ck(&model) != 0) return false;
        const int32_t key[2] = {0x45444F4D, 0x2020204C};  // "MODEL   "
        m_a4pvlp(1, 0, key, 2, &model, 1);
        int32_t group = 0;
        for (int32_t i = 1; i < records(); ++i) {
            int32_t record = 0;
            if (m_a4ck(&record) != 0) return false;
            if (i % 1000 == 1) {
                m_a4lh(model, 4, record, 1);
                group = record;
            } else {
                m_a4lh(group, 4, record, 1);
            }
        }
        const std::string drawing = docs + "big.klv3";
        if (b1SaveAsCmd(drawing.data(), static_cast<int32_t>(drawing.size())) != 0) return false;
        f.target = docs + "compact.klv3";
        return true;
    }();
    f.ready = made;
    return f;
}

void BM_CompactMillionRecords(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("no drawing");
    for (auto _ : state)
        if (compactSaveDatabase(0, f.target.c_str(), -1) != 0) return state.SkipWithError("compact");
    state.SetItemsProcessed(state.iterations() * records());
    state.counters["bytes"] = static_cast<double>(fs::file_size(f.target));
}

BENCHMARK(BM_CompactMillionRecords)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

