// The JWW import command over a 200,000-line file of 20 layers into a fresh
// model, beside the record walk alone over the same bytes: the cost of
// converting and filing over reading.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "drawing_scene.h"
#include "graphics/agoptions.h"
#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "jww/jwwimport.h"
#include "jww/jwwread.h"
#include "jww/jwwwalk.h"
#include "parts/api.h"
#include "parts/content.h"
#include "writer/jwwwriter.h"

namespace {

// Used for the record count in the file, the loop that writes the lines and the item rates, which
// therefore agree.
constexpr int kLines = 200000;

const std::string& linesFile()
{
    static const std::string path = [] {
        jwwtest::Drawing d;
        jwwtest::Records r(d.version);
        // The count stands ahead of the records and must equal the number of lines the loop adds.
        r.out.count(kLines);
        jwwtest::Base b;
        for (int i = 0; i < kLines; ++i) {
            // Sixteen layers make a group: 15 is group 0, layer 15, and 17 is group 1, layer 1.
            // Layers 16 to 19 thus land in the second group.
            const int layer = i % 20;
            b.group = static_cast<uint32_t>(layer / 16);
            b.layer = static_cast<uint32_t>(layer % 16);
            r.line(b, i, 0, i, 100);
        }
        // A second count, of zero, follows the lines: a list with no records.
        r.out.count(0);
        const std::vector<unsigned char> bytes = jwwtest::file(d, r);
        std::string name = "/tmp/kvjwwimportbench-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd >= 0) {
            if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) name.clear();
            close(fd);
        }
        // The handler runs after path has been destroyed, since it is registered while path is
        // still being made. It therefore reads the name from a static array, which has no
        // destructor.
        static char made[64];
        std::snprintf(made, sizeof made, "%s", name.c_str());
        std::atexit([] { unlink(made); });
        return name;
    }();
    return path;
}

// Parts are not placed by these lines; the slot is all the import asks.
void bindParts()
{
    // Being static, slot can be used by lambdas without a capture, which is what lets them serve
    // as plain function pointers. Its value carries over from one call of bindParts to the next.
    static int32_t slot = 1;
    // The table starts as the full parts interface and has two entries replaced. It is static, so
    // it outlives this call.
    static PartsApi api = kv::parts::api();
    api.abSetDbSlot = [](int32_t s) { slot = s; };
    api.abGetDbSlot = [] { return slot; };
    kv::lateTable<PartsApi>().install(&api);
}

void BM_ImportLines(benchmark::State& state)
{
    static const bool once = fuzzscene::setUpOnce("/tmp/kvjwwimportbench-db-XXXXXX");
    if (!once) return state.SkipWithError("set-up");
    const std::string& path = linesFile();
    for (auto _ : state) {
        // Scene, slot and engine are made ready with the clock stopped, so the import call alone
        // is timed.
        state.PauseTiming();
        auto scene = std::make_unique<fuzzscene::Scene>();
        if (!scene->ok()) return state.SkipWithError("scene");
        bindParts();
        agResetEngine();
        m_aiinit();
        kv::jww::setMessageSink([](const char*) {});
        bjwInteractiveSet(0);
        state.ResumeTiming();
        if (BJWIMPJW(path.c_str(), -1) != 0) return state.SkipWithError("import");
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ImportLines)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WalkLines(benchmark::State& state)
{
    const std::string& path = linesFile();
    m_aiinit();
    kv::jww::setMessageSink([](const char*) {});
    auto header = std::make_unique<JwwHeader>();
    std::vector<unsigned char> buffer(32767);
    for (auto _ : state) {
        int32_t file = 0;
        if (m_aicopn0(path.c_str(), "I", "TO", &file) != 0) return state.SkipWithError("open");
        // walkList takes the index by pointer, so it is set anew for each pass.
        uint32_t index = 0x7FFF;
        // The header is read first, which brings the file to the list behind it. If that fails,
        // the walk is not tried.
        const bool ok = bjwReadHeader(file, header.get()) == 0 &&
                        kv::jww::walkList(file, &index, buffer.data(), 32767, nullptr) == 0;
        // Closed before the result is tested, so a failed pass leaves no file open.
        m_aiccls0(file);
        if (!ok) return state.SkipWithError("walk");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_WalkLines)->Unit(benchmark::kMillisecond);

}  // namespace
