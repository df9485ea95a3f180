// The rectangle query of a partial repaint over 200,000 cached display
// boxes beside a Boost.Geometry R-tree holding the same boxes, in the same
// run; the overlap check of one element against 1,000 candidates.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "graphics/api.h"
#include "graphics/boxes.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "kvtest/streambuilder.h"
#include "solid/services.h"
#include "view/boxcache.h"
#include "view/overlap.h"
#include "view/rectquery.h"

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::point<float, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;

constexpr int32_t kBoxes = 200000;
constexpr int32_t kPerEntry = 200;
// The rectangle covers 100 x 100 of a 10,000 x 10,000 field. With box sides averaging 10.5, about
// 200,000 * (110.5 / 10,000)^2 = 24 boxes should meet it, far below the 1,000 results there is
// room for.
constexpr float kQuery[4] = {4000, 4000, 4100, 4100};

struct Boxes {
    std::vector<std::array<float, 4>> xy;
};

const Boxes& someBoxes()
{
    // Built on the first call and kept, so the cache and the R-tree are filled from identical
    // boxes. The braces below evaluate left to right, which fixes the order of draws as x, y,
    // width, height.
    static Boxes b = [] {
        Boxes out;
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> at(0, 10000), size(1, 20);
        for (int32_t i = 0; i < kBoxes; ++i) {
            const float x = at(rng), y = at(rng);
            out.xy.push_back({x, y, x + size(rng), y + size(rng)});
        }
        return out;
    }();
    return b;
}

// The box buffer filled as window 1's cache: 1,000 entries of 200 records.
void fillCache()
{
    kvview::boxCacheReset();
    almalc();
    const Boxes& b = someBoxes();
    // Positions in the buffer count from 1, hence the - 1 wherever a pointer is formed. The
    // directory starts at 401 with 5 words per entry, so the records begin at 401 + 5 * 1,000 =
    // 5,401.
    const int32_t entries = kBoxes / kPerEntry, dir = 401, recs = dir + 5 * entries;
    int32_t pos = recs;
    for (int32_t e = 0; e < entries; ++e) {
        int32_t* d = aoBoxBuf + (dir - 1 + 5 * e);
        d[0] = 1000 + e;
        // Start of this entry's records, with their length in words in d[4]: 11 * 200 = 2,200.
        // Entry 0 starts at 5,401 and entry 1 at 7,601.
        d[1] = pos;
        d[2] = 3;
        d[3] = 0;
        d[4] = 11 * kPerEntry;
        for (int32_t r = 0; r < kPerEntry; ++r, pos += 11) {
            int32_t* rec = aoBoxBuf + (pos - 1);
            const auto& xy = b.xy[size_t(e * kPerEntry + r)];
            // Low corner, then high corner, with z = 0 on both. The buffer holds 32-bit integers,
            // so the floats go in as raw bits through memcpy and are not converted.
            const float v[6] = {xy[0], xy[1], 0, xy[2], xy[3], 0};
            rec[0] = e * kPerEntry + r + 2;
            std::memcpy(rec + 1, v, sizeof v);
            std::fill(rec + 7, rec + 11, 0);
        }
    }
    aoBoxCtl[1] = dir;
    aoBoxCtl[2] = aoBoxCtl[3] = 5 * entries;
    aoBoxCtl[4] = recs;
    // After the loops pos is one past the last record word: 5,401 + 200,000 * 11 = 2,205,401.
    aoBoxCtl[5] = pos;
    BoxCacheWindow = 1;
}

void BM_RectQueryCache(benchmark::State& state)
{
    fillCache();
    // Room for 1,000 matches, at 11 words each in entries and one word each in the other two
    // arrays; the capacity passed to aoqdpr must agree with these sizes.
    std::vector<int32_t> entries(11 * 1000), owners(1000), flags(1000);
    int32_t n = 0;
    for (auto _ : state) {
        aoqdpr(1, kQuery, 4, nullptr, 0, entries.data(), owners.data(), flags.data(), 1000, &n);
        benchmark::DoNotOptimize(n);
    }
    state.counters["matches"] = n;
    kvview::boxCacheReset();
}
BENCHMARK(BM_RectQueryCache)->Unit(benchmark::kMicrosecond);

void BM_BoostRtreeQuery(benchmark::State& state)
{
    std::vector<std::pair<BBox, int32_t>> values;
    for (int32_t i = 0; i < kBoxes; ++i) {
        const auto& xy = someBoxes().xy[size_t(i)];
        values.emplace_back(BBox(BPoint(xy[0], xy[1]), BPoint(xy[2], xy[3])), i);
    }
    // Built outside the timed loop, so only the query is measured. In the loop, clear() keeps the
    // vector's capacity, so later rounds need not allocate again.
    const bgi::rtree<std::pair<BBox, int32_t>, bgi::quadratic<16>> tree(values.begin(), values.end());
    const BBox q(BPoint(kQuery[0], kQuery[1]), BPoint(kQuery[2], kQuery[3]));
    std::vector<std::pair<BBox, int32_t>> out;
    for (auto _ : state) {
        out.clear();
        tree.query(bgi::intersects(q), std::back_inserter(out));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["matches"] = double(out.size());
}
BENCHMARK(BM_BoostRtreeQuery)->Unit(benchmark::kMicrosecond);

// ---- overlap check: one segment against 1,000 segments, a tenth of them crossing it ----

std::map<int32_t, std::vector<double>>& outlines()
{
    static std::map<int32_t, std::vector<double>> m;
    return m;
}

int32_t primitives(int32_t, int32_t element, double* out, int32_t capacity, int32_t* len)
{
    const auto& s = outlines().at(element);
    // An outline that doesn't fit is refused before out or len is written. An element without an
    // outline makes at() throw.
    if (int32_t(s.size()) > capacity) return 2;
    std::copy(s.begin(), s.end(), out);
    *len = int32_t(s.size());
    return 0;
}

void BM_OverlapCheck(benchmark::State& state)
{
    m_adinit();
    m_a6z7es(0.001);
    kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
    kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
    const kvview::OverlapSource src{primitives, [](int32_t) { return 1; }};
    kvview::overlapSetSource(&src);
    outlines()[1] = kvtest::StreamBuilder().seg({0, 0, 0}, {1000, 0, 0}).build();
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < 1000; ++i) {
        // Every tenth candidate starts at y = -1 and ends at y = 2, so it crosses the tested
        // segment on y = 0; for i = 10 that is at x = 10.17. The others run from y = 1 to 2 and
        // stay clear of it, leaving 100 crossings.
        const double x = i, y0 = i % 10 == 0 ? -1 : 1;
        outlines()[i + 2] = kvtest::StreamBuilder().seg({x, y0, 0}, {x + 0.5, 2, 0}).build();
        candidates.push_back(i + 2);
    }
    std::vector<int32_t> results(candidates.size());
    for (auto _ : state) {
        bgpchkDefault(1, candidates.data(), int32_t(candidates.size()), results.data());
        benchmark::DoNotOptimize(results.data());
    }
    // src is a local of this function, so the source is withdrawn before it goes out of scope.
    kvview::overlapSetSource(nullptr);
    a8SetSolidServices(nullptr);
    kv::lateTable<GraphicsApi>().install(nullptr);
}
BENCHMARK(BM_OverlapCheck)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
