// Reading a GDSII library of 200,000 polygons (written by python3-gdspy in
// a helper run, or by the tests' own record writer when gdspy is missing)
// through the structure table, its listing and the element loop that the
// import runs over every structure, beside libGDSII reading the same file
// in process (Debian libgdsii-dev; skipped with its reason when missing)
// and gdspy's reader (GdsLibrary(infile=...), timed by its clock inside one
// child python3 and reported as manual time). All report MB/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "gdswriter.h"
#include "hlwad/stacks.h"
#include "sxf/gdsconvert.h"
#include "sxf/gdsread.h"

#ifdef KV_HAVE_LIBGDSII
#include <libGDSII.h>
#endif

namespace {

constexpr int kPolygons = 200000;
constexpr int kCells = 20;

// Twenty cells of 10,000 polygons of 4 to 8 points on 10 layers, placed
// once each by a top cell.
const char kWriter[] = "import sys, gdspy\n"
                       "lib = gdspy.GdsLibrary()\n"
                       "top = gdspy.Cell('TOP')\n"
                       "lib.add(top)\n"
                       "for c in range(20):\n"
                       "    cell = gdspy.Cell('C%d' % c)\n"
                       "    lib.add(cell)\n"
                       "    for i in range(10000):\n"
                       "        x = (i % 100) * 10.0; y = (i // 100) * 10.0; n = 4 + i % 5\n"
                       "        cell.add(gdspy.Round((x, y), 4, number_of_points=n, layer=i % 10))\n"
                       "    top.add(gdspy.CellReference(cell, (c * 1100.0, 0)))\n"
                       "lib.write_gds(sys.argv[1])\n";

bool writeWithGdspy(const std::string& path)
{
    const std::string script = path + ".py";
    std::ofstream(script) << kWriter;
    const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "' >/dev/null 2>&1";
    const bool ok = std::system(command.c_str()) == 0 && std::filesystem::exists(path);
    std::remove(script.c_str());
    return ok;
}

void writeOwn(const std::string& path)
{
    gdstest::Gds g;
    g.header();
    for (int c = 0; c < kCells; ++c) {
        g.begin("C" + std::to_string(c));
        for (int i = 0; i < kPolygons / kCells; ++i) {
            const int32_t x = (i % 100) * 10000, y = (i / 100) * 10000;
            g.box(i % 10, x, y, x + 4000, y + 4000);
        }
        g.end();
    }
    g.begin("TOP");
    for (int c = 0; c < kCells; ++c) g.sref("C" + std::to_string(c), c * 1100000, 0);
    g.end().endlib();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(g.data()), g.size());
}

struct Library {
    std::string path;
    std::vector<unsigned char> image;
    bool byGdspy = false;
    ~Library() { std::remove(path.c_str()); }
};

const Library& library()
{
    static const Library lib = [] {
        Library l;
        l.path =
            (std::filesystem::temp_directory_path() / ("gdsii_bench_" + std::to_string(getpid()) + ".gds")).string();
        l.byGdspy = writeWithGdspy(l.path);
        if (!l.byGdspy) writeOwn(l.path);
        std::ifstream in(l.path, std::ios::binary);
        l.image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return l;
    }();
    return lib;
}

void BM_StructureTableListingAndElements(benchmark::State& state)
{
    const Library& lib = library();
    const auto size = static_cast<int32_t>(lib.image.size());
    m_adinit();
    blDimensionSet(3);
    std::vector<int32_t> table(4096), depth(4096), uses(4096), offsets(4096);
    std::vector<double> out(300000);
    int64_t elements = 0;
    for (auto _ : state) {
        int32_t total = 0, top = 0, structures = 0, rows = 0;
        if (blStructTable(lib.image.data(), size, table.data(), 4096, &total, &top, &structures) != 0 ||
            blStructWalk(table.data(), top, depth.data(), uses.data(), offsets.data(), 4096, &rows) != 0) {
            state.SkipWithError("the library cannot be read");
            break;
        }
        for (int32_t e = 0; e < total; e += table[size_t(e) + 1]) {
            // The elements from the record after STRNAME.
            int32_t pos = table[size_t(e) + 4], type = 0, kind = 0, count = 0, length = 0, values[1];
            const char* text = nullptr;
            blRecRead(lib.image.data(), size, &pos, &type, &kind, values, 1, &count, &text, &length);
            for (;;) {
                int32_t words = 0, layer = 0, datatype = 0;
                const int32_t r =
                    blElement(lib.image.data(), size, &pos, out.data(), 300000, &words, &layer, &datatype);
                if (r != 0) break;
                ++elements;
            }
        }
        benchmark::DoNotOptimize(elements);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(lib.image.size()));
    state.counters["gdspy_file"] = lib.byGdspy ? 1 : 0;
}

void BM_LibGdsii(benchmark::State& state)
{
#ifdef KV_HAVE_LIBGDSII
    const Library& lib = library();
    for (auto _ : state) {
        libGDSII::GDSIIData data(lib.path);
        if (data.ErrMsg) {
            state.SkipWithError(data.ErrMsg->c_str());
            break;
        }
        benchmark::DoNotOptimize(data.GetLayers().size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(lib.image.size()));
#else
    state.SkipWithError("libGDSII is missing (libgdsii-dev)");
#endif
}

// gdspy's read of the file in a helper python3; the seconds it reports.
// Below 0: the helper cannot run (no python3 or no gdspy).
double gdspySeconds(const std::string& path)
{
    const std::string command =
        "/usr/bin/python3 -c 'import sys, time\ntry:\n import gdspy\nexcept ImportError:\n print(-1); "
        "sys.exit(0)\nt = time.perf_counter()\nlib = gdspy.GdsLibrary(infile=sys.argv[1])\nprint(time.perf_counter()"
        " - t)' '" +
        path + "' 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    double seconds = -1;
    if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
    pclose(p);
    return seconds;
}

void BM_Gdspy(benchmark::State& state)
{
    const Library& lib = library();
    for (auto _ : state) {
        const double seconds = gdspySeconds(lib.path);
        if (seconds < 0) {
            state.SkipWithError("python3-gdspy is missing (/usr/bin/python3 cannot import gdspy)");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(lib.image.size()));
}

}  // namespace

BENCHMARK(BM_StructureTableListingAndElements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibGdsii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gdspy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
