// The group reader over a 30 MB DXF text of LINE entities with handles,
// subclass markers and layer names (written once per run to a temporary
// file), beside a plain fgets loop over the same file in the same run. The
// goal is the reader within 1.5 times the plain loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>
#include <cstdlib>

#include "dxf/groups.h"
#include "dxf/state.h"

namespace {

const std::string& sampleFile()
{
    static const std::string name = [] {
        std::string path = "/tmp/kvdxf_bench_" + std::to_string(::getpid()) + ".dxf";
        FILE* f = std::fopen(path.c_str(), "wb");
        std::string entity;
        for (int i = 0; std::ftell(f) < 30L * 1024 * 1024; ++i) {
            entity.clear();
            char handle[16];
            std::snprintf(handle, sizeof handle, "%X", 0x100 + i);
            entity += "  0\r\nLINE\r\n  5\r\n";
            entity += handle;
            entity += "\r\n330\r\n1F\r\n100\r\nAcDbEntity\r\n  8\r\nWALL-";
            entity += std::to_string(i % 40);
            entity += "\r\n 62\r\n     1\r\n100\r\nAcDbLine\r\n 10\r\n";
            entity += std::to_string(i * 0.5) + "\r\n 20\r\n12.25\r\n 30\r\n0.0\r\n 11\r\n";
            entity += std::to_string(i * 0.5 + 100) + "\r\n 21\r\n-7.125\r\n 31\r\n0.0\r\n";
            std::fwrite(entity.data(), 1, entity.size(), f);
        }
        std::fputs("  0\r\nEOF\r\n", f);
        std::fclose(f);
        // The name outlives the string, which is gone when exit handlers run.
        static char removeAtExit[64];
        std::snprintf(removeAtExit, sizeof removeAtExit, "%s", path.c_str());
        std::atexit([] { std::remove(removeAtExit); });
        return path;
    }();
    return name;
}

void BM_ReadGroup(benchmark::State& state)
{
    bdImportState()->fileEncoding = 1;
    std::vector<char> value(8192);
    for (auto _ : state) {
        FILE* f = std::fopen(sampleFile().c_str(), "rb");
        int64_t groups = 0;
        int32_t code = 0;
        while (bdReadGroup(f, &code, value.data(), 8192) == 0) ++groups;
        std::fclose(f);
        benchmark::DoNotOptimize(groups);
    }
}

void BM_PlainFgets(benchmark::State& state)
{
    sampleFile();
    std::vector<char> line(8192);
    for (auto _ : state) {
        FILE* f = std::fopen(sampleFile().c_str(), "rb");
        int64_t lines = 0;
        while (std::fgets(line.data(), 8192, f)) ++lines;
        std::fclose(f);
        benchmark::DoNotOptimize(lines);
    }
}

BENCHMARK(BM_PlainFgets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGroup)->Unit(benchmark::kMillisecond);

}  // namespace
