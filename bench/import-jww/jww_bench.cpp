// The record walk of a 200,000-record JWW file (lines, points, texts and
// arcs in turn, a block list after), beside a plain read of the same bytes
// in 64 KiB pieces: the walk's cost over the file layer's own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "jww/jwwread.h"
#include "jww/jwwwalk.h"
#include "writer/jwwwriter.h"

namespace {

constexpr int kRecords = 200000;

const std::string& benchFile()
{
    static const std::string path = [] {
        jwwtest::Drawing d;
        jwwtest::Records r(d.version);
        r.out.count(kRecords);
        jwwtest::Base b;
        for (int i = 0; i < kRecords; ++i) {
            b.layer = static_cast<uint32_t>(i % 16);
            switch (i % 4) {
            case 0: r.line(b, i, 0, i, 1); break;
            case 1: r.point(b, i, 2); break;
            case 2: r.text(b, i, 3, "ＭＳ ゴシック", "寸法"); break;
            default: r.arc(b, 1.0, 0); break;
            }
        }
        r.out.count(0);
        const std::vector<unsigned char> bytes = jwwtest::file(d, r);
        std::string name = "/tmp/kvjwwbench-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd >= 0) {
            if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) name.clear();
            close(fd);
        }
        m_aiinit();
        kv::jww::setMessageSink([](const char*) {});
        static char made[64];
        std::snprintf(made, sizeof made, "%s", name.c_str());
        std::atexit([] { unlink(made); });
        return name;
    }();
    return path;
}

void BM_RecordWalk(benchmark::State& state)
{
    const std::string& path = benchFile();
    auto header = std::make_unique<JwwHeader>();
    std::vector<unsigned char> buffer(32767);
    int64_t bytes = 0;
    for (auto _ : state) {
        int32_t file = 0;
        if (m_aicopn0(path.c_str(), "I", "TO", &file) != 0) return state.SkipWithError("open");
        int32_t records = 0;
        uint32_t index = 0x7FFF;
        const bool ok = bjwReadHeader(file, header.get()) == 0 &&
                        kv::jww::walkList(file, &index, buffer.data(), 32767,
                                          [&](int32_t, int32_t, int32_t, const unsigned char*, int32_t) {
                                              ++records;
                                              return int32_t{0};
                                          }) == 0;
        bytes += m_aicqcur(file);
        m_aiccls0(file);
        if (!ok || records != kRecords) return state.SkipWithError("walk");
    }
    state.SetBytesProcessed(bytes);
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(kRecords) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordWalk)->Unit(benchmark::kMillisecond);

void BM_PlainRead64K(benchmark::State& state)
{
    const std::string& path = benchFile();
    std::vector<unsigned char> piece(65536);
    int64_t bytes = 0;
    for (auto _ : state) {
        int32_t file = 0;
        if (m_aicopn0(path.c_str(), "I", "TO", &file) != 0) return state.SkipWithError("open");
        for (int32_t got = 1; got > 0;) {
            if (m_aicrd(file, piece.data(), 65536, &got) != 0) break;
            bytes += got;
        }
        m_aiccls0(file);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PlainRead64K)->Unit(benchmark::kMillisecond);

}  // namespace
