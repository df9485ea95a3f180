// The whole DXFIN command as a user runs it, beside ezdxf's reader of the
// same file in the same run.
//
// The files are R2000 drawings in the form ezdxf writes (handles, owners,
// subclass markers, shortest round-trip numbers, LF line ends) of 20 LINEs,
// 5 LWPOLYLINEs, 2 CIRCLEs and 1 TEXT in turn on 20 layers, written once a
// run to 2.5, 10 and 50 MB (the 50 MB case only with KV_BENCH_DXF_LARGE=1:
// it takes about a minute with ezdxf's part).
//
// DXFIN runs in klv itself, headless, in a private copy of the program
// folder the build makes (klv, its libraries and the shipped data): a new
// drawing from ファイル|新規作成 and the file read by DXFIN through its
// layer dialog's O K. BM_Dxfin has the shipped default environment
// (KANKYOU.ENV: the four views a new drawing opens, each refreshed by the
// import); BM_DxfinNoViews the same without it. Each iteration's time runs
// from the command's line to the import's end report in the script's trace,
// read as it comes, so that the program's start and end are left out; a
// run whose import does not end with the clean report 2804 fails.
// ezdxf's time is ezdxf.readfile and a walk of the model space in a helper
// /usr/bin/python3 (skipped with its reason without python3-ezdxf).
// Each row reports MB/s; the DXFIN rows also the ratio to ezdxf's time of
// the same file (vs_ezdxf: above 1 is faster). The goal is the import with
// views at twice ezdxf's MB/s, its time growing linearly with the file.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kLayers = 20;

// The run's scratch folder, removed at exit. The name is never destroyed:
// the exit handler, registered while the name is made, would run after a
// static name's own destructor and remove nothing.
const std::string& scratch()
{
    static const std::string* dir = [] {
        std::string pattern = (fs::temp_directory_path() / "kvbench-dxfin-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(scratch(), ec);
        });
        return new std::string(pattern);
    }();
    return *dir;
}

// One group as ezdxf writes it: the code right-aligned in three places.
void put(std::string& s, int code, std::string_view value)
{
    char head[16];
    std::snprintf(head, sizeof head, "%3d\n", code);
    s += head;
    s += value;
    s += '\n';
}

std::string num(double v)
{
    char b[32];
    const auto r = std::to_chars(b, b + sizeof b, v);
    std::string out(b, r.ptr);
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

std::string hex(uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%X", v);
    return b;
}

std::string layer(int32_t i)
{
    char b[8];
    std::snprintf(b, sizeof b, "L%02d", i);
    return b;
}

// The same coordinates every run.
struct Random {
    uint64_t state = 88172645463325252ull;
    double next(double lo, double hi)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return lo + (hi - lo) * static_cast<double>(state >> 11) / 9007199254740992.0;
    }
};

// Groups given as "code value" lines, written as ezdxf writes them.
void groups(std::string& s, std::string_view lines)
{
    while (!lines.empty()) {
        const size_t end = lines.find('\n');
        const std::string_view line = lines.substr(0, end);
        if (const size_t blank = line.find(' '); blank != std::string_view::npos)
            put(s, std::atoi(std::string(line.substr(0, blank)).c_str()), line.substr(blank + 1));
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    }
}

void head(std::string& s)
{
    groups(s, R"(0 SECTION
2 HEADER
9 $ACADVER
1 AC1015
9 $DWGCODEPAGE
3 ANSI_1252
9 $HANDSEED
5 FFFFFFF
0 ENDSEC
0 SECTION
2 TABLES
0 TABLE
2 LTYPE
5 5
330 0
100 AcDbSymbolTable
70 1
0 LTYPE
5 6
330 5
100 AcDbSymbolTableRecord
100 AcDbLinetypeTableRecord
2 Continuous
70 0
3 Solid line
72 65
73 0
40 0.0
0 ENDTAB
0 TABLE
2 LAYER
5 2
330 0
100 AcDbSymbolTable
)");
    put(s, 70, std::to_string(kLayers + 1));
    for (int32_t i = -1; i < kLayers; ++i) {
        put(s, 0, "LAYER");
        put(s, 5, hex(0x20 + static_cast<uint32_t>(i + 1)));
        put(s, 330, "2");
        put(s, 100, "AcDbSymbolTableRecord");
        put(s, 100, "AcDbLayerTableRecord");
        put(s, 2, i < 0 ? std::string("0") : layer(i));
        put(s, 70, "0");
        put(s, 62, std::to_string(i < 0 ? 7 : 1 + i % 7));
        put(s, 6, "Continuous");
    }
    groups(s, R"(0 ENDTAB
0 TABLE
2 STYLE
5 3
330 0
100 AcDbSymbolTable
70 1
0 STYLE
5 40
330 3
100 AcDbSymbolTableRecord
100 AcDbTextStyleTableRecord
2 Standard
70 0
40 0.0
41 1.0
3 txt
0 ENDTAB
0 ENDSEC
0 SECTION
2 BLOCKS
0 BLOCK
5 41
8 0
2 *Model_Space
70 0
10 0.0
20 0.0
30 0.0
0 ENDBLK
5 42
8 0
0 ENDSEC
0 SECTION
2 ENTITIES
)");
}
void common(std::string& s, const char* kind, uint32_t& handle, int32_t on, const char* subclass)
{
    put(s, 0, kind);
    put(s, 5, hex(handle++));
    put(s, 330, "17");
    put(s, 100, "AcDbEntity");
    put(s, 8, layer(on));
    put(s, 100, subclass);
}

