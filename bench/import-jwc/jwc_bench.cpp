// The JWC import command over a 100,000-line file of 20 layers into a fresh
// model, beside a plain read of the same bytes: the cost of converting and
// filing over reading.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "drawing_scene.h"
#include "graphics/agoptions.h"
#include "graphics/solids.h"
#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "jww/jwcimport.h"
#include "writer/jwcwriter.h"

namespace {

constexpr int kLines = 100000;

// The file is written on the first call and its path kept, so both benchmarks read the same bytes.
const std::string& linesFile()
{
    static const std::string path = [] {
        jwctest::Drawing d;
        d.lines.reserve(kLines);
        for (int i = 0; i < kLines; ++i) {
            jwctest::Line l;
            l.x1 = l.x2 = float(i % 500);
            l.y1 = 0;
            l.y2 = 100;
            // The layer byte holds the sixteens in its high half and the rest in its low half: i =
            // 17 gives 16 * 1 + 1 = 17.
            l.layer = static_cast<uint8_t>(16 * (i % 20 / 16) + i % 20 % 16);
            d.lines.push_back(l);
        }
        const std::vector<unsigned char> bytes = jwctest::file(d);
        std::string name = "/tmp/kvjwcimportbench-XXXXXX";
        // mkstemp writes the real name over the X's, so name is the path from here on.
        const int fd = mkstemp(name.data());
        if (fd >= 0) {
            if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) name.clear();
            close(fd);
        }
        // The exit handler can't capture, and it is registered before path is complete, so it runs
        // after path is destroyed. The plain static array is still readable then.
        static char made[64];
        std::snprintf(made, sizeof made, "%s", name.c_str());
        std::atexit([] { unlink(made); });
        return name;
    }();
    return path;
}

void BM_JwcImportLines(benchmark::State& state)
{
    static const bool once = fuzzscene::setUpOnce("/tmp/kvjwcimportbench-db-XXXXXX");
    if (!once) return state.SkipWithError("set-up");
    const std::string& path = linesFile();
    for (auto _ : state) {
        // A new scene per pass keeps lines from piling up in the model. Building it stays out of
        // the time, as does destroying it below.
        state.PauseTiming();
        auto scene = std::make_unique<fuzzscene::Scene>();
        if (!scene->ok()) return state.SkipWithError("scene");
        agResetEngine();
        agStartBandGenerators();
        m_aiinit();
        kv::jww::setMessageSink([](const char*) {});
        bjcInteractiveSet(0);
        state.ResumeTiming();
        if (bjcadi(path.c_str(), -1) != 0) return state.SkipWithError("import");
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_JwcImportLines)->Unit(benchmark::kMillisecond)->Iterations(1);

// Items are counted in lines here too, though the loop handles plain bytes, so its rate can be set
// against the import's.
void BM_JwcReadBytes(benchmark::State& state)
{
    const std::string& path = linesFile();
    m_aiinit();
    std::vector<unsigned char> buffer(65536);
    for (auto _ : state) {
        int32_t file = 0;
        if (m_aicopn0(path.c_str(), "I", "TO", &file) != 0) return state.SkipWithError("open");
        int64_t total = 0;
        // The 1 just lets the loop start. got is cleared before each read, so a read that brings
        // nothing ends the loop.
        for (int32_t got = 1; got > 0;) {
            got = 0;
            if (m_aicrd(file, buffer.data(), int32_t(buffer.size()), &got) != 0) break;
            total += got;
        }
        m_aiccls0(file);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_JwcReadBytes)->Unit(benchmark::kMillisecond);

}  // namespace
