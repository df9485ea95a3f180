// a8zord on a block of 100,000 segments, each in its own bracket of one of
// 1,000 colours, beside std::stable_sort of the same records by colour: the
// cost of regrouping a large imported block against the bare reordering.
// Also A8PLS on a 1,000,000-triangle mesh beside a plain union-find.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "db/attrstack.h"
#include "db/stream.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "importfig/dxfhelpers.h"
#include "importfig/meshparts.h"

namespace {

using kv::db::EC;
using kv::db::intPair;
using kv::db::to2DCode;
using kv::db::makeHeader;

constexpr int32_t kRecords = 100000, kContexts = 1000;
constexpr int32_t kRecordWords = 12;  // push 5, segment 5, pull 2

std::vector<double> block()
{
    std::vector<double> w;
    w.reserve(size_t(kRecords) * kRecordWords);
    for (int32_t i = 0; i < kRecords; ++i) {
        const int32_t colour = (i * 7919) % kContexts;
        w.insert(w.end(),
                 {makeHeader(EC::AttrPush, 1), intPair(3, 0), makeHeader(EC::Colour, 2), intPair(1, colour), 0});
        w.insert(w.end(), {makeHeader(to2DCode(EC::Segment), 4), double(i), 0, double(i), 1});
        w.insert(w.end(), {makeHeader(EC::AttrPull, 1), intPair(0, 0)});
    }
    return w;
}

void BM_RegroupByContext(benchmark::State& state)
{
    m_adinit();
    m_a6z7es(0.001);
    const std::vector<double> in = block();
    std::vector<double> out(in.size());
    int32_t written = 0;
    for (auto _ : state) {
        if (a8zord(in.data(), static_cast<int32_t>(in.size()), out.data(), &written) != 0)
            state.SkipWithError("a8zord");
        benchmark::DoNotOptimize(out.data());
    }
    a7AttrReset();
    m_adterm();
}
BENCHMARK(BM_RegroupByContext)->Unit(benchmark::kMillisecond);

void BM_StableSortByContext(benchmark::State& state)
{
    const std::vector<double> in = block();
    struct Record {
        int32_t colour;
        const double* at;
    };
    std::vector<Record> records(kRecords);
    std::vector<double> out(in.size());
    for (auto _ : state) {
        for (int32_t i = 0; i < kRecords; ++i) {
            const double* r = in.data() + size_t(i) * kRecordWords;
            records[size_t(i)] = {kv::db::highInt(r + 3), r};
        }
        std::stable_sort(records.begin(), records.end(),
                         [](const Record& a, const Record& b) { return a.colour < b.colour; });
        double* o = out.data();
        for (const Record& r : records) o = std::copy(r.at, r.at + kRecordWords, o);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StableSortByContext)->Unit(benchmark::kMillisecond);

}  // namespace

// A8PLS on a mesh of 1,000 grids of 1,000 triangles each, handed out part by
// part, beside a plain union-find over the same faces: the cost of the vertex
// face lists and the breadth-first growth against the bare connectivity.
namespace {

constexpr int32_t kParts = 1000, kGridX = 25, kGridY = 20;  // 25 x 20 quads, 1,000 triangles a part
constexpr int32_t kPartVertices = (kGridX + 1) * (kGridY + 1), kPartFaces = 2 * kGridX * kGridY;
// Growth stops before a vertex whose whole face list (at most 6 here) would
// pass the limit, so a limit of the part's size would cut every grid in two.
constexpr int32_t kLimit = kPartFaces + 6;

struct Mesh {
    std::vector<float> positions;
    std::vector<int32_t> faces;
    int32_t nv = 0, nf = 0;
};

const Mesh& mesh()
{
    static const Mesh m = [] {
        Mesh r;
        r.nv = kParts * kPartVertices;
        r.nf = kParts * kPartFaces;
        r.positions.reserve(size_t(r.nv) * 3);
        r.faces.reserve(size_t(r.nf) * 3);
        for (int32_t p = 0; p < kParts; ++p) {
            const int32_t base = p * kPartVertices;
            for (int32_t y = 0; y <= kGridY; ++y)
                for (int32_t x = 0; x <= kGridX; ++x)
                    r.positions.insert(r.positions.end(), {float(x), float(y), float(p)});
            for (int32_t y = 0; y < kGridY; ++y)
                for (int32_t x = 0; x < kGridX; ++x) {
                    const int32_t a = base + y * (kGridX + 1) + x, b = a + 1, c = a + kGridX + 1, d = c + 1;
                    r.faces.insert(r.faces.end(), {a, b, d, a, d, c});
                }
        }
        return r;
    }();
    return m;
}

void BM_MeshParts(benchmark::State& state)
{
    m_adinit();
    const Mesh& m = mesh();
    std::vector<double> out(size_t(1) << 16);
    int64_t parts = 0;
    for (auto _ : state) {
        int32_t s = 0, written = 0;
        parts = 0;
        do {
            if (A8PLS(m.positions.data(), nullptr, nullptr, nullptr, m.nv, m.faces.data(), m.nf, 3, kLimit, out.data(),
                      static_cast<int32_t>(out.size()), &written, &s) != 0) {
                state.SkipWithError("A8PLS");
                break;
            }
            ++parts;
            benchmark::DoNotOptimize(out.data());
        } while (s != 0);
    }
    if (parts != kParts) state.SkipWithError("part count");
    state.counters["parts"] = double(parts);
    m_adterm();
}
BENCHMARK(BM_MeshParts)->Unit(benchmark::kMillisecond);

int32_t findRoot(std::vector<int32_t>& parent, int32_t v)
{
    while (parent[size_t(v)] != v) {
        parent[size_t(v)] = parent[size_t(parent[size_t(v)])];
        v = parent[size_t(v)];
    }
    return v;
}

void BM_UnionFindParts(benchmark::State& state)
{
    const Mesh& m = mesh();
    std::vector<int32_t> parent(size_t(m.nv)), part(size_t(m.nf));
    int64_t parts = 0;
    for (auto _ : state) {
        for (int32_t v = 0; v < m.nv; ++v) parent[size_t(v)] = v;
        for (int32_t f = 0; f < m.nf; ++f) {
            const int32_t* face = m.faces.data() + size_t(f) * 3;
            const int32_t r = findRoot(parent, face[0]);
            for (int32_t s = 1; s < 3; ++s) {
                const int32_t q = findRoot(parent, face[s]);
                if (q != r) parent[size_t(q)] = r;
            }
        }
        for (int32_t f = 0; f < m.nf; ++f) part[size_t(f)] = findRoot(parent, m.faces[size_t(f) * 3]);
        parts = 0;
        for (int32_t v = 0; v < m.nv; ++v) parts += parent[size_t(v)] == v;
        benchmark::DoNotOptimize(part.data());
    }
    if (parts != kParts) state.SkipWithError("part count");
    state.counters["parts"] = double(parts);
}
BENCHMARK(BM_UnionFindParts)->Unit(benchmark::kMillisecond);

}  // namespace