// The drawing written to path, of at least bytes bytes.
void writeDrawing(const std::string& path, int64_t bytes)
{
    std::string s;
    s.reserve(static_cast<size_t>(bytes) + (1u << 16));
    head(s);
    Random r;
    uint32_t handle = 0x100;
    for (int64_t unit = 0; static_cast<int64_t>(s.size()) < bytes; ++unit) {
        for (int32_t k = 0; k < 20; ++k) {
            const double x = r.next(0, 10000), y = r.next(0, 10000);
            common(s, "LINE", handle, static_cast<int32_t>((unit * 20 + k) % kLayers), "AcDbLine");
            put(s, 10, num(x)), put(s, 20, num(y)), put(s, 30, "0.0");
            put(s, 11, num(x + r.next(-50, 50))), put(s, 21, num(y + r.next(-50, 50))), put(s, 31, "0.0");
        }
        for (int32_t k = 0; k < 5; ++k) {
            const double x = r.next(0, 10000), y = r.next(0, 10000);
            common(s, "LWPOLYLINE", handle, k, "AcDbPolyline");
            put(s, 90, "4"), put(s, 70, "0");
            for (const auto& [px, py] : {std::pair{x, y}, {x + 10, y}, {x + 10, y + 5}, {x, y + 5}})
                put(s, 10, num(px)), put(s, 20, num(py));
        }
        for (int32_t k = 0; k < 2; ++k) {
            common(s, "CIRCLE", handle, k, "AcDbCircle");
            put(s, 10, num(r.next(0, 10000))), put(s, 20, num(r.next(0, 10000))), put(s, 30, "0.0");
            put(s, 40, num(r.next(1, 20)));
        }
        common(s, "TEXT", handle, static_cast<int32_t>(unit % kLayers), "AcDbText");
        put(s, 10, num(r.next(0, 10000))), put(s, 20, num(r.next(0, 10000))), put(s, 30, "0.0");
        put(s, 40, "2.5"), put(s, 1, std::string(1, 'T').append(std::to_string(unit))), put(s, 100, "AcDbText");
    }
    groups(s, R"(0 ENDSEC
0 SECTION
2 OBJECTS
0 DICTIONARY
5 C
330 0
100 AcDbDictionary
0 ENDSEC
0 EOF
)");
    std::ofstream(path, std::ios::binary).write(s.data(), static_cast<std::streamsize>(s.size()));
}

// The drawing of megabytes (tenths of), written once a run.
const std::string& drawing(int64_t tenths)
{
    static std::map<int64_t, std::string> names;
    std::string& name = names[tenths];
    if (name.empty()) {
        name = scratch() + "/drawing" + std::to_string(tenths) + ".dxf";
        writeDrawing(name, tenths * (1 << 20) / 10);
    }
    return name;
}

int64_t fileBytes(const std::string& path)
{
    std::error_code ec;
    const auto n = fs::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(n);
}

// The program folder as the build makes it, copied once a run with the
// folders beside it that KLV.SYS names; views: with the shipped default
// environment.
fs::path installation(bool views)
{
    static std::map<bool, fs::path> made;
    fs::path& root = made[views];
    if (!root.empty()) return root;
    root = fs::path(scratch()) / (views ? "views" : "noviews");
    const fs::path program = root / "program";
    fs::create_directories(program);
    const fs::path from = fs::path(KV_KLV_PROGRAM).parent_path();
    for (const auto& entry : fs::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.find("_bench") != std::string::npos ||
            name.find("_tests") != std::string::npos)
            continue;
        fs::copy_file(entry.path(), program / name, fs::copy_options::overwrite_existing);
    }
    if (!views) fs::remove(program / "KANKYOU.ENV");
    std::ofstream(program / "COMMAND") << "INT R;\n";
    for (const char* sub : {"TMP", "DB", "DX", "BUHIN", "TEXBMP", "ZAISITU", "POVTEX"})
        fs::create_directories(root / sub);
    return root;
}

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Run {
    double seconds = -1;  // from the command's start to its end report
    std::string output;
};

