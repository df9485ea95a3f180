// The acp packer on a 1920 x 1080 rendered band beside zlib's compress2 at
// level 1 on the same bytes, and a picture packed as kind -2 beside the
// kernel's method 2 alone on its bytes (the element framing's cost).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "hlwa4/codec.h"
#include "output/acp.h"
#include "output/piccode.h"

namespace {

// Measures the acp packer against zlib, and the packing of a picture element at three depths: the
// full call, the dispatcher, and the kernel's compressor alone. band() draws one synthetic image
// and element() cuts a smaller picture from it; both are built once and then only read. The last
// three benchmarks take the same element, so their times can be set against one another.
constexpr int32_t kWidth = 1920, kHeight = 1080;

// Mostly background with grid lines and a detailed patch, as a plan band.
const std::vector<uint8_t>& band()
{
    static const std::vector<uint8_t> d = [] {
        const int32_t row = (kWidth * 3 + 3) / 4 * 4;
        std::vector<uint8_t> b(40 + size_t(row) * kHeight, 0);
        // Only the first 24 of the 40 header bytes are written; the rest stay zero. On a
        // little-endian machine 0x00180001 puts 1 plane in the low half and 24 bits per pixel in
        // the high half.
        const int32_t head[6] = {40, kWidth, kHeight, 0x00180001, 0, row * kHeight};
        std::memcpy(b.data(), head, 24);
        uint32_t seed = 1;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                uint8_t* p = b.data() + 40 + size_t(y) * row + size_t(x) * 3;
                const bool line = x % 120 == 0 || y % 90 == 0;
                const bool detail = x > 600 && x < 900 && y > 300 && y < 500;
                // The generator steps at every pixel, inside the patch or not, and starts from a
                // fixed seed, so each run packs identical bytes and the sizes can be compared. The
                // top byte is used because the low bits of such a generator repeat after short
                // periods.
                seed = seed * 1103515245u + 12345u;
                // The patch takes precedence over the grid lines. It covers x 601 to 899 and y 301
                // to 499, so 59,501 pixels are noise that hardly compresses.
                const uint8_t v = detail ? uint8_t(seed >> 24) : line ? 0 : 255;
                p[0] = p[1] = p[2] = v;
            }
        return b;
    }();
    return d;
}

void AcpPackBand(benchmark::State& state)
{
    const auto& dib = band();
    std::vector<uint8_t> out(dib.size() + 8);
    for (auto _ : state) {
        int32_t n = 0;
        benchmark::DoNotOptimize(brPackAcp(dib.data(), int32_t(dib.size()), out.data(), int32_t(out.size()), &n));
        state.counters["bytes"] = n;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(dib.size()));
}
BENCHMARK(AcpPackBand)->Unit(benchmark::kMillisecond);

void ZlibLevel1Band(benchmark::State& state)
{
    const auto& dib = band();
    // compressBound gives the worst case, so compress2 cannot run out of room.
    std::vector<uint8_t> out(compressBound(uLong(dib.size())));
    for (auto _ : state) {
        // compress2 reads n as the capacity and overwrites it with the packed size, so it must be
        // set again in each pass.
        uLongf n = uLongf(out.size());
        benchmark::DoNotOptimize(compress2(out.data(), &n, dib.data(), uLong(dib.size()), 1));
        state.counters["bytes"] = double(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(dib.size()));
}
BENCHMARK(ZlibLevel1Band)->Unit(benchmark::kMillisecond);

// A 512 x 512 picture element (a quarter of the band's rows and columns).
const std::vector<double>& element()
{
    static const std::vector<double> e = [] {
        const int32_t w = 512, h = 512, row = w * 3;
        std::vector<uint8_t> dib(40 + size_t(row) * h);
        const int32_t head[6] = {40, w, h, 0x00180001, 0, row * h};
        std::memcpy(dib.data(), head, 24);
        const auto& b = band();
        const int32_t bandRow = (kWidth * 3 + 3) / 4 * 4;
        // The cut starts at row 200 and byte 1800, which is pixel 600. It spans x 600 to 1111 and
        // y 200 to 711 and so holds the whole noisy patch.
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(&dib[40 + size_t(y) * row], &b[40 + size_t(y + 200) * bandRow + 1800], size_t(row));
        std::vector<double> out(1 + (dib.size() + 7) / 8, 0.0);
        const int32_t eh[2] = {110, int32_t(out.size() - 1)};
        std::memcpy(out.data(), eh, 8);
        std::memcpy(out.data() + 1, dib.data(), dib.size());
        return out;
    }();
    return e;
}

void PackPictureKind2(benchmark::State& state)
{
    const auto& e = element();
    std::vector<double> out(e.size() + 16);
    for (auto _ : state) {
        int32_t words = 0;
        benchmark::DoNotOptimize(biPackPicture(e.data(), int32_t(e.size()), out.data(), int32_t(out.size()), &words));
    }
}
BENCHMARK(PackPictureKind2)->Unit(benchmark::kMillisecond);

// The dispatcher's own share: the same packing in the element's own buffer.
void BixtobMode2(benchmark::State& state)
{
    const auto& e = element();
    std::vector<double> buffer(e.size() + 16);
    for (auto _ : state) {
        // Source and target are the same buffer, so the element is copied in afresh for each pass;
        // that copy is part of the measured time.
        std::copy(e.begin(), e.end(), buffer.begin());
        int32_t words = 0;
        benchmark::DoNotOptimize(bixtob(2, buffer.data(), buffer.data(), int32_t(buffer.size()), &words));
    }
}
BENCHMARK(BixtobMode2)->Unit(benchmark::kMillisecond);

void KernelMethod2Alone(benchmark::State& state)
{
    const auto& e = element();
    // The kernel takes its arguments by address, so these constants need names. length leaves out
    // the element's first double: 98,309 doubles make 786,472 bytes.
    const int32_t method = 2, direction = 0, length = int32_t((e.size() - 1) * 8);
    std::vector<uint8_t> out(static_cast<size_t>(length));
    for (auto _ : state) {
        int32_t n = 0;
        m_cpxcprs_(&method, &direction, &length, e.data() + 1, out.data(), &n);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(KernelMethod2Alone)->Unit(benchmark::kMillisecond);

}  // namespace
