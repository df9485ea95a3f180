// The display conversion: aogpz1 over a 1,000,000-word stream (plain, where
// the pre-scan spares the copy, and with pattern hatchings to convert)
// beside a plain copy of the stream; aotr over 100,000 line records beside
// glm's mat4 on the same points; the stored value formatter beside
// fmt::format and snprintf.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "hlwad/stacks.h"
#include "view/convert.h"
#include "view/dispswitch.h"
#include "view/members.h"
#include "view/services.h"
#if KV_HAVE_GLM
#include <glm/glm.hpp>
#endif
#if KV_HAVE_FMT
#include <fmt/format.h>
#endif

namespace {

// Packs two 32-bit integers into the eight bytes of one stream word. The result is a bit pattern
// and not a usable number. The count gives the words that follow: header(5, 6) opens a line of
// seven words in all.
double header(int32_t code, int32_t count)
{
    double w = 0;
    const int32_t v[2] = {code, count};
    std::memcpy(&w, v, 8);
    return w;
}

// Lines (7 words each), every tenth element a pattern hatching (4 words).
std::vector<double> stream(int32_t words, bool hatchings)
{
    std::vector<double> s;
    s.reserve(size_t(words) + 8);
    // Stops as soon as fewer than seven words of room are left, so the length never passes the
    // limit: 1,000,000 words hold 142,857 lines, which is 999,999 words.
    for (int32_t i = 0; int32_t(s.size()) + 7 <= words; ++i) {
        if (hatchings && i % 10 == 9) {
            // Four words: the outer header counts three, the first of which is itself a header
            // with nothing after it. Ten elements with one hatching take 9 * 7 + 4 = 67 words.
            s.insert(s.end(), {header(136, 3), header(7, 0), 1.0, 2.0});
            continue;
        }
        s.insert(s.end(), {header(5, 6), double(i), 0, 0, double(i), 1, 0});
    }
    return s;
}

void BM_ConvertPlainStream(benchmark::State& state)
{
    const auto in = stream(1000000, false);
    std::vector<double> out(in.size() + 16);
    for (auto _ : state) {
        // Both are handed over by address, so they start from zero in each iteration.
        int32_t written = 0, resume = 0;
        benchmark::DoNotOptimize(aogpz1(0, 0, 0, in.data(), int32_t(in.size()), out.data(), int32_t(out.size()),
                                        &written, &resume));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()) * 8);
}
BENCHMARK(BM_ConvertPlainStream)->Unit(benchmark::kMillisecond);

void BM_ConvertHatchings(benchmark::State& state)
{
    ViewServices s{};
    // Supplies the same two values for any hatching. Too small a buffer is refused with 1 before
    // anything is written.
    s.hatchListEntry = [](int32_t, double* out, int32_t cap, int32_t* words) -> int32_t {
        if (cap < 2) return 1;
        out[0] = 0.5, out[1] = 1.5;
        *words = 2;
        return 0;
    };
    awSetViewServices(&s);
    // Holds for the whole process, so it is set back to 1 after the loop; otherwise later
    // benchmarks would run with it.
    aoSetHatchConv(0);
    const auto in = stream(1000000, true);
    // Twice the input, leaving room for hatchings that come out longer than the four words they
    // went in with.
    std::vector<double> out(in.size() * 2);
    for (auto _ : state) {
        int32_t written = 0, resume = 0;
        benchmark::DoNotOptimize(aogpz1(0, 0, 0, in.data(), int32_t(in.size()), out.data(), int32_t(out.size()),
                                        &written, &resume));
    }
    aoSetHatchConv(1);
    // The services struct lives in this function, so it is withdrawn before the function returns.
    awSetViewServices(nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()) * 8);
}
BENCHMARK(BM_ConvertHatchings)->Unit(benchmark::kMillisecond);

void BM_PlainCopy(benchmark::State& state)
{
    const auto in = stream(1000000, false);
    std::vector<double> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size() * 8);
        // Tells the compiler that memory is observed, so it can't drop a copy whose result nobody
        // reads.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()) * 8);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

constexpr int32_t kRecords = 100000;

void BM_PlaceRecords(benchmark::State& state)
{
    const auto in = stream(7 * kRecords, false);
    std::vector<double> work(in.size());
    // Origin (1, 2, 3), x axis along +y and y axis along -x: a quarter turn about z.
    const double frame[12] = {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (auto _ : state) {
        // aotr works on the records in place, so they are refreshed each time; otherwise every
        // iteration would move points already moved. The glm loop makes the same copy, which keeps
        // the two comparable.
        std::memcpy(work.data(), in.data(), in.size() * 8);
        int32_t n = int32_t(in.size());
        benchmark::DoNotOptimize(aotr(frame, work.data(), int32_t(work.size()), &n));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
BENCHMARK(BM_PlaceRecords)->Unit(benchmark::kMillisecond);

#if KV_HAVE_GLM
void BM_GlmMat4SamePoints(benchmark::State& state)
{
    const auto in = stream(7 * kRecords, false);
    std::vector<double> work(in.size());
    // glm takes its values column by column, so the first four are where the x axis goes: a
    // quarter turn about z.
    glm::dmat4 m(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // The shift stands on the right and so acts first. The point (1, 0, 0) becomes (0, -2, -3) and
    // then turns to (2, 0, -3).
    m = m * glm::dmat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1);
    for (auto _ : state) {
        std::memcpy(work.data(), in.data(), in.size() * 8);
        // Steps from record to record by seven words; k takes 1 and 4, the two points after the
        // header word, which is left untouched.
        for (size_t p = 0; p < work.size(); p += 7)
            for (size_t k = 1; k < 7; k += 3) {
                const glm::dvec4 r = m * glm::dvec4(work[p + k], work[p + k + 1], work[p + k + 2], 1.0);
                work[p + k] = r.x, work[p + k + 1] = r.y, work[p + k + 2] = r.z;
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
BENCHMARK(BM_GlmMat4SamePoints)->Unit(benchmark::kMillisecond);
#endif

void BM_FormatValue(benchmark::State& state)
{
    char out[64];
    double v = 12.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(aoFormatValue("%8.2f mm", 8, 0, v, out, 64));
        // A new value each time keeps the formatter from being handed the same number over and
        // over. The two benchmarks below step through the same values.
        v += 0.25;
    }
}
BENCHMARK(BM_FormatValue);

#if KV_HAVE_FMT
void BM_FmtFormat(benchmark::State& state)
{
    double v = 12.5;
    for (auto _ : state) {
        // Same width and precision as the printf pattern, but the text comes back as a new string
        // and not in a fixed buffer.
        benchmark::DoNotOptimize(fmt::format("{:8.2f} mm", v));
        v += 0.25;
    }
}
BENCHMARK(BM_FmtFormat);
#endif

void BM_Snprintf(benchmark::State& state)
{
    char out[64];
    double v = 12.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(out, sizeof out, "%8.2f mm", v));
        v += 0.25;
    }
}
BENCHMARK(BM_Snprintf);

// The work-buffer stacks and the shipped kind tables, before any benchmark.
const bool kReady = [] {
    // Runs while kReady is being initialised; the calls matter, not the value. The stacks are set
    // up before the tables are read.
    m_adinit();
#ifdef KV_KIND_TABLES_SHIPPED
    a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1);
#endif
    return true;
}();

}  // namespace
