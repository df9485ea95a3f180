// Reading an .sfc file of 10^6 features (lines, circles, short polylines
// and texts on one sheet) through the library's functions, every record
// read and deleted, beside a plain read of the same bytes with a line scan
// (memchr), the floor any reader of the file pays.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "sfc/records.h"
#include "sfc/sxflib.h"
#include "writer/writer.h"

namespace {

// Both benchmarks run over one file of a million features, made on first use and removed at exit.
// The first walks it with the SXF functions, which keep the open file to themselves, so the calls
// must run as open, tables, assembly, features, close. The second only loads the bytes and counts
// line ends. Both report bytes per second over the same file size.
constexpr int kFeatures = 1000000;

const std::string& file()
{
    static const std::string path = [] {
        using namespace sxftest;
        Writer w;
        w.add("layer_feature", {T("wall"), I(1)});
        for (int i = 0; i < kFeatures; ++i) {
            const double x = i * 0.25;
            // Each kind gets a quarter of the features, 250,000 records.
            switch (i % 4) {
            case 0: w.add("line_feature", {I(1), I(1), I(1), I(1), D(x), D(1), D(x + 5), D(2)}); break;
            case 1: w.add("circle_feature", {I(1), I(2), I(1), I(1), D(x), D(3), D(1.5)}); break;
            case 2:
                w.add("polyline_feature",
                      {I(1), I(0), I(0), I(0), I(4), Ds({x, x + 1, x + 2, x + 3}), Ds({0, 1, 0, 1})});
                break;
            default:
                w.add("text_string_feature",
                      {I(1), I(1), I(1), T("note"), D(x), D(0), D(3), D(12), D(0.5), D(0), D(0), I(1), I(1)});
            }
        }
        w.add("drawing_sheet_feature", {T("S"), I(3), I(0), I(420), I(297)});
        const std::string p =
            (std::filesystem::temp_directory_path() / ("sfc_bench_" + std::to_string(getpid()) + ".sfc")).string();
        if (!w.save(p)) std::abort();
        // The destructor of this static deletes the file at normal exit. It holds its own copy of
        // the name because the outer path, whose construction finishes later, is destroyed
        // earlier.
        static const struct Removal {
            std::string path;
            ~Removal() { std::remove(path.c_str()); }
        } removal{p};
        return p;
    }();
    return path;
}

void BM_ReadEveryRecord(benchmark::State& state)
{
    char texts[4][257] = {};
    // Adds up over all iterations and is divided by their number at the end, so the counter shows
    // the features of one pass.
    int64_t served = 0;
    file();  // written before the timing
    for (auto _ : state) {
        if (SXFopen_part21(file().c_str(), 0, 0.001, 0.001, 0, 2, 1, texts[0], texts[1], texts[2], texts[3]) != 0) {
            state.SkipWithError("open failed");
            return;
        }
        SxfTableRecord t;
        for (int type = 1; type <= 7; ++type) {
            int end = 0;
            while (!end) SXFread_table(type, &t, &end);
        }
        void* a = nullptr;
        int end = 0;
        // One call is enough, as the file holds a single sheet.
        SXFread_assembly_name(1, &a, &end);
        SXFdelete_assembly(1, a);
        // The call above wrote to the same flag, so it is cleared before it controls the feature
        // loop.
        end = 0;
        while (!end) {
            char kind[257];
            void* f = nullptr;
            if (SXFread_next_feature(kind, &f, &end) > 0) ++served;
            SXFdelete_feature(kind, f);
        }
        SXFclose_part21();
    }
    state.counters["features"] = static_cast<double>(served) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(file())));
}
BENCHMARK(BM_ReadEveryRecord)->Unit(benchmark::kMillisecond);

void BM_PlainReadAndLineScan(benchmark::State& state)
{
    int64_t lines = 0;
    file();
    for (auto _ : state) {
        std::FILE* f = std::fopen(file().c_str(), "rb");
        // The string starts empty in each iteration, so its growth and copying are part of the
        // measured floor.
        std::string bytes;
        char chunk[65536];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
        std::fclose(f);
        const char* p = bytes.data();
        const char* e = p + bytes.size();
        // memchr returns null once no line end is left, also when p has reached e and the length
        // is 0. Only ended lines count: "ab\ncd\n" gives 2, and "ab\ncd" gives 1.
        while (const void* q = std::memchr(p, '\n', static_cast<size_t>(e - p))) {
            ++lines;
            p = static_cast<const char*>(q) + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(file())));
}
BENCHMARK(BM_PlainReadAndLineScan)->Unit(benchmark::kMillisecond);

}  // namespace
