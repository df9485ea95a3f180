// The difference of two attribute sets of 17 records (one per code 71-87,
// the last record of A changed) beside a plain memcmp of the same words as
// the floor; and the line-type records of 100,000 old line-type numbers.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "figset/attrs.h"
#include "figset/services.h"
#include "materials/api.h"

namespace {

// Times apAttrDifference on two sets from attributeSet, and apLineTypeRecord on numbers looked up
// in line-type lists made here. The lists reach the library through a MaterialsApi table that is
// installed for the length of that benchmark and removed at its end. Each of the two has a memcmp
// partner as its floor.
constexpr int kLineTypes = 100000;

// Puts a in the first four bytes and b in the last four. The double is just a carrier for the 8
// bytes, and its numeric value has no meaning.
double ints(int32_t a, int32_t b)
{
    double w;
    std::memcpy(&w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}

// One record per attribute code, n payload words each.
std::vector<double> attributeSet(int32_t last)
{
    // Code 84 carries 8 payload words and the other sixteen codes 3, so a set has 16 * 4 + 9 = 73
    // words.
    std::vector<double> set;
    for (int32_t code = 71; code <= 87; ++code) {
        const int32_t n = code == 84 ? 8 : 3;
        set.push_back(ints(code, n));
        // Only the final word of the set depends on last: (3, 5) in one set and (3, 6) in the
        // other. A comparison therefore has to pass over 72 equal words before it meets the
        // difference.
        for (int32_t i = 0; i < n; ++i) set.push_back(ints(i + 1, code == 87 && i == n - 1 ? last : 2));
    }
    return set;
}

void BM_AttrDifference17(benchmark::State& state)
{
    const std::vector<double> a = attributeSet(5), b = attributeSet(6);
    std::vector<double> out(200);
    for (auto _ : state) {
        int32_t written = 0;
        apAttrDifference(a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()), out.data(),
                         200, &written);
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(BM_AttrDifference17);

void BM_AttrFloorMemcmp(benchmark::State& state)
{
    const std::vector<double> a = attributeSet(5), b = attributeSet(6);
    for (auto _ : state) {
        int r = std::memcmp(a.data(), b.data(), a.size() * sizeof(double));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_AttrFloorMemcmp);

const float kValues[] = {3.0f, 1.0f, 0.5f, 1.0f};
int32_t gNumbers[200];
LineTypePattern gPatterns[200];

void BM_LineTypeRecords(benchmark::State& state)
{
    for (int32_t i = 0; i < 200; ++i) {
        // The numbers run from 2 to 201. The patterns all point at the same kValues, whose sum is
        // the 5.5 given here.
        gNumbers[i] = 2 + i;
        gPatterns[i] = LineTypePattern{5, 5.5f, kValues};
    }
    static const int32_t plain[] = {1};
    static LineTypeListsRecord lists{1, plain, LineTypeList{0, nullptr, nullptr},
                                     LineTypeList{200, gNumbers, gPatterns}};
    MaterialsApi m = kv::materials::api();
    // Replaces one entry in a copy of the table. The lists are static, so the lambda needs no
    // capture.
    m.LineTypeLists = [] { return static_cast<const LineTypeListsRecord*>(&lists); };
    kv::lateTable<MaterialsApi>().install(&m);
    double out[8];
    for (auto _ : state) {
        for (int32_t i = 0; i < kLineTypes; ++i) {
            int32_t total = 0;
            // Asks for 1 to 250 in turn: 1 is in the plain list, 2 to 201 have patterns, and 202
            // to 250 are in neither list, so found and unfound numbers are both timed.
            apLineTypeRecord(1 + i % 250, out, 8, &total);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLineTypes);
    // The installed table is the local m, so it is taken out before m goes out of scope.
    kv::lateTable<MaterialsApi>().install(nullptr);
}
BENCHMARK(BM_LineTypeRecords)->Unit(benchmark::kMillisecond);

void BM_LineTypeFloorMemcmp(benchmark::State& state)
{
    std::vector<double> from(4, 1.0), to(4, 1.0);
    for (auto _ : state) {
        for (int32_t i = 0; i < kLineTypes; ++i) {
            int r = std::memcmp(from.data(), to.data(), 4 * sizeof(double));
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLineTypes);
}
BENCHMARK(BM_LineTypeFloorMemcmp)->Unit(benchmark::kMillisecond);

}  // namespace
