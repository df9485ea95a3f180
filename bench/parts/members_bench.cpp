// Set members: 100 line members appended with abstzrep to a set whose path
// is a polyline of 10,000 points (each append takes the member's path as
// the set's), beside a plain memmove of the same words (the path and the
// member) for each append, in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwad/stacks.h"
#include "parts/members.h"

namespace {

constexpr int32_t kPoints = 10000, kMembers = 100;

double headerWord(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w;
    std::memcpy(&w, h, sizeof w);
    return w;
}

// A line member of part 7 along a polyline (code 8) of kPoints points.
std::vector<double> lineMember()
{
    std::vector<double> m;
    const int32_t pathWords = 3 * kPoints + 1;
    m.push_back(headerWord(159, 19 + pathWords + 3 - 1));
    m.push_back(headerWord(41, 0));
    m.push_back(headerWord(100, 16));
    m.push_back(headerWord(7, 0));
    for (double v : {0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0, 1.0, 1.0}) m.push_back(v);
    m.push_back(headerWord(8, 3 * kPoints));
    for (int32_t i = 0; i < kPoints; ++i)
        for (double v : {double(i) * 10, double(i % 7), 0.0}) m.push_back(v);
    for (double v : {0.0, 0.0, 1.0}) m.push_back(v);
    return m;
}

void Members_AppendAHundredToASetOnALongPath(benchmark::State& state)
{
    m_adinit();
    const std::vector<double> member = lineMember();
    const int32_t capacity = int32_t(member.size()) + 22 * kMembers + 16;
    std::vector<double> set(static_cast<size_t>(capacity));
    for (auto _ : state) {
        int32_t words = 0;
        for (int32_t i = 0; i < kMembers; ++i)
            if (abstzrep(set.data(), capacity, &words, -1, member.data(), int32_t(member.size())) != 0)
                state.SkipWithError("abstzrep refused a member");
        benchmark::DoNotOptimize(set.data());
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(Members_AppendAHundredToASetOnALongPath)->Unit(benchmark::kMillisecond);

void Members_TheSameWordsMovedPlainly(benchmark::State& state)
{
    const std::vector<double> member = lineMember();
    const size_t pathWords = 3 * kPoints + 1;
    std::vector<double> set(member.size() + 22 * kMembers + 16);
    for (auto _ : state) {
        size_t end = 1 + pathWords + 3;
        for (int32_t i = 0; i < kMembers; ++i) {
            std::memmove(set.data() + 1, member.data() + 19, pathWords * sizeof(double));
            std::memmove(set.data() + end, member.data(), 22 * sizeof(double));
            end += 22;
        }
        benchmark::DoNotOptimize(set.data());
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(Members_TheSameWordsMovedPlainly)->Unit(benchmark::kMillisecond);

}  // namespace
