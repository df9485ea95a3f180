// Element streams under the table-driven tools: the transformer's moves,
// scales and mirrors, the projection into 2D and the lifting back, each over
// a stream of a million words of mixed kinds, beside a plain loop that
// transforms the same number of points by a 4x4 matrix. And the start-up
// cost of the kind tables: loading the compiled file against compiling the
// source.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/kindtables.h"
#include "db/projection.h"
#include "db/stream.h"
#include "db/transform.h"
#include "hlwad/stacks.h"
#include "kvtest/elementtext.h"

namespace {

// A lower bound, not the exact length: mixedStream adds whole rounds of samples until it has at
// least this many words, so the benchmarks size their buffers and counts by in.size().
constexpr size_t kWords = 1000000;

bool loadTables()
{
    // The comma runs m_adinit before the tables are read. Being static, the result is kept from
    // the first call: a failed read is remembered too, and each later benchmark is skipped without
    // another try.
    static const bool loaded = (m_adinit(), a7ReadTypeTables(KV_KIND_TABLES, -1) == 0);
    return loaded;
}

// Lines, polylines, circles, arcs, ellipses, Bezier curves, faces, sets,
// texts, members, polygons, spheres and dimension lines, repeated.
const std::vector<double>& mixedStream()
{
    static const std::vector<double> stream = [] {
        // A filter only. The stream keeps the order in which the samples are read, not the order
        // of this list.
        const int32_t kinds[] = {4, 6, 8, 10, 11, 12, 13, 16, 25, 26, 35, 47, 100, 124, 128, 140, 142};
        std::vector<std::vector<double>> picked;
        for (const auto& s : kvtest::readElementSamples(KV_ELEMENT_SAMPLES))
            for (int32_t k : kinds)
                if (kv::db::headerCode32(s.words.data()) == k) picked.push_back(s.words);
        std::vector<double> out;
        // Rounds are never cut, so the stream ends on a whole element: rounds of 300,000 words
        // would give 1,200,000. At least one sample must match the kinds above, as the loop ends
        // only when a round adds words.
        while (out.size() < kWords)
            for (const auto& w : picked) out.insert(out.end(), w.begin(), w.end());
        return out;
    }();
    return stream;
}

// Shared body of the three transformer benchmarks. The number of params depends on op: 12 for op
// 1, 4 for op 3 and 6 for op 4 in the calls below. The output buffer is as long as the input.
void transform(benchmark::State& state, int32_t op, std::vector<double> params)
{
    if (!loadTables()) {
        state.SkipWithError("no kind tables");
        return;
    }
    // Taken before the loop, so building the stream on its first use is not timed.
    const std::vector<double>& in = mixedStream();
    std::vector<double> out(in.size());
    for (auto _ : state) {
        a7StreamTransform(op, params.data(), in.data(), static_cast<int32_t>(in.size()), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    // An item is one word of the stream, the same unit as in BM_PlainMatrixLoop, so the rates can
    // be set side by side.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

void BM_Transform_ToLocal(benchmark::State& s) { transform(s, 1, {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1}); }
void BM_Transform_Scale(benchmark::State& s) { transform(s, 3, {1, 1, 0, 2}); }
void BM_Transform_Mirror(benchmark::State& s) { transform(s, 4, {0, 0, 0, 1, 0, 0}); }

// (1, 2, 3) followed by three perpendicular unit vectors. Projection and lifting share it, so the
// lifting goes back through the system that flattened the stream.
const double kSystem[12] = {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1};

void BM_ProjectTo2d(benchmark::State& state)
{
    if (!loadTables()) return state.SkipWithError("no kind tables");
    const std::vector<double>& in = mixedStream();
    std::vector<double> out(in.size());
    int32_t n = 0;
    for (auto _ : state) {
        a7TransformStream(kSystem, in.data(), static_cast<int32_t>(in.size()), out.data(),
                          static_cast<int32_t>(out.size()), &n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

void BM_LiftTo3d(benchmark::State& state)
{
    if (!loadTables()) return state.SkipWithError("no kind tables");
    const std::vector<double>& in = mixedStream();
    std::vector<double> flat(in.size());
    int32_t n = 0;
    // Projected once, outside the timing, to get a valid 2D stream as input; n receives its length
    // in words.
    if (a7TransformStream(kSystem, in.data(), static_cast<int32_t>(in.size()), flat.data(),
                          static_cast<int32_t>(flat.size()), &n) != 0)
        return state.SkipWithError("projection failed");
    flat.resize(static_cast<size_t>(n));
    // Sixteen words of room beyond the original 3D length; the call is given the full size as its
    // limit.
    std::vector<double> out(in.size() + 16);
    int32_t m = 0;
    for (auto _ : state) {
        a7LiftTo3d(1, kSystem, flat.data(), n, out.data(), static_cast<int32_t>(out.size()), &m);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the words of the 3D stream, not the n words read, so that the rate compares with
    // BM_ProjectTo2d.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

// The same number of words read as points of three and multiplied by a 4x4
// matrix: the floor a table-driven walk is measured against.
void BM_PlainMatrixLoop(benchmark::State& state)
{
    // The division drops one or two words left over: 1,000,000 words would give 333,333 points,
    // and 999,999 words are then counted as items.
    const size_t points = mixedStream().size() / 3;
    std::vector<double> in(points * 3), out(points * 3);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<double>(i % 97);
    // Stored row by row: a quarter turn with the shift (1, 2, 3) in the fourth column. The first
    // point (0, 1, 2) becomes (1 + 1, 0 + 2, 2 + 3) = (2, 2, 5). The last row makes w equal to 1,
    // so the division by w does not change the values.
    const double m[16] = {0, 1, 0, 1, -1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
    for (auto _ : state) {
        for (size_t p = 0; p < points; ++p) {
            const double* q = &in[3 * p];
            double* r = &out[3 * p];
            const double w = m[12] * q[0] + m[13] * q[1] + m[14] * q[2] + m[15];
            r[0] = (m[0] * q[0] + m[1] * q[1] + m[2] * q[2] + m[3]) / w;
            r[1] = (m[4] * q[0] + m[5] * q[1] + m[6] * q[2] + m[7]) / w;
            r[2] = (m[8] * q[0] + m[9] * q[1] + m[10] * q[2] + m[11]) / w;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points * 3));
}

// Calls a7ReadTypeTables itself instead of loadTables, whose static result would let only the
// first pass read the file.
void BM_TablesLoad(benchmark::State& state)
{
    m_adinit();
    for (auto _ : state)
        if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return state.SkipWithError("no compiled tables");
}

void BM_TablesCompile(benchmark::State& state)
{
    m_adinit();
    // Done once before the loop, so the time of reading the program source is not part of the
    // compile figure.
    if (actset(KV_PROGRAM_SOURCE, -1) != 0) return state.SkipWithError("no program store");
    for (auto _ : state) {
        if (A7TSET(KV_KIND_SOURCE, -1) != 0) return state.SkipWithError("the source does not compile");
        // Runs inside the timed loop, so its cost counts with the compile, and the next pass
        // starts from reset levels.
        acResetLevels();
    }
}

}  // namespace

BENCHMARK(BM_Transform_ToLocal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transform_Scale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transform_Mirror)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectTo2d)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiftTo3d)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMatrixLoop)->Unit(benchmark::kMillisecond);
// Shown in microseconds while the compile below is in milliseconds: a load of 500 and a compile of
// 5 differ by a factor of ten, not a hundred.
BENCHMARK(BM_TablesLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TablesCompile)->Unit(benchmark::kMillisecond);
