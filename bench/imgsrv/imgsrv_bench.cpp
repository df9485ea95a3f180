// Reading a picture file through the image server against reading it in
// process: a 4000 x 3000 PNG (the copy through the shared area and the
// checks on both sides beside the decoding) and a 1 x 1 PNG (the round
// trip of one request alone: the client knows the file's type from the
// first). The run's folder is removed at its end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "imgsrv/api.h"
#include "imgsrv_fixture.h"
#include "kvimage/ik.h"
#include "kvipc/remote.h"
#include "kvipc/scope.h"
#include "kvsys/memory.h"

namespace {

// One scope, one master window and the two files for the whole run.
struct Setup {
    std::string folder, large, tiny;
    Setup()
    {
        char name[] = "/tmp/kv-imgsrv-bench-XXXXXX";
        folder = mkdtemp(name) ? name : "";
        kvipc::useScope(folder);
        kvipc::registerWindow(77, "DiZiruveFrame");
        large = folder + "/large.png";
        tiny = folder + "/tiny.png";
        imgsrvtest::writePng(large, 4000, 3000, false);
        imgsrvtest::writePng(tiny, 1, 1, false);
        kv::imgsrv::setServerProgram(KV_IMGSRV_PROGRAM);
    }
    // The run's folder goes with it, the server first.
    ~Setup()
    {
        kv::imgsrv::stopServer();
        std::error_code e;
        if (!folder.empty()) std::filesystem::remove_all(folder, e);
    }
};

const Setup& setup()
{
    static const Setup s;
    return s;
}

void BM_LoadThroughTheServer(benchmark::State& state, const std::string& (*file)())
{
    uint8_t o = 0;
    for (auto _ : state) {
        void* p = kv::imgsrv::clientPngFileLoad(file().c_str(), 2, 0, &o, &o, &o);
        if (!p) state.SkipWithError("no picture");
        kvsys::globalFree(p);
    }
}

void BM_LoadInProcess(benchmark::State& state, const std::string& (*file)())
{
    uint8_t o = 0;
    for (auto _ : state) {
        void* p = kvimage::ik::IKPngFileLoadEx(file().c_str(), 2, 0, &o, &o, &o);
        if (!p) state.SkipWithError("no picture");
        kvsys::globalFree(p);
    }
}

const std::string& large() { return setup().large; }
const std::string& tiny() { return setup().tiny; }

BENCHMARK_CAPTURE(BM_LoadThroughTheServer, large_4000x3000, large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadInProcess, large_4000x3000, large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadThroughTheServer, round_trip_1x1, tiny)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadInProcess, round_trip_1x1, tiny)->Unit(benchmark::kMicrosecond);

}  // namespace
