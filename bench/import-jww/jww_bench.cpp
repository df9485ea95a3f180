// The record walk of a 200,000-record JWW file (lines, points, texts and
// arcs in turn, a block list after), beside a plain read of the same bytes
// in 64 KiB pieces: the walk's cost over the file layer's own. And the image
// section of 20 compressed 4000 x 3000 pictures read into the picture table,
// beside zlib's uncompress of the same streams: the reader's cost over the
// expansion itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <zlib.h>

#include "hlwa4/fileio.h"
#include "hlwad/stacks.h"
#include "jww/pictures.h"
#include "jww/frame.h"
#include "jww/jwwread.h"
#include "jww/jwwwalk.h"
#include "writer/jwwwriter.h"

namespace {

// Two groups of benchmarks each share one input file, built on first use inside a function-local
// static and unlinked at exit. Building it also initialises the file layer and silences the
// message sink, so a benchmark has to call benchFile() or pictureSection() before it opens
// anything. The walk and the plain read then open the same records file on every iteration. The
// picture reader goes through a section file, while the two zlib benchmarks expand the very stream
// stored in it, straight from memory. All three picture benchmarks report expanded bytes, which
// makes their rates comparable.
constexpr int kRecords = 200000;

const std::string& benchFile()
{
    // The library may enter a benchmark function several times while it settles on an iteration
    // count. The static makes those entries, and the other benchmark using this file, share one
    // path without writing the file again.
    static const std::string path = [] {
        jwwtest::Drawing d;
        jwwtest::Records r(d.version);
        // The count goes in ahead of the records and has to equal the number the loop below adds,
        // since BM_RecordWalk fails unless it meets exactly kRecords of them.
        r.out.count(kRecords);
        jwwtest::Base b;
        for (int i = 0; i < kRecords; ++i) {
            // Because 16 is a multiple of 4, a layer holds a single kind of record: layer 5 gets i
            // = 5, 21, 37 and so on, all with i % 4 == 1, hence points.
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
        // mkstemp replaces the X's inside name itself, so from here on name holds the real path.
        const int fd = mkstemp(name.data());
        if (fd >= 0) {
            // A short write counts as a failure, and the emptied name then marks that there is no
            // usable file.
            if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) name.clear();
            close(fd);
        }
        m_aiinit();
        kv::jww::setMessageSink([](const char*) {});
        // std::atexit takes a plain function pointer, so the lambda can capture nothing and name
        // is gone by then. The path is therefore copied into static storage; its 22 characters fit
        // well inside the 64 bytes.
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
    // The size must stay equal to the 32767 handed to walkList below. Header and buffer are
    // allocated outside the loop, so their allocation is not timed.
    std::vector<unsigned char> buffer(32767);
    int64_t bytes = 0;
    for (auto _ : state) {
        int32_t file = 0;
        if (m_aicopn0(path.c_str(), "I", "TO", &file) != 0) return state.SkipWithError("open");
        int32_t records = 0;
        uint32_t index = 0x7FFF;
        // The header has to be read first, because the walk carries on in the same open file from
        // where the header ended. A failed header skips the walk through the short circuit. The
        // callback only counts and returns 0, and the count is checked after the loop has closed
        // the file.
        const bool ok = bjwReadHeader(file, header.get()) == 0 &&
                        kv::jww::walkList(file, &index, buffer.data(), 32767,
                                          [&](int32_t, int32_t, int32_t, const unsigned char*, int32_t) {
                                              ++records;
                                              return int32_t{0};
                                          }) == 0;
        // The position is asked of the open file, so this has to come before the close.
        bytes += m_aicqcur(file);
        m_aiccls0(file);
        if (!ok || records != kRecords) return state.SkipWithError("walk");
    }
    state.SetBytesProcessed(bytes);
    // kIsRate divides the total by the elapsed time: 10 iterations in one second would show as
    // 2,000,000 records a second.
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
        // got starts at 1 only to enter the loop. A read that delivers 0 bytes ends it, and so
        // does a non-zero return.
        for (int32_t got = 1; got > 0;) {
            if (m_aicrd(file, piece.data(), 65536, &got) != 0) break;
            bytes += got;
        }
        m_aiccls0(file);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PlainRead64K)->Unit(benchmark::kMillisecond);

constexpr int kPictures = 20;

// One 4000 x 3000 24-bit picture as a zlib stream (which the reader and
// uncompress both take), and the section file of 20 of them.
struct PictureSection {
    std::vector<unsigned char> stream;
    size_t expanded = 0;
    std::string path;
};

// When compression or the write fails, path stays empty, which BM_StoredPictures tests before its
// loop.
const PictureSection& pictureSection()
{
    static const PictureSection s = [] {
        PictureSection p;
        const std::vector<unsigned char> bmp = jwwtest::bmp(4000, 3000, 24);
        p.expanded = bmp.size();
        // n works both ways: it goes into compress2 as the capacity of the buffer and comes back
        // as the length used, to which the second resize trims the stream.
        uLongf n = compressBound(bmp.size());
        p.stream.resize(n);
        if (compress2(p.stream.data(), &n, bmp.data(), bmp.size(), 6) != Z_OK) return p;
        p.stream.resize(n);
        jwwtest::Bytes b;
        // The same stream is stored 20 times under the names photo0.bmp.gz to photo19.bmp.gz, so
        // the zlib benchmarks can stand for the whole section by expanding one stream 20 times.
        for (int i = 0; i < kPictures; ++i) jwwtest::picture(b, "photo" + std::to_string(i) + ".bmp.gz", p.stream);
        std::string name = "/tmp/kvjwwpics-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd >= 0) {
            if (write(fd, b.data.data(), b.data.size()) != static_cast<ssize_t>(b.data.size())) name.clear();
            close(fd);
        }
        p.path = name;
        m_aiinit();
        m_adinit();
        kv::jww::setMessageSink([](const char*) {});
        static char made[64];
        std::snprintf(made, sizeof made, "%s", name.c_str());
        std::atexit([] { unlink(made); });
        return p;
    }();
    return s;
}

void BM_StoredPictures(benchmark::State& state)
{
    const PictureSection& s = pictureSection();
    if (s.path.empty()) return state.SkipWithError("no section file");
    for (auto _ : state) {
        int32_t file = 0;
        if (m_aicopn0(s.path.c_str(), "I", "TO", &file) != 0) return state.SkipWithError("open");
        // There is no return here, so a failed read still reaches the close and the freeing below;
        // the loop then ends by itself.
        if (bjwrimg(file, kPictures) != 0) state.SkipWithError("bjwrimg");
        m_aiccls0(file);
        // Freeing is part of the timed work, and it keeps the pictures of one iteration from
        // piling up on those of the next.
        bjwFreeImages();
    }
    // One picture has 4000 x 3 x 3000 = 36,000,000 bytes of pixels, so an iteration accounts for a
    // little over 720 million bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.expanded) * kPictures);
}
BENCHMARK(BM_StoredPictures)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state)
{
    const PictureSection& s = pictureSection();
    // One buffer serves every picture, so after the first expansion its pages are already mapped
    // and cost nothing more.
    std::vector<unsigned char> out(s.expanded);
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            // uncompress reads n as the room available and overwrites it with the length produced,
            // so it is set again for each picture.
            uLongf n = out.size();
            if (uncompress(out.data(), &n, s.stream.data(), s.stream.size()) != Z_OK)
                return state.SkipWithError("uncompress");
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.expanded) * kPictures);
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

// The same, each picture into a buffer of its own kept to the end of the
// run, as the reader keeps every picture: the new memory's pages are part
// of the cost.
void BM_ZlibUncompressKept(benchmark::State& state)
{
    const PictureSection& s = pictureSection();
    for (auto _ : state) {
        // Declared inside the loop, the vector holds up to 20 pictures at once and releases them
        // at the end of the iteration, within the timing.
        std::vector<std::unique_ptr<unsigned char[]>> kept;
        for (int i = 0; i < kPictures; ++i) {
            // Plain new leaves the bytes uninitialised. std::make_unique would zero them first and
            // add a second pass over the memory to the measured time.
            kept.emplace_back(new unsigned char[s.expanded]);
            uLongf n = s.expanded;
            if (uncompress(kept.back().get(), &n, s.stream.data(), s.stream.size()) != Z_OK)
                return state.SkipWithError("uncompress");
            benchmark::DoNotOptimize(kept.back().get());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.expanded) * kPictures);
}
BENCHMARK(BM_ZlibUncompressKept)->Unit(benchmark::kMillisecond);

}  // namespace
