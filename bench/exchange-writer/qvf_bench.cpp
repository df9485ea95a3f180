// Writing 1,000,000 line records (kind 5, two 3D points: 7 words each), one
// m_cdoout call per record as an exporter makes them, to a QVB file and to a
// QVT file (Shift-JIS, and UTF-8). Throughput is bytes of the finished file.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hlwcn/qvf.h"

namespace {

// Builds the records once in memory, then times whole output runs: m_cdoini1 opens the path,
// m_cdoout takes one record at a time, and m_cdotrm1 ends the run. The three benchmarks share
// writeLines and differ in the extension and in the value given to m_cdosparam, which holds for a
// whole benchmark and goes back to 0 after it.
constexpr int kRecords = 1000000;

std::vector<uint64_t> lineRecords()
{
    std::vector<uint64_t> words;
    words.reserve(static_cast<size_t>(kRecords) * 7);
    for (int i = 0; i < kRecords; ++i) {
        // The low half is the kind, 5, and the high half the 6 coordinate words that follow.
        // Record 2 runs from (1, 1000.625, 0) to (13.75, -3, 2400).
        words.push_back(5u | (uint64_t{6} << 32));
        const double p[6] = {i * 0.5, i * 0.25 + 1000.125, 0, i * 0.5 + 12.75, i * 0.25 - 3.5, 2400};
        for (double v : p) {
            uint64_t bits;
            std::memcpy(&bits, &v, 8);
            words.push_back(bits);
        }
    }
    return words;
}

void writeLines(benchmark::State& state, const char* extension, int utf8)
{
    static const std::vector<uint64_t> words = lineRecords();
    // mkdtemp writes the final name over the X letters, so this must be a writable array.
    char folder[] = "/tmp/qvfbench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/lines" + extension;
    m_cdosparam(1, utf8);
    int64_t bytes = 0;
    for (auto _ : state) {
        if (m_cdoini1(path.c_str(), static_cast<int32_t>(path.size())) != 0) {
            state.SkipWithError("cannot start output");
            // Leaves the loop rather than the function, so the parameter reset and the removal of
            // the folder still run.
            break;
        }
        for (int i = 0; i < kRecords; ++i) m_cdoout(&words[static_cast<size_t>(i) * 7], 7);
        m_cdotrm1();
        struct stat st;
        // Measured after m_cdotrm1 and summed over the iterations, because SetBytesProcessed wants
        // the total of the whole run.
        if (::stat(path.c_str(), &st) == 0) bytes += st.st_size;
    }
    m_cdosparam(1, 0);
    state.SetBytesProcessed(bytes);
    ::unlink(path.c_str());
    ::rmdir(folder);
}

void BM_LinesToQvb(benchmark::State& state) { writeLines(state, ".qvb", 0); }
void BM_LinesToQvt(benchmark::State& state) { writeLines(state, ".qvt", 0); }
void BM_LinesToQvtUtf8(benchmark::State& state) { writeLines(state, ".qvt", 1); }

// Real time makes the rate include waits for the disk, which CPU time would leave out.
BENCHMARK(BM_LinesToQvb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LinesToQvt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LinesToQvtUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
