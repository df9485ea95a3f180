// Container coding and expansion of a 50 MB database-like file, beside zlib
// at levels 1 and 6 on the same bytes. Counters: "ratio" is coded size over
// plain size; bytes_per_second counts plain bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "codec/container.h"
#include "codec_samples.h"

namespace {

using codectest::Bytes;
// 50 MiB, that is 52,428,800 bytes.
constexpr size_t kPlainSize = 50u << 20;

// Pages of 8192 bytes as a drawing database holds them (the codec tests' sample).
const Bytes& databaseFile()
{
    // Generated once with fixed arguments and then shared, so the container and zlib work on
    // identical bytes and their ratios compare.
    static const Bytes data = codectest::databaseBytes(kPlainSize, 2024);
    return data;
}

void report(benchmark::State& state, size_t coded)
{
    // Widened before multiplying: at 52,428,800 bytes a pass, the product leaves the 32-bit range
    // from 41 iterations on.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPlainSize));
    state.counters["ratio"] = double(coded) / double(kPlainSize);
}

void ContainerCode(benchmark::State& state)
{
    const Bytes& plain = databaseFile();
    // Declared outside the loop because report needs the size of the last result.
    Bytes container;
    for (auto _ : state) {
        if (kv::codec::codeContainer(plain, container) != 0) state.SkipWithError("coding failed");
        benchmark::DoNotOptimize(container.data());
    }
    report(state, container.size());
}

void ContainerExpand(benchmark::State& state)
{
    const Bytes& plain = databaseFile();
    Bytes container, back;
    // Coded once before the timing starts; the loop measures expansion alone.
    kv::codec::codeContainer(plain, container);
    for (auto _ : state) {
        if (kv::codec::expandContainer(container, back) != 0) state.SkipWithError("expansion failed");
        benchmark::DoNotOptimize(back.data());
    }
    report(state, container.size());
}

// Coding back and expanding in place on disk, with the sync and rename.
void ContainerFileRoundTrip(benchmark::State& state)
{
    const Bytes& plain = databaseFile();
    // The process number keeps two runs at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("klvbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "BENCH.KLV3").string();
    {
        // The inner block closes the stream, which flushes its buffer, before the codec opens the
        // file by its path.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(plain.data()), std::streamsize(plain.size()));
    }
    size_t coded = 0;
    for (auto _ : state) {
        if (kv::codec::codeContainerFile(path) != 0) state.SkipWithError("coding failed");
        // The size has to be read between the two calls, while the file is in its coded form. The
        // expansion then puts the plain file back for the next pass.
        coded = std::filesystem::file_size(path);
        if (kv::codec::expandContainerFile(path) != 0) state.SkipWithError("expansion failed");
    }
    std::filesystem::remove_all(dir);
    // Each pass codes and expands but counts the plain bytes once, so the rate is that of the
    // whole round trip.
    report(state, coded);
}

void ZlibCompress(benchmark::State& state)
{
    const Bytes& plain = databaseFile();
    const int level = static_cast<int>(state.range(0));
    // compressBound gives the worst case for this length, so compress2 cannot run out of room even
    // on bytes that do not shrink.
    Bytes out(compressBound(plain.size()));
    uLongf size = 0;
    for (auto _ : state) {
        // zlib takes the room through size and returns the coded length in it. Without the reset,
        // the second pass would offer only the length of the first result.
        size = out.size();
        if (compress2(out.data(), &size, plain.data(), plain.size(), level) != Z_OK)
            state.SkipWithError("zlib failed");
        benchmark::DoNotOptimize(out.data());
    }
    report(state, size);
}

void ZlibUncompress(benchmark::State& state)
{
    const Bytes& plain = databaseFile();
    const int level = static_cast<int>(state.range(0));
    Bytes packed(compressBound(plain.size()));
    // Becomes the true coded length. packed keeps its larger worst-case size, so this value, not
    // packed.size(), goes to uncompress.
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, plain.data(), plain.size(), level);
    Bytes back(plain.size());
    for (auto _ : state) {
        // In and out again: the room on entry, the expanded length on return, hence set anew in
        // each pass.
        uLongf size = back.size();
        if (uncompress(back.data(), &size, packed.data(), packedSize) != Z_OK)
            state.SkipWithError("zlib failed");
        benchmark::DoNotOptimize(back.data());
    }
    report(state, packedSize);
}

}  // namespace

// Wall-clock time drives the rates of all five; for the file round trip this includes waiting for
// the disk, which CPU time would leave out.
BENCHMARK(ContainerCode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ContainerExpand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ContainerFileRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZlibCompress)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZlibUncompress)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
