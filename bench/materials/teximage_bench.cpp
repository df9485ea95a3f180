// Texture images:
//  - Tiles: bcGetTexImage of the 64 tiles (256 x 256) of one 2048 x 2048
//    24-bit source in a scratch drawing's texture library, the source
//    decoded once for all of them; beside it a plain loop cutting the same
//    64 rectangles out of the decoded source.
//  - Stretch: bcStretchImage of a 2048 x 2048 24-bit image element to
//    512 x 512 (nearest sampling, in place); beside it a plain nearest
//    sampling loop over the same pixels into another buffer.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <cstring>
#include <vector>

#include "kvimage/pixels.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwad/stacks.h"
#include "materials/teximage.h"
#include "materials/texlib.h"
#include "parts/start.h"
#include "shell/slots.h"

namespace {

// Measures the texture library's tile cutting and the image stretch against plain loops over the
// same pixels. element() builds the source image for all four benchmarks, and tiles() files it in
// a temporary library once; an empty id list means that setup failed, and Tiles then skips. The
// stretch works in place, so each pass first refills a work buffer from the source, and the plain
// sampling loop makes the same copy to carry the same cost.
constexpr int32_t kSide = 2048, kTarget = 512;

// An image element is one double holding two int32 values, 110 and the count of doubles that
// follow, and then the DIB, padded with zeros to a whole double. Here 40 header bytes and 2048
// rows of 6,144 bytes make 12,582,952 bytes, which is 1,572,869 doubles after the first.
std::vector<double> element()
{
    kvimage::Bytes dib = kvimage::newDib(kSide, kSide, 24);
    // Filling starts past the 40-byte header, which must stay as newDib made it.
    for (size_t i = 40; i < dib.size(); ++i) dib[i] = static_cast<uint8_t>(i * 31);
    std::vector<double> e(1 + (dib.size() + 7) / 8, 0.0);
    const int32_t h[2] = {110, static_cast<int32_t>(e.size() - 1)};
    std::memcpy(e.data(), h, sizeof h);
    std::memcpy(e.data() + 1, dib.data(), dib.size());
    return e;
}

// A scratch drawing with its library: the 64 tiles of the source, their ids.
std::vector<int32_t> tiles()
{
    static std::vector<int32_t> ids = [] {
        std::vector<int32_t> out;
        std::string dir = "/tmp/kvbench-textures-XXXXXX";
        // mkdtemp replaces the X characters in the string itself, so dir holds the real folder
        // name from here on.
        if (!mkdtemp(dir.data())) return out;
        m_adinit();
        m_a2sdbver(1);
        m_k4init();
        int32_t master = 0, work = 0, db = 0;
        m_aicopn0((dir + "/d.mst").c_str(), "OI", "INTO", &master);
        m_aicopn0((dir + "/d.wrk").c_str(), "OI", "INTO", &work);
        if (m_a4init(&db, master, work) != 0 || m_a4open(0) != 0) return out;
        // Slot 1 gets the database and becomes current before the parts start; the library calls
        // below address the drawing by that slot number.
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db);
        b1SlotTable().currentSlot = 1;
        kv::parts::start();
        const std::vector<double> source = element();
        out.resize(64);
        int32_t n = 0;
        // A side of 2048 cut by 256 gives 8 tiles, so 8 x 8 = 64 ids are expected. Any other count
        // empties the list.
        if (bcTexTilesByRef(source.data(), "src", 3, 256, 256, out.data(), 64, &n) != 0 || n != 64) return out = {};
        int32_t base = 0;
        bcFindTexName(1, "src", 3, &base);
        // The pixels are stored once, under the id of the whole image; the tiles only have ids.
        // Without this image the list is emptied too, so that Tiles does not time failing calls.
        if (bcPutTexImage(1, base, source.data(), static_cast<int32_t>(source.size())) != 0) out.clear();
        return out;
    }();
    return ids;
}

void Tiles(benchmark::State& state)
{
    const std::vector<int32_t> ids = tiles();
    if (ids.empty()) {
        state.SkipWithError("no texture library");
        return;
    }
    int32_t words = 0;
    // All tiles have the same dimensions, so the size of the first one serves for the shared
    // buffer.
    bcTexImageSize(1, ids[0], &words);
    std::vector<double> out(static_cast<size_t>(words));
    for (auto _ : state) {
        bcTexImageChanged(0);  // the first tile decodes the source again
        for (int32_t id : ids) {
            int32_t got = 0;
            bcGetTexImage(1, id, out.data(), words, &got);
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(Tiles)->Unit(benchmark::kMillisecond);

void PlainTiles(benchmark::State& state)
{
    const std::vector<double> source = element();
    const auto* px = reinterpret_cast<const uint8_t*>(source.data() + 1) + 40;
    const size_t stride = kSide * 3, tileStride = 256 * 3;
    std::vector<double> copy(source.size());
    std::vector<uint8_t> out(tileStride * 256);
    for (auto _ : state) {
        std::memcpy(copy.data(), source.data(), source.size() * 8);  // the decode the library does once
        for (int32_t t = 0; t < 64; ++t) {
            const int32_t tx = (t % 8) * 256, ty = (t / 8) * 256;
            // Rows are stored bottom up, so row y from the top lies at 2047 - y in the source and
            // at 255 - y in the tile. For t = 9, tx and ty are both 256, and the tile's top row is
            // copied from stored row 1791 to stored row 255.
            for (int32_t y = 0; y < 256; ++y)
                std::memcpy(out.data() + size_t(255 - y) * tileStride,
                            px + size_t(kSide - 1 - (ty + y)) * stride + size_t(tx) * 3, tileStride);
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(PlainTiles)->Unit(benchmark::kMillisecond);

void Stretch(benchmark::State& state)
{
    const std::vector<double> source = element();
    std::vector<double> work(source.size());
    for (auto _ : state) {
        std::memcpy(work.data(), source.data(), source.size() * 8);
        int32_t words = 0;
        bcRedrawImage24(work.data(), static_cast<int32_t>(work.size()), &words, 0, 0, kSide, kSide, kTarget, kTarget);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(Stretch)->Unit(benchmark::kMillisecond);

void PlainNearest(benchmark::State& state)
{
    const std::vector<double> source = element();
    std::vector<double> work(source.size());
    const size_t stride = kSide * 3, outStride = kTarget * 3;
    std::vector<uint8_t> out(outStride * kTarget);
    for (auto _ : state) {
        std::memcpy(work.data(), source.data(), source.size() * 8);
        const auto* px = reinterpret_cast<const uint8_t*>(work.data() + 1) + 40;
        for (int32_t y = 0; y < kTarget; ++y) {
            // 2048 / 512 keeps every fourth row and column: y = 511 reads row 2044. Source and
            // target keep the same row order, so no flip is needed.
            const uint8_t* row = px + size_t(y * kSide / kTarget) * stride;
            uint8_t* o = out.data() + size_t(y) * outStride;
            for (int32_t x = 0; x < kTarget; ++x) std::memcpy(o + x * 3, row + size_t(x * kSide / kTarget) * 3, 3);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(PlainNearest)->Unit(benchmark::kMillisecond);

}  // namespace
