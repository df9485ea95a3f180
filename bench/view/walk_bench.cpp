// Walk-throughs: resampling 10,000 keys to 100,000 frames beside a plain
// loop of the same spline evaluations, and reading a 100,000-frame work
// file beside a bare read of its bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/curves.h"
#include "hlwad/stacks.h"
#include "view/movedialog.h"
#include "view/walkpath.h"

namespace {

// A work file of count camera records along a winding path.
std::string makeFile(int32_t count)
{
    // The count is part of the name, so files of different lengths do not overwrite each other.
    std::string path = "/tmp/kvwalk-bench-" + std::to_string(count) + ".avb";
    // A record takes 56 bytes: 8 for the two header integers and 48 for six doubles.
    std::vector<unsigned char> bytes(static_cast<size_t>(count) * 56);
    for (int32_t k = 0; k < count; ++k) {
        const int32_t header[2] = {52, 6};
        const double t = k * 0.01;
        // The first three values are the eye, circling at radius 20000, and the last three the
        // target. Record 0 is (20000, 0, 5000, 1000, 0, 0).
        const double camera[6] = {20000 * std::cos(t), 20000 * std::sin(t), 5000 + 100 * std::sin(7 * t),
                                  1000 * std::cos(3 * t), 1000 * std::sin(3 * t), 0};
        std::memcpy(&bytes[56 * static_cast<size_t>(k)], header, 8);
        std::memcpy(&bytes[56 * static_cast<size_t>(k) + 8], camera, 48);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// Sets the stacks up once per process, however many benchmarks call it or how often they are
// rerun.
void init()
{
    static bool ready = false;
    if (!ready) m_adinit();
    ready = true;
}

void BM_ResampleKeysToFrames(benchmark::State& state)
{
    init();
    const std::string path = makeFile(10000);
    // awmvReadWalk takes no path argument, so the file name has to be in this global before the
    // loop starts.
    std::snprintf(walkWorkFile, sizeof walkWorkFile, "%s", path.c_str());
    for (auto _ : state) {
        // Opening the level and reading the keys are kept out of the measurement, which leaves
        // awmvsb alone on the clock.
        state.PauseTiming();
        m_adowbn("bench");
        int32_t* index = nullptr;
        double* words = nullptr;
        int32_t records = 0, count = 0, other = 0;
        awmvReadWalk(&index, &words, 100000, &records, &count, &other);
        state.ResumeTiming();
        benchmark::DoNotOptimize(awmvsb(index, words, records, 100000, 1));
        state.PauseTiming();
        // The level is closed only after the resampling has used index and words, and within the
        // same pass, so levels do not pile up over the iterations.
        m_adcwbn("bench");
        state.ResumeTiming();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ResampleKeysToFrames)->Unit(benchmark::kMillisecond);

// The evaluations alone: one spline a path through the 10,000 keys, each
// evaluated at 100,000 parameters.
void BM_PlainBezierLoop(benchmark::State& state)
{
    init();
    std::vector<double> eyes(3 * 10000), targets(3 * 10000);
    for (int32_t k = 0; k < 10000; ++k) {
        const double t = k * 0.01;
        // The formulas match those in makeFile, so both benchmarks follow the same path without
        // this one reading a file.
        const double e[3] = {20000 * std::cos(t), 20000 * std::sin(t), 5000 + 100 * std::sin(7 * t)};
        const double g[3] = {1000 * std::cos(3 * t), 1000 * std::sin(3 * t), 0};
        std::memcpy(&eyes[3 * k], e, sizeof e);
        std::memcpy(&targets[3 * k], g, sizeof g);
    }
    m_adowbn("bench");
    std::vector<double> eyeSpline(16 * 10000 + 16), targetSpline(16 * 10000 + 16);
    int32_t written = 0;
    amcOpenSpline(3, eyes.data(), 10000, eyeSpline.data(), static_cast<int32_t>(eyeSpline.size()), &written);
    // Taken before the next call overwrites written. The spline counts as 3 values plus 12 a
    // segment, so 119,991 written values would mean 9,999 segments. The target spline has as many
    // keys and uses the same count.
    const int32_t segments = (written - 3) / 12;
    amcOpenSpline(3, targets.data(), 10000, targetSpline.data(), static_cast<int32_t>(targetSpline.size()), &written);
    std::vector<double> out(3 * 100000);
    for (auto _ : state) {
        // Each spline is sampled evenly over its whole range: k = 0 gives parameter 0 and k =
        // 99,999 gives segments. The second spline overwrites the first one's points, as only the
        // time matters.
        for (const std::vector<double>* spline : {&eyeSpline, &targetSpline})
            for (int32_t k = 0; k < 100000; ++k)
                amcBezierPoint(&out[3 * k], spline->data(), static_cast<double>(k) * segments / 99999.0, 0, 0);
        benchmark::DoNotOptimize(out.data());
    }
    m_adcwbn("bench");
}
BENCHMARK(BM_PlainBezierLoop)->Unit(benchmark::kMillisecond);

void BM_ReadWalk(benchmark::State& state)
{
    init();
    const std::string path = makeFile(100000);
    std::snprintf(walkWorkFile, sizeof walkWorkFile, "%s", path.c_str());
    for (auto _ : state) {
        // Unlike in the resampling benchmark, the level's opening and closing are timed here along
        // with the read.
        m_adowbn("bench");
        int32_t* index = nullptr;
        double* words = nullptr;
        int32_t records = 0, count = 0, other = 0;
        benchmark::DoNotOptimize(awmvReadWalk(&index, &words, 0, &records, &count, &other));
        m_adcwbn("bench");
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadWalk)->Unit(benchmark::kMillisecond);

// Uses only the C file functions, so it needs no init.
void BM_BareRead(benchmark::State& state)
{
    const std::string path = makeFile(100000);
    std::vector<char> bytes(static_cast<size_t>(100000) * 56);
    for (auto _ : state) {
        // Opening and closing are inside the loop, so each pass reads the full 5,600,000 bytes
        // from the start of the file.
        FILE* f = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond);

}  // namespace