// klv headless on a script that opens a new drawing and reads the file.
// The trace of the script's lines and of the import's messages comes as it
// happens: the command runs from its queued line to its end report, the
// program's start and end left out.
Run runDxfin(bool views, const std::string& file)
{
    const fs::path root = installation(views);
    const std::string script = (root / "script.txt").string();
    // The script is UTF-8 as klv reads it.
    std::ofstream(script) << reinterpret_cast<const char*>(u8"choose ファイル|新規作成\n") << "queue DXFIN '" << file
                          << "', 300, R;\nclick 180:1 374 335\nbox 1\nqueue END;\n";
    const std::string command = "cd '" + root.string() + "' && '" + (root / "program" / "klv").string() +
                                "' --backend=headless --script '" + script + "' 2>&1";
    Run run;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return run;
    double begun = -1, ended = -1;
    char line[4096];
    while (std::fgets(line, sizeof line, p)) {
        const double t = now();
        const std::string text = line;
        if (begun < 0 && text.rfind("queue DXFIN", 0) == 0) begun = t;
        if (ended < 0 && text.rfind("message bdtxfi", 0) == 0) ended = t;
        run.output += text;
    }
    const int status = pclose(p);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && begun >= 0 && ended >= begun) run.seconds = ended - begun;
    return run;
}

std::map<int64_t, double>& ezdxfTimes()
{
    static std::map<int64_t, double> t;
    return t;
}

// ezdxf's read of the file in a helper python3; below 0 it cannot run.
double ezdxfSeconds(const std::string& path)
{
    const std::string command =
        "/usr/bin/python3 -c 'import sys, time\ntry:\n import ezdxf\nexcept ImportError:\n print(-1); "
        "sys.exit(0)\nt = time.perf_counter()\nd = ezdxf.readfile(sys.argv[1])\nn = sum(1 for e in "
        "d.modelspace())\nprint(time.perf_counter() - t)' '" +
        path + "' 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    double seconds = -1;
    if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
    pclose(p);
    return seconds;
}

bool skipLarge(benchmark::State& state, int64_t tenths)
{
    if (tenths < 500 || std::getenv("KV_BENCH_DXF_LARGE")) return false;
    state.SkipWithError("the 50 MB case runs with KV_BENCH_DXF_LARGE=1");
    return true;
}

void BM_Ezdxf(benchmark::State& state)
{
    const int64_t tenths = state.range(0);
    if (skipLarge(state, tenths)) return;
    const std::string& path = drawing(tenths);
    for (auto _ : state) {
        const double seconds = ezdxfSeconds(path);
        if (seconds < 0) {
            state.SkipWithError("python3-ezdxf is missing (/usr/bin/python3 cannot import ezdxf)");
            return;
        }
        ezdxfTimes()[tenths] = seconds;
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fileBytes(path));
}

void dxfin(benchmark::State& state, bool views)
{
    const int64_t tenths = state.range(0);
    if (skipLarge(state, tenths)) return;
    const std::string& path = drawing(tenths);
    double total = 0;
    for (auto _ : state) {
        const Run r = runDxfin(views, path);
        if (r.seconds < 0 || r.output.find("message bdtxfi 2804 0") == std::string::npos) {
            const size_t at = r.output.find("message bdtxfi");
            state.SkipWithError(
                ("no clean import: " + (at == std::string::npos ? std::string("no report") : r.output.substr(at, 30)))
                    .c_str());
            return;
        }
        total += r.seconds;
        state.SetIterationTime(r.seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fileBytes(path));
    if (const auto it = ezdxfTimes().find(tenths); it != ezdxfTimes().end() && total > 0)
        state.counters["vs_ezdxf"] = it->second / (total / static_cast<double>(state.iterations()));
}

void BM_Dxfin(benchmark::State& state) { dxfin(state, true); }
void BM_DxfinNoViews(benchmark::State& state) { dxfin(state, false); }

// Sizes in tenths of a megabyte.
void sizes(benchmark::internal::Benchmark* b)
{
    for (const int64_t tenths : {25, 100, 500}) b->Arg(tenths);
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

BENCHMARK(BM_Ezdxf)->Apply(sizes);
BENCHMARK(BM_Dxfin)->Apply(sizes);
BENCHMARK(BM_DxfinNoViews)->Apply(sizes);

}  // namespace
